// The settings object: the defaults of a missing INI key, the speeds in force and their
// menu items, out-of-range speed indices, the font name's fixed field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/settings.h"

namespace game {
namespace {

// Checks the settings objects by themselves, without reading an INI file. The defaults come from a
// newly built Configuration; the speed tests store an index through a setter and read it back as a
// percentage or as milliseconds. The menu tests go both ways between stored values and menu
// commands, and the last test covers the fixed length of the font name.
TEST(Settings, DefaultsAreThoseOfMissingKeys) {
    Configuration config;
    const Settings& s = config.settings;
    EXPECT_EQ(s.fullScreen, 0);
    EXPECT_EQ((std::vector<int>{s.displaySpeed, s.textSkip1, s.textSkip2}), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ((std::vector<int>{s.baseColor[0], s.baseColor[1], s.baseColor[2], s.baseColor[3]}),
              (std::vector<int>{64, 64, 240, 160}));
    EXPECT_EQ(FontName(s), u"ＭＳ 明朝");
    EXPECT_EQ((std::vector<int>{s.voiceOn, s.musicOn, s.effectsOn}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ((std::vector<int>{s.mainVolume, s.musicVolume, s.voiceVolume, s.effectVolume}),
              (std::vector<int>{50, 50, 50, 50}));
    EXPECT_EQ((std::vector<int>{config.skipFrame, config.refreshRate, config.soundFreq, config.soundPriority,
                                config.streamSize}),
              (std::vector<int>{1, 0, 0, 0, 4}));
    EXPECT_EQ(config.MessageSpeedPercent(), 200) << "MessageWait 2";
    EXPECT_EQ(config.AutoWaitMs(), 600) << "MessageSkip 3";
}

// The same index goes to both settings although their tables differ in length: text speeds end at
// 3, automatic ones at 4. So 4 is past the end for text and gives 400, but is a real entry of 1000
// for the other. A negative index gives the defaults, 200 and 600.
TEST(Settings, SpeedIndicesOutsideTheTablesTakeTheSlowestOrTheDefault) {
    struct Case {
        int index;
        int percent, autoWait;
    } cases[] = {
        {0, 0, 0}, {1, 50, 1}, {3, 400, 600 /* auto index 3 */}, {4, 400, 1000}, {9, 400, 1000}, {-1, 200, 600},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so no index carries over from the row before.
        Configuration config;
        config.SetMessageWait(c.index);
        config.SetMessageSkip(c.index);
        EXPECT_EQ(config.MessageSpeedPercent(), c.percent) << c.index;
        EXPECT_EQ(config.AutoWaitMs(), c.autoWait) << c.index;
    }
}

TEST(Settings, EachSpeedItemMapsToItsIndexAndBack) {
    // The position in the table is the index itself, so reordering kTextSpeeds or kAutoSpeeds
    // would change which speed a stored number selects.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TextSpeedIndex(kTextSpeeds[i].command), i);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AutoSpeedIndex(kAutoSpeeds[i].command), i);
    EXPECT_EQ(TextSpeedIndex(ui::kCmdTextSlow), 3) << "the slow item is the largest delay";
    EXPECT_EQ(AutoSpeedIndex(ui::kCmdAutoFastest), 1) << "index 0 is off, 1 the fastest";
    // A command from the other menu is answered with -1, not with an index that happens to exist
    // in both tables.
    EXPECT_EQ(TextSpeedIndex(ui::kCmdAutoSlow), -1);
    EXPECT_EQ(AutoSpeedIndex(ui::kCmdTextSlow), -1);
    struct Case {
        int skipFrame;
        ui::MenuCommand item;
    } cases[] = {{0, ui::kCmdDrawAuto},          {1, ui::kCmdDrawNormal},     {2, ui::kCmdDrawDouble},
                 {4, ui::kCmdDrawQuadruple},     {8, ui::kCmdDrawEightfold},  {16, ui::kCmdDrawSixteenfold},
                 {3, ui::kCmdDrawNormal},        {-5, ui::kCmdDrawNormal}};
    for (const Case& c : cases) {
        EXPECT_EQ(DrawSpeedOf(c.skipFrame).command, c.item) << c.skipFrame;
        const DrawSpeed* speed = DrawSpeedOfCommand(c.item);
        ASSERT_NE(speed, nullptr);
        // Values without an item of their own fall back to the normal one: 3 maps to
        // kCmdDrawNormal, whose skipFrame is 1. Such rows cannot come back to their starting
        // value, so the round trip is checked only for exact matches.
        if (DrawSpeedOf(c.skipFrame).skipFrame == c.skipFrame) {
            EXPECT_EQ(speed->skipFrame, c.skipFrame);
        }
    }
    EXPECT_EQ(DrawSpeedOfCommand(ui::kCmdSave), nullptr);
}

TEST(Settings, TheFontNameIsCutToItsField) {
    Settings settings;
    SetFontName(settings, u"IPAexMincho");
    EXPECT_EQ(FontName(settings), u"IPAexMincho");
    // Each of these characters is a single UTF-16 unit, so the cut at 31 units leaves exactly 31
    // characters.
    std::u16string longName(40, u'あ');
    SetFontName(settings, longName);
    EXPECT_EQ(FontName(settings), longName.substr(0, 31)) << "31 characters and the terminating NUL";
    // An empty name is stored as it is and replaces the longer one before it. The default for an
    // empty FontName key belongs to the INI reading, not to this setter.
    SetFontName(settings, u"");
    EXPECT_EQ(FontName(settings), u"");
}

}  // namespace
}  // namespace game

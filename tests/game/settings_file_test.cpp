// Section "tamsel" of tamsel.ini: every reading rule, and the write-back of every key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../common/scratch_folder.h"
#include "game/settings_file.h"
#include "sound/device.h"

namespace game {
namespace {

// Checks how the [tamsel] section of an INI file becomes a Configuration and how a Configuration
// is written back. The table tests pass a fragment to Read, which puts the section header in
// front, parses it in memory and fills a fresh Configuration. Record and Others then flatten that
// object into integers, so a table row can name the field it checks by position. The fixture tests
// go through a real file in a scratch folder instead, loading first and saving afterwards, since
// the save has to keep what the file already held.
Configuration Read(const std::string& section) {
    Configuration config;
    ReadConfiguration(lib::IniFile::Parse("[tamsel]\n" + section), config);
    return config;
}

// The order is a contract with the table in EachKeyIsReadByItsRule, whose rows use bare positions:
// 4 to 7 are the four colour parts, 8 to 10 the sound switches, 11 to 14 the volumes. A field
// inserted in the middle would shift the meaning of every later row.
std::vector<int> Record(const Configuration& c) {
    const Settings& s = c.settings;
    return {s.fullScreen,   s.displaySpeed, s.textSkip1,    s.textSkip2,   s.baseColor[0], s.baseColor[1],
            s.baseColor[2], s.baseColor[3], s.voiceOn,      s.musicOn,     s.effectsOn,    s.mainVolume,
            s.musicVolume,  s.voiceVolume,  s.effectVolume};
}

// Reached through field numbers from 100 up, so 104 is streamSize at position 4. The constants
// kSkipFrame to kAutoSkip follow this order and have to move with it.
std::vector<int> Others(const Configuration& c) {
    return {c.skipFrame, c.refreshRate, c.soundFreq, c.soundPriority, c.streamSize, c.messageWait, c.messageSkip};
}

TEST(SettingsFile, AMissingFileOrSectionGivesTheDefaults) {
    const Configuration defaults;
    Configuration config;
    // A value other than the default is set first, so the test shows that reading without the
    // section resets the field and does not just leave it alone. The 9 under [other] must not be
    // picked up either.
    config.settings.mainVolume = 3;
    ReadConfiguration(lib::IniFile::Parse("[other]\nMainVolume=9\n"), config);
    EXPECT_EQ(Record(config), Record(defaults));
    EXPECT_EQ(Others(config), Others(defaults));
    EXPECT_EQ(FontName(config.settings), u"ＭＳ 明朝");
    EXPECT_EQ(config.options, "");
}

// Each row is parsed alone, so all other keys are missing while one is checked. Only the field
// named by the row is compared.
TEST(SettingsFile, EachKeyIsReadByItsRule) {
    struct Case {
        const char* section;
        size_t field;   // index into Record(), or 100 + index into Others()
        int value;
    };
    constexpr size_t kSkipFrame = 100, kRefresh = 101, kFreq = 102, kPriority = 103, kStream = 104, kWait = 105,
                     kAutoSkip = 106;
    // The rules differ by key. DisplaySpeed and the colour parts wrap at 256: 257 gives 1, -1
    // gives 255 and 300 gives 44. Volumes are held within 0 to 100, so -5 gives 0 and 150 gives
    // 100. A switch is on for a positive number, so 256 still counts as on, where wrapping would
    // give 0. A short BaseColor keeps the defaults for the missing parts: "10,20" leaves 240 in
    // the third.
    const Case cases[] = {
        {"FullScreen=1", 0, 1},         {"FullScreen= 1 ", 0, 1},       {"FullScreen=2", 0, 0},
        {"FullScreen=yes", 0, 0},       {"FullScreen=01", 0, 0},        {"FullScreen=", 0, 0},
        {"DisplaySpeed=257", 1, 1},     {"DisplaySpeed=-1", 1, 255},    {"TextSkip1=", 2, 1},
        {"TextSkip1=0", 2, 0},          {"TextSkip2=3abc", 3, 3},       {"TextSkip2=no", 3, 0},
        {"BaseColor=1,2,3,4", 4, 1},    {"BaseColor=1,2,3,4", 7, 4},    {"BaseColor=10,20", 5, 20},
        {"BaseColor=10,20", 6, 240},    {"BaseColor=-1,300,0,0", 4, 255}, {"BaseColor=-1,300,0,0", 5, 44},
        {"BaseColor=", 7, 160},
        {"EnableVoice=-1", 8, 0},       {"EnableVoice=0", 8, 0},        {"EnableBgm=256", 9, 1},
        {"EnableSe=", 10, 1},           {"MainVolume=-5", 11, 0},       {"MainVolume= +70", 11, 70},
        {"BgmVolume=150", 12, 100},     {"VoiceVolume=", 13, 50},       {"SeVolume=33.9", 14, 33},
        {"SkipFrame=-1", kSkipFrame, 1}, {"SkipFrame=0", kSkipFrame, 0}, {"SkipFrame=16", kSkipFrame, 16},
        {"RefreshRate=-60", kRefresh, 0}, {"RefreshRate=75", kRefresh, 75},
        {"SoundFreq=3", kFreq, 3},      {"SoundFreq=-2", kFreq, 0},     {"SoundPriority=-1", kPriority, 0},
        {"StreamSize=0", kStream, 4},   {"StreamSize=-3", kStream, 4},  {"StreamSize=2", kStream, 2},
        {"MessageWait=3", kWait, 3},    {"MessageWait=7", kWait, 3},    {"MessageWait=-1", kWait, 2},
        {"MessageWait=", kWait, 2},     {"MessageSkip=-4", kAutoSkip, 3}, {"MessageSkip=9", kAutoSkip, 4},
        {"MessageSkip=0", kAutoSkip, 0},
    };
    for (const Case& c : cases) {
        const Configuration config = Read(c.section);
        // Fields below 100 index Record directly; the others lose the 100 first, so 106 reads
        // Others()[6], the messageSkip value.
        const int got = c.field >= 100 ? Others(config)[c.field - 100] : Record(config)[c.field];
        EXPECT_EQ(got, c.value) << c.section;
    }
    EXPECT_EQ(sound::SoundFreqToRate(Read("SoundFreq=3").soundFreq), 44100u) << "SoundFreq 3 plays at 44100 Hz";
}

TEST(SettingsFile, TextKeysAreTakenAsTheyStandOrCut) {
    EXPECT_EQ(FontName(Read("FontName=IPAexMincho").settings), u"IPAexMincho");
    EXPECT_EQ(FontName(Read("FontName=").settings), u"ＭＳ 明朝");
    const std::string longName(40 * 3, 'x');
    EXPECT_EQ(FontName(Read("FontName=" + longName).settings).size(), 31u);
    std::string emoji;   // 20 characters of two UTF-16 units each: the cut may not split one
    // Each pass adds one four-byte UTF-8 character, 40 UTF-16 units in the end. A plain cut at 31
    // would keep half of the sixteenth pair, so 15 whole characters, 30 units, remain.
    for (int i = 0; i < 20; ++i) emoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(FontName(Read("FontName=" + emoji).settings).size(), 30u);
    EXPECT_EQ(Read("Options=-W -A").options, "-W -A");
    // The key matches in lower case and with spaces around the equals sign, and the value loses
    // its outer quotes and the trailing space.
    EXPECT_EQ(Read("options = \"@opts.rsp\" ").options, "@opts.rsp");
}

class SettingsFileOnDisk : public ::testing::Test {
protected:
    // Binary mode keeps line ends as they are on disk, so the comparisons also fix that lines end
    // in a bare \n.
    std::string Text() const {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Has to stay declared before m_path, whose initializer uses it: members are built in
    // declaration order.
    testing_common::ScratchFolder m_scratch;
    const std::filesystem::path m_path = m_scratch / std::string(kIniFileName);
};

TEST_F(SettingsFileOnDisk, AFirstStartWritesEveryKeyButOptions) {
    Configuration config;
    // No file exists yet, so the load has to leave the defaults, which the save then writes out in
    // full.
    LoadConfigurationFile(m_path, config);
    ASSERT_TRUE(SaveConfigurationFile(m_path, config, false));
    // Compares the whole text, so the order of the keys counts as well as their values. WindowSize
    // is absent too, because no size has been set.
    EXPECT_EQ(Text(),
              "[tamsel]\nFullScreen=0\nDisplaySpeed=0\nTextSkip1=1\nTextSkip2=1\nBaseColor=64,64,240,160\n"
              "FontName=ＭＳ 明朝\nEnableVoice=1\nEnableBgm=1\nEnableSe=1\nMainVolume=50\nBgmVolume=50\n"
              "VoiceVolume=50\nSeVolume=50\nSkipFrame=1\nRefreshRate=0\nSoundFreq=0\nSoundPriority=0\n"
              "StreamSize=4\nMessageWait=2\nMessageSkip=3\n");
}

TEST_F(SettingsFileOnDisk, TheWriteBackKeepsTheRestOfTheFileAndTheOptions) {
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is loaded.
    std::ofstream(m_path) << "; my settings\n[Tamsel]\nMessageWait=3\nfullscreen=2\nOptions=-W -A\nMine=kept\n"
                             "[elsewhere]\nMainVolume=1\n";
    Configuration config;
    LoadConfigurationFile(m_path, config);
    EXPECT_EQ(config.messageWait, 3);
    EXPECT_EQ(config.MessageSpeedPercent(), 400) << "the slowest text speed";
    // The last argument decides what FullScreen becomes: the file's 2 was read as 0, yet 1 is
    // written because true is passed here.
    ASSERT_TRUE(SaveConfigurationFile(m_path, config, true));
    const lib::IniFile written = lib::IniFile::Load(m_path);
    EXPECT_EQ(written.Get("tamsel", "MessageWait"), "3");
    EXPECT_EQ(written.Get("tamsel", "FullScreen"), "1") << "the mode the display ended in";
    EXPECT_EQ(written.Get("tamsel", "Options"), "-W -A");
    EXPECT_EQ(written.Get("tamsel", "Mine"), "kept");
    EXPECT_EQ(written.Get("elsewhere", "MainVolume"), "1");
    // rfind with position 0 can match only at the start, so this is a prefix test. Existing lines
    // keep their places and the header its spelling, while the key fullscreen takes the writer's
    // own spelling. What follows Mine=kept is left open.
    EXPECT_EQ(Text().rfind("; my settings\n[Tamsel]\nMessageWait=3\nFullScreen=1\nOptions=-W -A\nMine=kept\n", 0), 0u)
        << Text();
}

TEST(SettingsFile, TheWindowSizeIsKeptUnderAKeyOfItsOwn) {
    struct Case {
        const char* value;
        int width, height;
    };
    // A value counts only as a whole: exactly two numbers, both in range. One bad part clears
    // both, so "0,600" gives 0 and 0, not a height of 600.
    const Case cases[] = {
        {"1024,768", 1024, 768}, {"1600,1220", 1600, 1220}, {"0,600", 0, 0},   {"800", 0, 0},
        {"800,600,1", 0, 0},     {"-800,600", 0, 0},        {"99999,600", 0, 0}, {"wide", 0, 0},
    };
    for (const Case& c : cases) {
        const Configuration config = Read(std::string("WindowSize=") + c.value + "\n");
        EXPECT_EQ(config.windowWidth, c.width) << c.value;
        EXPECT_EQ(config.windowHeight, c.height) << c.value;
    }
    Configuration config;
    // The same INI object is written twice, first without a size and then with one, so the key's
    // appearance can come only from the two fields set in between.
    lib::IniFile ini = lib::IniFile::Parse("[tamsel]\n");
    WriteConfiguration(config, false, ini);
    EXPECT_FALSE(ini.Get("tamsel", "WindowSize")) << "no size kept, none written";
    config.windowWidth = 1200;
    config.windowHeight = 920;
    WriteConfiguration(config, false, ini);
    EXPECT_EQ(ini.Get("tamsel", "WindowSize"), "1200,920");
    EXPECT_EQ(ini.Get("tamsel", "FullScreen"), "0") << "the original keys keep their meaning";
}

}  // namespace
}  // namespace game

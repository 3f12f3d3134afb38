// The back log's model: the 60 entries, the screen lines of 46 characters with the empty
// line after each entry, the voice icons, the face table of config.xml and the arithmetic
// of the scroll bar's thumb.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/backlog.h"
#include "game/backlog_lines.h"
#include "game/config_file.h"
#include "lib/diag.h"
#include "lib/text.h"
#include "lib/xml_tree.h"

namespace game_test {
namespace {

using game::BacklogEntry;

// The log is shared by the whole process, so the test clears it before and after. Of 61 messages,
// 2 to 61 remain. Truncating to 58 drops from the new end, which leaves 2 to 59; a length above
// the present one changes nothing. An empty log has no newest entry and gives null.
TEST(Backlog, TheSixtyFirstMessagePushesTheOldestOut) {
    game::ClearBacklog();
    for (int i = 1; i <= 61; ++i) game::AddBacklogEntry(u"message " + lib::Utf8ToUtf16(std::to_string(i)), u"m01");
    ASSERT_EQ(game::BacklogEntries().size(), 60u);
    EXPECT_EQ(game::BacklogEntries().front().text, u"message 2");
    EXPECT_EQ(game::NewestBacklogEntry()->text, u"message 61");
    EXPECT_EQ(game::NewestBacklogEntry()->voice, u"M01") << "voice names are upper-cased";
    game::TruncateBacklog(58);
    EXPECT_EQ(game::BacklogLength(), 58u);
    EXPECT_EQ(game::NewestBacklogEntry()->text, u"message 59");
    game::TruncateBacklog(70);
    EXPECT_EQ(game::BacklogLength(), 58u);
    game::ClearBacklog();
    EXPECT_EQ(game::NewestBacklogEntry(), nullptr);
}

// Copies the lines' texts into strings of their own, so a whole layout can be compared with a list
// of literals.
std::vector<std::u16string> LineTexts(const game::BacklogLayout& layout) {
    std::vector<std::u16string> lines;
    for (const game::BacklogLine& line : layout.lines) lines.emplace_back(line.text);
    return lines;
}

TEST(BacklogLines, EntriesAreCutAtLineBreaksAndAfterFortySixCharacters) {
    std::deque<BacklogEntry> entries;
    entries.push_back({std::u16string(100, u'あ'), u""});
    entries.push_back({u"【ミラ】\n「灯りを」", u"M0001"});
    entries.push_back({std::u16string(46, u'x'), u""});
    const game::BacklogLayout layout = game::LayOutBacklog(entries);
    const std::vector<std::u16string> expected = {std::u16string(46, u'あ'), std::u16string(46, u'あ'),
                                                  std::u16string(8, u'あ'),  u"",
                                                  u"【ミラ】",               u"「灯りを」",
                                                  u"",                       std::u16string(46, u'x'),
                                                  u""};
    EXPECT_EQ(LineTexts(layout), expected);
    ASSERT_EQ(layout.icons.size(), 1u);
    EXPECT_EQ(layout.icons[0].rect, (DxDraw::RECT{24, 24 * 4, 72, 24 * 4 + 48}));
    EXPECT_EQ(layout.icons[0].voice, u"M0001");
}

// The pair takes the 46th and 47th units, so a cut by count alone would split it. The line ends at
// 45 instead, and the pair opens the next one with "b": two text lines and the empty one.
TEST(BacklogLines, APairIsNeverCutInHalf) {
    std::u16string text(45, u'a');
    text += u"\U00020BB7b";
    const std::deque<BacklogEntry> entries{BacklogEntry{text, u""}};   // the lines point into it
    const game::BacklogLayout layout = game::LayOutBacklog(entries);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.lines[0].text.size(), 45u);
    EXPECT_EQ(layout.lines[1].text, u"\U00020BB7b");
}

// With the view's measure a line also ends in front of the character that would pass the
// view's width (the view would wrap there); the count of 46 still holds; a character
// wider than the view stands alone; a surrogate pair is measured as its one code point.
TEST(BacklogLines, LinesAreCutAtTheViewsWidthToo) {
    // Keeps the code points handed to the measure, for the check after the loop.
    std::vector<uint32_t> measured;
    const game::BacklogLineWidth width{[&](uint32_t c) {
                                           measured.push_back(c);
                                           // 'W' is made wider than the 576-pixel view; other
                                           // characters below 0x100 take 12 pixels and the rest
                                           // 24.
                                           return c == u'W' ? 600 : c < 0x100 ? 12 : 24;
                                       },
                                       576};
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<size_t> lengths;   // of the entry's lines, the empty line after left out
    };
    // The width may be filled but not passed: 24 * 24 is 576 and fits. 46 narrow characters take
    // only 552, so the count cuts them. In the mixed text 30 * 12 + 9 * 24 is 576, hence 39
    // characters and one left over. In the last case 23 wide ones and the pair also make 576; the
    // pair counts as two units, hence 25.
    const Case cases[] = {
        {"full-width: 24 fill the view exactly", std::u16string(100, u'あ'), {24, 24, 24, 24, 4}},
        {"half-width: the count cuts first", std::u16string(60, u'x'), {46, 14}},
        {"mixed", std::u16string(30, u'x') + std::u16string(10, u'あ'), {39, 1}},
        {"wider than the view", u"WWx", {1, 1, 1}},
        {"a pair", std::u16string(23, u'あ') + u"𠮷a", {25, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entries need a name that outlives the layout, since its lines point into their text.
        const std::deque<BacklogEntry> entries{BacklogEntry{c.text, u""}};
        const game::BacklogLayout layout = game::LayOutBacklog(entries, &width);
        std::vector<size_t> lengths;
        for (const game::BacklogLine& line : layout.lines) lengths.push_back(line.text.size());
        ASSERT_FALSE(lengths.empty());
        EXPECT_EQ(lengths.back(), 0u) << "an empty line after the entry";
        // The closing empty line is checked by itself and removed, so the table lists only lines
        // with text.
        lengths.pop_back();
        EXPECT_EQ(lengths, c.lengths);
    }
    // The pair must reach the measure as 0x20BB7, not as its halves 0xD842 and 0xDFB7.
    EXPECT_NE(std::find(measured.begin(), measured.end(), 0x20BB7u), measured.end());
}

// 25 lines fit the screen. One more leaves two possible first lines, 0 and 1, at the track's ends
// 36 and 532. The scroll calls return whether the position changed, so a step past either end
// gives false.
TEST(BacklogScroll, TwentyFiveLinesHaveNoThumbAndTwentySixStartAtTheBottom) {
    game::BacklogScroll few(25);
    EXPECT_FALSE(few.HasThumb());
    EXPECT_EQ(few.First(), 0);
    EXPECT_FALSE(few.ScrollUp());
    EXPECT_FALSE(few.ScrollDown());

    game::BacklogScroll one(26);
    EXPECT_TRUE(one.HasThumb());
    EXPECT_EQ(one.First(), 1) << "the newest text is visible";
    EXPECT_EQ(one.ThumbY(), 532);
    EXPECT_TRUE(one.ScrollUp());
    EXPECT_EQ(one.ThumbY(), 36);
    EXPECT_FALSE(one.ScrollUp());
    EXPECT_TRUE(one.ScrollDown());
    EXPECT_FALSE(one.ScrollDown());
    EXPECT_EQ(one.ThumbY(), 532);
}

TEST(BacklogScroll, TheThumbMovesWithEveryLineAndDraggingFollowsIt) {
    game::BacklogScroll many(125);   // 100 first lines possible
    EXPECT_EQ(many.First(), 100);
    ASSERT_TRUE(many.ScrollUp());
    EXPECT_EQ(many.ThumbY(), 36 + 99 * 496 / 100) << "between the ends, not stuck at 532";
    EXPECT_TRUE(many.DragThumbTo(36 + 248));
    EXPECT_EQ(many.First(), 50);
    EXPECT_EQ(many.ThumbY(), 284);
    EXPECT_FALSE(many.DragThumbTo(284));
    EXPECT_TRUE(many.DragThumbTo(-50));
    EXPECT_EQ(many.First(), 0);
    EXPECT_EQ(many.ThumbY(), 36) << "clamped to the track";
    EXPECT_TRUE(many.DragThumbTo(9999));
    EXPECT_EQ(many.First(), 100);
}

// Two of the seven entries are usable. The others lack a letter or a number, have a number that
// doesn't parse, or point outside the picture, on either side.
TEST(BacklogFaces, FacesComeFromConfigAndBadEntriesAreSkipped) {
    const std::string xml =
        "<config><system><backlog>"
        "<face chr=\"m\" number=\"0\"/>"
        "<face chr=\"R\" number=\"2\"/>"
        "<face number=\"1\"/>"
        "<face chr=\"X\"/>"
        "<face chr=\"Y\" number=\"z\"/>"
        "<face chr=\"Z\" number=\"3\"/>"
        "<face chr=\"W\" number=\"-1\"/>"
        "</backlog></system></config>";
    XmlNode* root = ParseXml(xml.data(), xml.size(), 0);
    ASSERT_NE(root, nullptr);
    std::string diagnostics;
    auto previous = lib::SetDiagSink([&](std::string_view line) { diagnostics += line; });
    // A picture 144 pixels wide with faces of 48 has the numbers 0 to 2.
    const std::vector<game::BacklogFace> faces = game::ReadBacklogFaces(root, 3 * 48, 48);
    // The sink holds a reference to a local string, so it is taken out before the first ASSERT
    // that could leave the test. The tree is freed here for the same reason, and the faces must
    // stay valid without it.
    lib::SetDiagSink(previous);
    FreeXml(root);
    ASSERT_EQ(faces.size(), 2u) << diagnostics;
    // The config has a small "m"; the key is upper-cased, as voice names are in the log.
    EXPECT_EQ(faces[0].key, u'M');
    EXPECT_EQ(faces[0].index, 0);
    EXPECT_EQ(faces[1].key, u'R');
    EXPECT_EQ(faces[1].index, 2);
    EXPECT_NE(diagnostics.find("outside"), std::string::npos) << "number 3 lies past a picture of three faces";
    // The voice's first letter picks the face, and the result points into the vector passed in. A
    // letter without a face gives null.
    EXPECT_EQ(game::FaceOfVoice(faces, u"R0002"), &faces[1]);
    EXPECT_EQ(game::FaceOfVoice(faces, u"N0001"), nullptr);
}

}  // namespace
}  // namespace game_test

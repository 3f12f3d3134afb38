// The element "system" of the layout file: every value the game reads, the position
// tables, and a clear report for each element or attribute the game cannot do without.
#include <gtest/gtest.h>

#include "game/system_layout.h"
#include "game_fixture.h"
#include "lib/errors.h"
#include "lib/text.h"

namespace game_test {
namespace {

// Writes small config.xml texts into the test's archive folder, has the game read them, and checks
// either the values kept or the words of the report. ReadSystemLayout fills what
// CurrentSystemLayout hands out, so each test reads first and looks second. Broken texts go
// through ReadRefused, which turns the thrown message into UTF-8 so that a table of cases can
// compare it whole.
std::string Cp932(const std::u16string& text) { return lib::Utf16ToCp932(text); }

class SystemLayoutTest : public ArchiveFolderTest {
protected:
    // Reads `xml` as config.xml; the report's text when it is refused.
    std::string ReadRefused(const std::string& xml) {
        // Each case is written under the same name, so the read that follows sees the text of this
        // case.
        WriteText("config.xml", xml);
        try {
            game::ReadSystemLayout(Archive());
        } catch (const ExceptionHandleT& e) {
            // An orderly end is thrown as the same exception type, so without this check it could
            // pass for a report.
            EXPECT_NE(e.type, kExceptionOrderlyEnd) << "a broken layout must be reported";
            return lib::Utf16ToUtf8(e.message);
        }
        // No expected report reads like this, so a layout accepted by mistake fails the caller's
        // comparison.
        return "(accepted)";
    }
};

TEST_F(SystemLayoutTest, ReadsEveryValueOfTheSystemElement) {
    const std::u16string family(70, u'姓');
    // The text declares Shift_JIS, so its bytes must be CP932 too; the UTF-16 literal is converted
    // before it is written.
    WriteText("config.xml", Cp932(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<config>\n<system>\n"
                                  u"  <name first=\"" + family + u"\" last=\"悠\"/>\n"
                                  u"  <title menu=\" 520, 300\"/>\n  <ending credit=\"3\"/>\n"
                                  u"  <bgm mode=\"title\" name=\"BGM01\"/>\n  <bgm mode=\"other\" name=\"BGM09\"/>\n"
                                  u"  <bgm mode=\"cgmode\" name=\"BGM02\"/>\n"
                                  u"  <chr><pos name=\"l\" x=\"100\"/><pos name=\"*\" x=\"300\"/>"
                                  u"<pos x=\"5\"/><pos name=\"m\"/><pos name=\"n\" x=\"far\"/></chr>\n"
                                  u"  <chl><pos name=\"Akane\" x=\"-20\"/></chl>\n</system>\n</config>\n"));
    game::ReadSystemLayout(Archive());
    const game::SystemLayout& layout = game::CurrentSystemLayout();
    // Of the 70 characters written only the first 63 are kept; a longer name is cut, not refused.
    EXPECT_EQ(layout.heroFamilyName, family.substr(0, 63));
    EXPECT_EQ(layout.heroGivenName, u"悠");
    // The attribute is " 520, 300": blanks before either number do not matter.
    EXPECT_EQ(layout.titleMenuX, 520);
    EXPECT_EQ(layout.titleMenuY, 300);
    EXPECT_EQ(layout.endingCount, 3);
    // The "bgm" entry with mode "other" sets neither name and is no error.
    EXPECT_EQ(layout.titleMusic, u"BGM01");
    EXPECT_EQ(layout.albumMusic, u"BGM02");
    // Five entries are written: "l" and "*" stay, while the one without a name, the one without x
    // and the one with x="far" are dropped.
    ASSERT_EQ(layout.characterPositions.size(), 2u) << "entries without name or number are skipped";
    EXPECT_EQ(layout.characterPositions[0].key, u'L');
    EXPECT_EQ(layout.characterPositions[0].x, 100);
    EXPECT_EQ(layout.characterPositions[1].key, u'*');
    EXPECT_EQ(layout.characterPositions[1].x, 300);
    ASSERT_EQ(layout.overlayPositions.size(), 1u);
    // The key is one upper-case character, the first of the name: "Akane" gives A, as "l" gave L
    // above.
    EXPECT_EQ(layout.overlayPositions[0].key, u'A');
    EXPECT_EQ(layout.overlayPositions[0].x, -20);
    // A skipped position does not stop the read, but it leaves a line in the diagnostics.
    EXPECT_NE(Diagnostics().find("config.xml: a \"pos\" of \"config/system/chr\" has no \"name\""), std::string::npos)
        << Diagnostics();
    EXPECT_NE(Diagnostics().find("has no number in \"x\""), std::string::npos);
}

TEST_F(SystemLayoutTest, WithoutMusicOrPositionTablesEverythingElseIsRead) {
    // The root is called "c" here and "config" above: the reader takes either, and its reports
    // name the root as found.
    WriteText("config.xml", R"(<c><system><name first="a" last="b"/><title menu="1,2"/><ending credit="0"/></system></c>)");
    game::ReadSystemLayout(Archive());
    EXPECT_TRUE(game::CurrentSystemLayout().titleMusic.empty());
    EXPECT_TRUE(game::CurrentSystemLayout().characterPositions.empty());
    EXPECT_EQ(game::CurrentSystemLayout().titleMenuY, 2);
}

TEST_F(SystemLayoutTest, AMissingElementOrAttributeIsReportedByName) {
    const std::string name = R"(<name first="a" last="b"/>)";
    const std::string title = R"(<title menu="1,2"/>)";
    const std::string ending = R"(<ending credit="4"/>)";
    struct Case {
        std::string xml, report;
    };
    // Each row leaves out or spoils one thing and keeps the elements around it valid, so the
    // report can only be about that one. The last row breaks off inside a tag; its "(1)" is the
    // line of the text.
    const Case cases[] = {
        {"<c><other/></c>", "config.xml: the element \"c\" has no child \"system\""},
        {"<c><system>" + title + ending + "</system></c>", "config.xml: the element \"c/system\" has no child \"name\""},
        {R"(<c><system><name last="b"/>)" + title + ending + "</system></c>",
         "config.xml: the element \"c/system/name\" has no attribute \"first\""},
        {"<c><system>" + name + ending + "</system></c>", "config.xml: the element \"c/system\" has no child \"title\""},
        {"<c><system>" + name + "<title/>" + ending + "</system></c>",
         "config.xml: the element \"c/system/title\" has no attribute \"menu\""},
        {"<c><system>" + name + R"(<title menu="12"/>)" + ending + "</system></c>",
         "config.xml: the attribute \"menu\" of \"c/system/title\" is not of the form \"x,y\""},
        {"<c><system>" + name + title + "</system></c>", "config.xml: the element \"c/system\" has no child \"ending\""},
        {"<c><system>" + name + title + R"(<ending credit="many"/>)" + "</system></c>",
         "config.xml: the attribute \"credit\" of \"c/system/ending\" is not of the form \"count\""},
        {"<c><system>" + name + title + ending + R"(<bgm name="x"/>)" + "</system></c>",
         "config.xml: the element \"c/system/bgm\" has no attribute \"mode\""},
        {"<c><system>" + name + title + ending + "<chr><pos", "config.xml(1): the text is not readable XML"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadRefused(c.xml), c.report) << c.xml;
}

TEST_F(SystemLayoutTest, AMissingOrEmptyLayoutFileIsReported) {
    try {
        game::ReadSystemLayout(Archive());
        FAIL() << "a game without config.xml was accepted";
    } catch (const ExceptionHandleT& e) {
        EXPECT_EQ(e.message, u"config.xml: file not found");
    }
    // This has to come second, because it writes the config.xml whose absence the first half
    // needs.
    EXPECT_EQ(ReadRefused("<?xml version=\"1.0\"?>\n"), "config.xml: the text holds no element");
}

}  // namespace
}  // namespace game_test

// The writer's lint: a small game that is whole lints clean, and each way of breaking it
// gives its one finding, named by file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "../common/scratch_folder.h"
#include "archive/archive.h"
#include "game/game_lint.h"
#include "lib/text.h"

namespace {

namespace fs = std::filesystem;

// The files of a small game: member path → UTF-8 text (scripts and config.xml are stored
// in code page 932, every other member as it stands).
struct LintGameFiles {
    // The system archive is the same for each game here, so it has its content from the start;
    // WholeGame fills the other two.
    std::map<std::string, std::string> system{{"SYSTEM.bmp", "picture"}};
    std::map<std::string, std::string> script;
    std::map<std::string, std::string> sound;
};

const char kStory[] =
    ".WAV BGM01\n"            // 1
    ".GRP EVA1000\n"          // 2
    "始まりの文。\n"          // 3
    "\n"                      // 4
    ".LAB PRSK\n"             // 5
    ".SFS SC01\n"             // 6
    ".CHR M010101\n"          // 7
    "@M0001\n"                // 8
    "「こんにちは」\n"        // 9
    ".S1B SE_A\n"             // 10
    ".SEL A1 右へ\n"          // 11
    ".SEL B1 左へ\n"          // 12
    "\n"                      // 13
    ".LAB A1\n"               // 14
    "右の道。\n"              // 15
    ".JMP SC01\n"             // 16
    "\n"                      // 17
    ".LAB B1\n"               // 18
    "左の道。\n"              // 19
    ".SSL X\n"                // 20
    "\n"                      // 21
    ".LAB SC01\n"             // 22
    "場面。\n"                // 23
    ".SED\n"                  // 24
    ".END\n";                 // 25

// The first word of a line is a label that has to exist in the story. Findings count these entries
// from 0, so the second line is "jump entry 1".
const char kTables[] = "SC01 the scene\n";

const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"   // 1
    "<config>\n"                                          // 2
    "<system>\n"                                          // 3
    "  <name first=\"A\" last=\"B\"/>\n"                  // 4
    "  <title menu=\"520,300\"/>\n"                       // 5
    "  <ending credit=\"1\"/>\n"                          // 6
    "  <bgm mode=\"title\" name=\"TITLE\"/>\n"            // 7
    "  <chr><pos name=\"M\" x=\"200\"/></chr>\n"          // 8
    "  <backlog><face chr=\"M\" number=\"0\"/></backlog>\n"  // 9
    "</system>\n"                                         // 10
    "<cgalbum exit=\"1,2,3,4,5,6,7,8\" prev=\"1,2,3,4,5,6,7,8\" next=\"1,2,3,4,5,6,7,8\">\n"  // 11
    "  <page>\n"                                          // 12
    "    <cg pos=\"95,130\" flag=\"EVA\">EVA0000,EVA1000</cg>\n"  // 13
    "  </page>\n"                                         // 14
    "</cgalbum>\n"                                        // 15
    "<sceneplay exit=\"1,2,3,4,5,6,7,8\" prev=\"1,2,3,4,5,6,7,8\" next=\"1,2,3,4,5,6,7,8\">\n"  // 16
    "  <page>\n"                                          // 17
    "    <cg pos=\"95,130\" flag=\"SC01\">EVA0000</cg>\n" // 18
    "  </page>\n"                                         // 19
    "</sceneplay>\n"                                      // 20
    "</config>\n";

LintGameFiles WholeGame() {
    LintGameFiles game;
    // One-byte contents are enough, because the lint only needs these members to be present. The
    // extensions are mixed on purpose: a picture may be .jpg, .tif, .png or .bmp. CHR M010101 is
    // drawn from three layers, one for each pair of digits: H010000, M000100 and M000001.
    game.script = {{"_start.txt", kStory},     {"iv.txt", kTables},           {"config.xml", kConfig},
                   {"EVA0000.png", "p"},       {"EVA1000.jpg", "p"},          {"H010000.bmp", "p"},
                   {"M000100.png", "p"},       {"M000001.tif", "p"},          {"brand.png", "p"},
                   {"title/title.png", "p"},   {"title/rm_parts.png", "p"},   {"title/rm_base1.png", "p"},
                   {"title/rm_base2.png", "p"}, {"title/rm_base3.png", "p"},  {"title/rm_base4.png", "p"},
                   {"title/backlogface.png", "p"}, {"ed01.png", "p"},         {"title/cg_p1.png", "p"},
                   {"title/cg_thumb1.png", "p"}, {"title/s_p1.png", "p"},     {"title/s_thumb1.png", "p"}};
    game.sound = {{"bgm/BGM01.ogg", "o"}, {"bgm/TITLE.ogg", "o"}, {"voice/M0001.ogg", "o"}, {"se/SE_A.ogg", "o"}};
    return game;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    // Only the first match is replaced, so the search text must carry enough context to hit the
    // right line. ".SFS SC01\n", for example, leaves the JMP and the LAB of the same name alone.
    const size_t at = text.find(from);
    // Fails the test when a fixture change has made the search text go stale; otherwise the case
    // would lint an unbroken game. The assertion returns from this function only, so the caller
    // still runs on.
    ASSERT_NE(at, std::string::npos) << "the fixture lacks " << from;
    text.replace(at, from.size(), to);
}

class GameLintTest : public ::testing::Test {
protected:
    std::vector<std::string> Lint(const LintGameFiles& files) {
        WriteFolder(m_folder / "system", files.system);
        WriteFolder(m_folder / "script", files.script);
        WriteFolder(m_folder / "sound", files.sound);
        // The archives are opened only after the three folders are written, and are released below
        // once the findings have been turned into plain strings.
        game::GameArchives archives{CreateDirArchive(m_folder / "system"), CreateDirArchive(m_folder / "script"),
                                    CreateDirArchive(m_folder / "sound")};
        std::vector<std::string> texts;
        for (const game::LintFinding& finding : game::LintGame(archives)) texts.push_back(finding.Text());
        archives.system->Release();
        archives.script->Release();
        archives.sound->Release();
        return texts;
    }

private:
    static void WriteFolder(const fs::path& folder, const std::map<std::string, std::string>& members) {
        // One test lints many games in the same folder. Without this, a member that a case has
        // removed, such as H010000.bmp, would still lie there from the case before and its finding
        // would not appear.
        fs::remove_all(folder);
        for (const auto& [path, text] : members) {
            const fs::path file = folder / path;
            // Members such as title/title.png or bgm/BGM01.ogg need their subfolder first.
            fs::create_directories(file.parent_path());
            const bool isText = path.ends_with(".txt") || path.ends_with(".xml");
            const std::string bytes = isText ? lib::Utf16ToCp932(lib::Utf8ToUtf16(text)) : text;
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before an archive is opened over the folder.
            std::ofstream(file, std::ios::binary) << bytes;
        }
    }

    testing_common::ScratchFolder m_folder{"lint"};
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    // Each finding ends with a line break, so no findings give an empty string and a single one
    // gives its text plus "\n". Comparing one string also fixes the number and the order of the
    // findings.
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// The baseline for the other tests: since the whole game gives no findings, whatever a broken copy
// reports comes from the breakage.
TEST_F(GameLintTest, AWholeGameLintsClean) { EXPECT_EQ(Joined(Lint(WholeGame())), ""); }

// The album drops the blanks around an entry's names and the empty ones; the check reads
// the list the same way and judges only the names that are left.
TEST_F(GameLintTest, AnAlbumEntrysNamesAreReadAsTheAlbumReadsThem) {
    LintGameFiles padded = WholeGame();
    // Blanks on both sides of a name, a line break between two names and a comma with nothing
    // after it must all be ignored.
    Replace(padded.script["config.xml"], ">EVA0000,EVA1000</cg>", "> EVA0000 ,\n EVA1000 ,</cg>");
    EXPECT_EQ(Joined(Lint(padded)), "");

    LintGameFiles wrong = WholeGame();
    // The blanks are dropped before the length is judged, so " EVA10 " is reported as "EVA10",
    // five characters long. The entry still unlocks through GRP EVA1000, so no second finding
    // follows.
    Replace(wrong.script["config.xml"], ">EVA0000,EVA1000</cg>", ">EVA0000, EVA10 </cg>");
    EXPECT_EQ(Joined(Lint(wrong)),
              "config.xml:13: cgalbum entry \"EVA\": \"EVA10\" is not a layered picture name (7 or 9 characters)\n");
}

// One way to break the whole game and the text the lint must then give. A breakage seen from two
// places has both findings in the text, separated by a line break; the last one carries no line
// break, since the comparison adds it. A text that ends in ": " is only the beginning of the
// finding.
struct BrokenGame {
    const char* what;
    std::function<void(LintGameFiles&)> breakIt;
    const char* finding;  // the one finding expected
};

TEST_F(GameLintTest, EachBreakageGivesItsFinding) {
    auto story = [](const std::string& from, const std::string& to) {
        // Captures by value, because from and to refer to temporaries that are gone by the time
        // the loop runs the returned function.
        return [=](LintGameFiles& game) { Replace(game.script["_start.txt"], from, to); };
    };
    auto config = [](const std::string& from, const std::string& to) {
        return [=](LintGameFiles& game) { Replace(game.script["config.xml"], from, to); };
    };
    // The pointer to member chooses which archive's map loses the file, so one helper serves both
    // script and sound. Erasing a name that is not in the map does nothing, so the name must match
    // WholeGame exactly.
    auto remove = [](std::map<std::string, std::string> LintGameFiles::*archive, const std::string& member) {
        return [=](LintGameFiles& game) { (game.*archive).erase(member); };
    };
    const BrokenGame cases[] = {
        {"a layer of a GRP picture", remove(&LintGameFiles::script, "EVA1000.jpg"),
         "config.xml:13: cgalbum entry \"EVA\": the picture EVA1000 is missing\n"
         "_start.txt:2: GRP \"EVA1000\": the picture EVA1000 is missing (no .jpg, .tif, .png or .bmp)"},
        {"a GRP name of the wrong length", story(".GRP EVA1000\n", ".GRP EVA10000\n"),
         "_start.txt:2: GRP \"EVA10000\": a layered picture name has 7 or 9 characters; this one draws nothing\n"
         "config.xml:13: cgalbum entry \"EVA\": no GRP shows a picture of this base, so it never unlocks"},
        {"the back picture of a CHR", remove(&LintGameFiles::script, "H010000.bmp"),
         "_start.txt:7: CHR \"M010101\": the picture H010000 is missing (no .jpg, .tif, .png or .bmp)"},
        {"the face of a CHL", story(".CHR M010101\n", ".CHL M000102\n"),
         "_start.txt:7: CHL \"M000102\": the picture M000002 is missing (no .jpg, .tif, .png or .bmp)"},
        {"the music of a WAV", remove(&LintGameFiles::sound, "bgm/BGM01.ogg"),
         "_start.txt:1: WAV \"BGM01\": the sound bgm/BGM01.ogg is missing"},
        {"a voice", remove(&LintGameFiles::sound, "voice/M0001.ogg"),
         "_start.txt:8: VOI \"M0001\": the sound voice/M0001.ogg is missing"},
        {"a looping effect", story(".S1B SE_A\n", ".S2B SE_B\n"),
         "_start.txt:10: S2B \"SE_B\": the sound se/SE_B.ogg is missing"},
        {"a voice without a back-log face", config("<face chr=\"M\"", "<face chr=\"R\""),
         "_start.txt:8: VOI \"M0001\": the back log has no face for M (config.xml system/backlog/face)"},
        {"a choice's label", story(".SEL B1 ", ".SEL C1 "), "_start.txt:12: SEL: ラベルが見つかりません。[C1]\n_start.txt:18: no path reaches this page"},
        {"a jump's label", story(".JMP SC01\n", ".JMP SC09\n"), "_start.txt:16: JMP: ラベルが見つかりません。[SC09]"},
        {"four choices in a row", story(".SEL B1 左へ\n", ".SEL B1 左へ\n.SEL B1 上へ\n.SEL B1 下へ\n"),
         "_start.txt:11: SEL: 選択肢が4個続いています。一度に選べるのは３つまでです。"},
        {"a random jump of two", story(".JMP SC01\n", ".RJP SC01\n.RJP B1\n"),
         "_start.txt:16: RJP: ジャンプ先を３つ指定してください。"},
        {"a label without a page break", story("右の道。\n.JMP SC01\n", "右の道。\n.LAB A2\n.JMP SC01\n"),
         "_start.txt:16: LAB \"A2\": ラベルの直前にページ区切りがありません"},
        {"an iv.txt label", [](LintGameFiles& game) { game.script["iv.txt"] = "SC01 a\nSC07 b\n"; },
         "iv.txt:2: jump entry 1: ラベルが見つかりません。[SC07]"},
        {"a stage name longer than a save keeps", story(".S1B SE_A\n", ".S1B SE_ABCDEFGHIJKLMNOPQRSTUVWXYZ01\n"),
         "_start.txt:10: S1B \"SE_ABCDEFGHIJKLMNOPQRSTUVWXYZ01\": the sound se/SE_ABCDEFGHIJKLMNOPQRSTUVWXYZ01.ogg is "
         "missing\n_start.txt:10: S1B \"SE_ABCDEFGHIJKLMNOPQRSTUVWXYZ01\": the name takes 31 bytes; a save keeps 30, "
         "so a loaded game would not find it"},
        {"a page no path reaches", story(".LAB B1\n左の道。\n.SSL X\n", ".LAB B1\n左の道。\n.END1\n\n孤立。\n"),
         "_start.txt:22: no path reaches this page"},
        {"a config.xml element the title needs", config("  <title menu=\"520,300\"/>\n", ""),
         "config.xml: the element \"config/system\" has no child \"title\""},
        {"a malformed config.xml attribute", config("menu=\"520,300\"", "menu=\"520\""),
         "config.xml: the attribute \"menu\" of \"config/system/title\" is not of the form \"x,y\""},
        {"a character position without x", config("<pos name=\"M\" x=\"200\"/>", "<pos name=\"M\"/>"),
         "config.xml: a \"pos\" of \"config/system/chr\" has no number in \"x\"; it is skipped"},
        {"a button of the album", config("<cgalbum exit=\"1,2,3,4,5,6,7,8\"", "<cgalbum exit=\"1,2\""),
         "config.xml: the attribute \"exit\" of \"config/cgalbum\" is not of the form \"x,y,w,h,x,y,x,y\""},
        {"a picture of the ending roll", remove(&LintGameFiles::script, "ed01.png"),
         "config.xml: the picture ed01 that the ending roll shows is missing"},
        {"an album entry no GRP unlocks", story(".GRP EVA1000\n", ".GRP BLACK\n"),
         "config.xml:13: cgalbum entry \"EVA\": no GRP shows a picture of this base, so it never unlocks"},
        {"a replay entry's missing label", config("flag=\"SC01\">EVA0000", "flag=\"SC02\">EVA0000"),
         "config.xml:18: sceneplay entry \"SC02\": ラベルが見つかりません。[SC02]\n"
         "config.xml:18: sceneplay entry \"SC02\": no SFS unlocks it"},
        {"a replay entry no SFS unlocks", story(".SFS SC01\n", ".SFS SC03\n"),
         "config.xml:18: sceneplay entry \"SC01\": no SFS unlocks it"},
        {"a scene name longer than the scene list keeps",
         story(".SFS SC01\n", ".SFS SC01\n.SFS ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n"),
         "_start.txt:7: SFS \"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\": the name takes 32 bytes; the scene list keeps 31"},
        {"a compile error", story(".S1B SE_A\n", ".S1X SE_A\n"), "_start.txt:10: "},
    };
    for (const BrokenGame& broken : cases) {
        // Each case starts from a fresh whole game, so breakages do not add up and the order of
        // the cases does not matter.
        LintGameFiles game = WholeGame();
        broken.breakIt(game);
        const std::string found = Joined(Lint(game));
        // The compile error is matched by file and line only, which leaves the compiler free to
        // word its message. Searching backwards from position 0 can match only at the start, so a
        // result of 0 means that the text begins with the expected part.
        if (std::string(broken.finding).ends_with(": "))
            EXPECT_EQ(found.rfind(broken.finding, 0), 0u) << broken.what << ":\n" << found;
        else
            EXPECT_EQ(found, std::string(broken.finding) + "\n") << broken.what;
    }
}

}  // namespace

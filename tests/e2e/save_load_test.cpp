// Saving and loading the demo game headless, as a player would: a save into slot 5
// through the menu and the dialog, two quick saves with the message window's button, the
// program quit and started again, slot 5 loaded (the run resumes at the saved page) and
// loaded from the title and once more from the menu, the newest quick save loaded with the message window's
// button; then the file checked byte for byte with the sqlite3
// shell, not with the code under test.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using e2e::kGame;
using e2e::Events;
using e2e::Slurp;
using e2e::Sqlite;
using Session = e2e::DemoRun;

// Plays the demo with the input script `input` in the user folder `user`.
Session Play(const fs::path& dir, const std::string& name, const std::string& input, const fs::path& user) {
    return e2e::PlayDemoGame(dir, name, input, user);
}

std::string LittleEndianHex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF,
                  value >> 24);
    return text;
}

// The player reaches the second page (the night shore, a full-screen picture with a
// thumb picture of its own), saves into slot 5, quick-saves twice, quits.
const char kFirstSession[] =
    "sync\n"
    "click 600 360\n"             // the title's start item
    "sync\n"
    "click 400 300\n"             // past the first page
    "sync\n"
    "menu 40010\n"
    "sync\n"                      // the dialog is open
    "dialog select 4\n"
    "dialog set comment 五番のしおり\n"
    "dialog press OK\n"           // an empty slot: saved without a question
    "sync\n"
    "click 776 524\n"             // the message window's quick-save button
    "sync\n"
    "click 776 524\n"
    "sync\n"
    "answer yes\n"
    "close\n";

// The player starts again, loads slot 5 from the title, then once more from the menu.
const char kSecondSession[] =
    "sync\n"
    "click 600 410\n"             // the title's load item
    "sync\n"
    "dialog select 4\n"
    "dialog press OK\n"
    "sync\n"
    "menu 40011\n"
    "sync\n"
    "dialog press OK\n"           // the last saved slot is selected at the start
    "sync\n"
    "click 776 452\n"             // the back log button: the back log of the loaded run
    "sync\n"
    "rclick 400 300\n"
    "sync\n"
    "click 776 548\n"             // the quick-load button asks first
    "sync\n"
    "click 320 210\n"             // "はい"
    "sync\n"
    "answer yes\n"
    "close\n";

TEST(SaveLoadE2E, SaveQuickSaveQuitAndLoadAgain) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-save-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    const fs::path file = dir / "user" / "save.dat";

    const Session first = Play(dir, "first", kFirstSession, dir / "user");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> saves = Events(first.trace, "save");
    ASSERT_EQ(saves.size(), 3u) << first.trace;
    EXPECT_EQ(e2e::IntOf(saves[0], "slot"), 5);
    EXPECT_NE(saves[0].find("\"quick\":false"), std::string::npos) << saves[0];
    for (int i : {1, 2}) {
        EXPECT_EQ(e2e::IntOf(saves[i], "slot"), 91) << saves[i];
        EXPECT_NE(saves[i].find("\"quick\":true"), std::string::npos) << saves[i];
    }
    const int page = e2e::IntOf(saves[0], "page");
    EXPECT_GT(page, 0);
    const std::vector<std::string> dialogs = Events(first.trace, "dialog");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_NE(dialogs[1].find("\"name\":\"save\",\"open\":false,\"result\":4"), std::string::npos) << dialogs[1];

    // The file as the sqlite3 shell reads it.
    EXPECT_EQ(Sqlite(file, "SELECT group_concat(id || ':' || name, ' ') FROM global;"), "1:SCENE 2:ALBUM 3:COMMON");
    EXPECT_EQ(Sqlite(file, "SELECT length(value_bin) FROM global WHERE name = 'COMMON';"), "2308");
    EXPECT_EQ(Sqlite(file, "SELECT hex(substr(value_bin, 1, 4)) FROM global WHERE name = 'COMMON';"), "04000000")
        << "LastSaveIndex is the list index of slot 5";
    EXPECT_EQ(Sqlite(file, "SELECT group_concat(number) FROM (SELECT number FROM entry ORDER BY number);"),
              "5,91,92");
    EXPECT_EQ(Sqlite(file, "SELECT length(header), backlog IS NULL, length(value_data) > 0 FROM entry WHERE number = 5;"),
              "65796|1|1");
    // The comment in code page 932, zero-filled to 36 bytes.
    EXPECT_EQ(Sqlite(file, "SELECT hex(substr(header, 5, 36)) FROM entry WHERE number = 5;"),
              "8CDC94D482CC82B582A882E8" + std::string(48, '0'));
    EXPECT_EQ(Sqlite(file, "SELECT hex(substr(header, 57, 4)) FROM entry WHERE number = 5;"), LittleEndianHex(page));
    // The thumbnail header: 40 bytes, 140 × 105, one plane, 32 bits.
    EXPECT_EQ(Sqlite(file, "SELECT hex(substr(header, 61, 16)) FROM entry WHERE number = 5;"),
              "280000008C000000690000000100" "2000");
    // The background record: a layered picture, BGC0000.
    EXPECT_EQ(Sqlite(file, "SELECT hex(substr(header, 65637, 8)) FROM entry WHERE number = 5;"), "0242474330303030");
    EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");

    const Session second = Play(dir, "second", kSecondSession, dir / "user");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<std::string> titles = Events(second.trace, "title");
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(e2e::IntOf(titles[0], "result"), 2 + 4) << "the title answers load slot 5";
    const std::vector<std::string> loads = Events(second.trace, "load");
    ASSERT_EQ(loads.size(), 3u) << second.trace;
    for (const std::string& load : loads) EXPECT_EQ(e2e::IntOf(load, "page"), page) << load;
    EXPECT_EQ(e2e::IntOf(loads[0], "slot"), 5);
    EXPECT_EQ(e2e::IntOf(loads[1], "slot"), 5);
    EXPECT_EQ(e2e::IntOf(loads[2], "slot"), 91) << "the quick load takes the newest quick save";
    // Each load resumes the story at the saved page: the first text after it is that
    // page's, the night shore, not the first page's.
    std::istringstream events(second.trace);
    std::vector<std::string> textsAfterLoad;
    bool loaded = false;
    for (std::string line; std::getline(events, line);) {
        if (line.find("{\"ev\":\"load\"") == 0) loaded = true;
        if (loaded && line.find("{\"ev\":\"text\"") == 0) {
            textsAfterLoad.push_back(line);
            loaded = false;
        }
    }
    ASSERT_EQ(textsAfterLoad.size(), 3u);
    for (const std::string& text : textsAfterLoad)
        EXPECT_NE(text.find("夜明け前の海の向こうに"), std::string::npos) << text;
    // The loaded run's back log starts empty: it holds the resumed page's text only.
    const std::vector<std::string> backlogs = Events(second.trace, "backlog");
    ASSERT_EQ(backlogs.size(), 1u) << second.trace;
    EXPECT_EQ(e2e::IntOf(backlogs[0], "entries"), 1) << backlogs[0];
    EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");
    if (!HasFailure() && !std::getenv("KEEP")) fs::remove_all(dir);   // a failed run leaves its traces and file to look at
}

}  // namespace

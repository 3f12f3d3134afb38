// The settings dialogs on the demo game headless, as a player would use them: every
// setting changed through the system settings, the sound settings, the hero name dialog
// and the speed items of the menu, the program quit, tamsel.ini and save.dat read back
// (the file's text, the sqlite3 shell), and the next start keeping what was chosen.  On
// the way, the menu's grey states at the title and while a dialog is open.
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

Session Play(const fs::path& dir, const std::string& name, const std::string& input) {
    return e2e::PlayDemoGame(dir, name, input, dir / "user");
}

// The value of `key` in tamsel.ini ("" when missing).
std::string IniValue(const std::string& ini, const std::string& key) {
    std::istringstream in(ini);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

// At the title: the save item is grey (its command is dropped), the three dialogs open
// from the menu, and while one is open the menu sends nothing.
const char kChangeEverything[] =
    "sync\n"
    "menu 40010\n"
    "menu 40028\n"
    "sync\n"
    "menu 40029\n"                 // dropped: the system settings dialog is open
    "dialog press 全画面\n"
    "dialog press 高速\n"
    "dialog set R 200\n"
    "dialog set G 100\n"
    "dialog set B 50\n"
    "dialog set 透過 pagedown\n"   // 160 - 16
    "dialog set skip1 0\n"
    "dialog set skip2 0\n"
    "dialog press OK\n"
    "sync\n"
    "menu 40027\n"
    "sync\n"
    "dialog set voice_on 0\n"
    "dialog set bgm_on 0\n"
    "dialog set main 30\n"
    "dialog set bgm pageright\n"   // 50 + 10
    "dialog set voice 70\n"
    "dialog set se 20\n"
    "dialog press OK\n"
    "sync\n"
    "menu 40029\n"
    "sync\n"
    "dialog set family 山田\n"
    "dialog set given 花子\n"
    "dialog press OK\n"
    "sync\n"
    "menu 40017\n"                 // text speed 遅い: index 3
    "menu 40022\n"                 // auto speed 遅い: index 4
    "menu 40008\n"                 // drawing 16x
    "frames 2\n"
    "answer yes\n"
    "close\n";

// The next start opens the dialogs again and leaves them without a change.
const char kNextStart[] =
    "sync\n"
    "menu 40028\n"
    "sync\n"
    "dialog press OK\n"
    "sync\n"
    "menu 40027\n"
    "sync\n"
    "dialog press close\n"
    "sync\n"
    "answer yes\n"
    "close\n";

TEST(SettingsE2E, EverySettingChangedThroughTheDialogsIsWrittenAndKept) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-settings-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");

    const Session first = Play(dir, "first", kChangeEverything);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> menus = Events(first.trace, "menu");
    std::string ids;
    for (const std::string& menu : menus) ids += menu.substr(menu.find("\"id\":") + 5, 5) + " ";
    EXPECT_EQ(ids, "40028 40027 40029 40017 40022 40008 ")
        << "the grey save item and the command during the dialog sent nothing";
    const std::vector<std::string> dialogs = Events(first.trace, "dialog");
    ASSERT_EQ(dialogs.size(), 6u) << first.trace;
    EXPECT_NE(dialogs[0].find(R"("name":"system_settings","open":true)"), std::string::npos) << dialogs[0];
    EXPECT_NE(dialogs[1].find(R"("name":"system_settings","open":false,"result":1)"), std::string::npos) << dialogs[1];
    EXPECT_NE(dialogs[3].find(R"("name":"sound_settings","open":false,"result":1)"), std::string::npos) << dialogs[3];
    EXPECT_NE(dialogs[5].find(R"("name":"hero_name","open":false,"result":1)"), std::string::npos) << dialogs[5];

    const std::string ini = Slurp(dir / "user" / "tamsel.ini");
    const std::pair<const char*, const char*> expected[] = {
        {"FullScreen", "1"},   {"DisplaySpeed", "1"}, {"TextSkip1", "0"},     {"TextSkip2", "0"},
        {"BaseColor", "200,100,50,144"},              {"EnableVoice", "0"},   {"EnableBgm", "0"},
        {"EnableSe", "1"},     {"MainVolume", "30"},  {"BgmVolume", "60"},    {"VoiceVolume", "70"},
        {"SeVolume", "20"},    {"MessageWait", "3"},  {"MessageSkip", "4"},   {"SkipFrame", "16"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(IniValue(ini, key), value) << key << " in\n" << ini;
    // The hero's name in the COMMON record, UTF-16LE: 山 715C, 田 3075, 花 B182, 子 505B.
    const std::string common = Sqlite(dir / "user" / "save.dat", "SELECT hex(value_bin) FROM global WHERE name='COMMON';");
    EXPECT_NE(common.find("715C3075"), std::string::npos) << common;
    EXPECT_NE(common.find("B182505B"), std::string::npos) << common;

    const Session next = Play(dir, "next", kNextStart);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(Events(next.trace, "menu").size(), 2u) << next.trace;
    const std::string again = Slurp(dir / "user" / "tamsel.ini");
    for (const auto& [key, value] : expected) EXPECT_EQ(IniValue(again, key), value) << key << " after the next start";
    fs::remove_all(dir);
}

}  // namespace

namespace {

// With -D the debug menu is there: the debug window and the step back at a page wait, and
// their grey states at the title.
const char kDebugAndStepBack[] =
    "sync\n"
    "menu 40013\n"                 // grey at the title
    "menu 40012\n"                 // nothing to step back to: no question
    "click 600 360\n"              // the title's start item
    "sync\n"
    "click 400 300\n"              // past the first page
    "sync\n"
    "menu 40013\n"
    "sync\n"
    "dialog set variable REPR\n"
    "dialog press 変数一覧\n"
    "sync\n"
    "dialog press OK\n"
    "sync\n"
    "dialog press 閉じる\n"
    "sync\n"
    "answer yes\n"
    "menu 40012\n"
    "sync\n"
    "answer yes\n"
    "close\n";

TEST(SettingsE2E, TheDebugWindowAndTheStepBackAtAPageWait) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf"));
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-debug-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    std::ofstream(dir / "user" / "tamsel.ini") << "[tamsel]\r\nOptions=-D\r\n";
    const Session run = Play(dir, "debug", kDebugAndStepBack);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string ids;
    for (const std::string& menu : Events(run.trace, "menu")) ids += menu.substr(menu.find("\"id\":") + 5, 5) + " ";
    EXPECT_EQ(ids, "40012 40013 40012 ") << "40013 is grey at the title";
    std::string dialogs;
    for (const std::string& dialog : Events(run.trace, "dialog")) {
        const size_t at = dialog.find("\"name\":\"") + 8;
        dialogs += dialog.substr(at, dialog.find('"', at) - at) + (dialog.find("\"open\":true") != std::string::npos ? "+ " : "- ");
    }
    EXPECT_EQ(dialogs, "debug+ variable_list+ variable_list- debug- ");
    const std::vector<std::string> boxes = Events(run.trace, "msgbox");
    ASSERT_EQ(boxes.size(), 2u) << "one step-back question, at the page wait, and the close: " << run.trace;
    EXPECT_NE(boxes[0].find("シナリオを少し戻ります。よろしいですか？"), std::string::npos) << boxes[0];
    const std::vector<std::string> loads = Events(run.trace, "load");
    ASSERT_EQ(loads.size(), 1u) << run.trace;
    EXPECT_NE(loads[0].find("\"slot\":0"), std::string::npos) << loads[0];
    fs::remove_all(dir);
}

}  // namespace

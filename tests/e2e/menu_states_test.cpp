// The window menu's items on the demo game headless: which are grey at the title, at a
// page wait, at a choice, at a page wait of a scene replay and while a dialog is open
// (read with the input script's `menus`, which traces the menu as the player sees it),
// and what each item's command does when an input script's `menu ID` chooses it.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using e2e::kGame;

struct Session {
    int exitCode = -1;
    std::vector<std::string> events;   // the trace's lines
    std::string err;
};

// One headless run with the debug menu (-D), in `dir`'s user folder.
Session Play(const fs::path& dir, const std::string& name, const std::string& input) {
    const e2e::DemoRun played = e2e::PlayDemoGame(dir, name, input, dir / "user", "-D");
    Session run{played.exitCode, {}, played.err};
    std::istringstream trace(played.trace);
    for (std::string line; std::getline(trace, line);) run.events.push_back(line);
    return run;
}

std::string EventName(const std::string& line) {
    const size_t start = line.find("\"ev\":\"") + 6;
    return line.substr(start, line.find('"', start) - start);
}

std::string Field(const std::string& line, const std::string& key) {
    const size_t start = line.find("\"" + key + "\":\"");
    if (start == std::string::npos) return "";
    const size_t value = start + key.size() + 4;
    return line.substr(value, line.find('"', value) - value);
}

std::set<int> Ids(const std::string& list) {
    std::set<int> ids;
    std::istringstream in(list);
    for (std::string id; std::getline(in, id, ',');) ids.insert(std::stoi(id));
    return ids;
}

// The state a `menus` line was taken in: the manual when the line follows the menu's
// manual command; otherwise told by what the game traced next, as the wait it sat in ends
// with a "title", "page", "choice" or "turn" event.
std::string StateOf(const std::vector<std::string>& events, size_t at, bool replaying) {
    if (events[at].find("\"dialog\":true") != std::string::npos) return "dialog";
    if (at > 0 && EventName(events[at - 1]) == "menu" && events[at - 1].find("\"id\":40030") != std::string::npos)
        return "manual";
    for (size_t i = at + 1; i < events.size(); ++i) {
        const std::string ev = EventName(events[i]);
        if (ev == "title" || ev == "choice" || ev == "turn") return ev;
        if (ev == "page") return replaying ? "replay page" : "page";
        if (ev == "replay") return "";
    }
    return "";
}

const std::set<int> kItems = {40000, 40003, 40004, 40005, 40006, 40007, 40008, 40009, 40010, 40011, 40013,
                              40017, 40018, 40019, 40020, 40022, 40023, 40024, 40025, 40027, 40028, 40029, 40030};

struct StateCase {
    std::string state;
    std::set<int> greyed;   // every other item is enabled
};

const StateCase kStates[] = {
    {"title", {40010, 40011, 40013}},
    {"manual", {40010, 40011, 40013, 40030}},
    {"page", {}},
    {"choice", {}},
    {"turn", {}},
    {"replay page", {40010}},
};

// Every `menus` line of the runs sorted into the states it was taken in.
void CheckStates(const std::vector<Session>& runs) {
    std::set<std::string> seen;
    for (const Session& run : runs) {
        bool replaying = false;
        for (size_t i = 0; i < run.events.size(); ++i) {
            const std::string ev = EventName(run.events[i]);
            if (ev == "replay") replaying = run.events[i].find("\"end\":false") != std::string::npos;
            if (ev != "menus") continue;
            const std::string state = StateOf(run.events, i, replaying);
            if (state == "dialog") {
                seen.insert(state);
                continue;
            }
            for (const StateCase& expected : kStates) {
                if (expected.state != state) continue;
                seen.insert(state);
                std::set<int> enabled;
                for (int id : kItems)
                    if (!expected.greyed.count(id)) enabled.insert(id);
                EXPECT_EQ(Ids(Field(run.events[i], "greyed")), expected.greyed) << state << ": " << run.events[i];
                EXPECT_EQ(Ids(Field(run.events[i], "enabled")), enabled) << state << ": " << run.events[i];
            }
        }
    }
    for (const std::string state : {"title", "manual", "page", "choice", "replay page", "dialog"})
        EXPECT_TRUE(seen.count(state)) << "no `menus` was taken in the state " << state;
}

bool IsMenuEvent(const std::string& line, int id) {
    return EventName(line) == "menu" && line.find("\"id\":" + std::to_string(id)) != std::string::npos;
}

// The first `menus` line after the menu command `id` was sent ("" when it never was).
std::string MenusAfter(const Session& run, int id) {
    for (size_t i = 0; i < run.events.size(); ++i) {
        if (!IsMenuEvent(run.events[i], id)) continue;
        for (size_t j = i + 1; j < run.events.size(); ++j)
            if (EventName(run.events[j]) == "menus") return run.events[j];
    }
    return "";
}

int Count(const Session& run, const std::string& ev) {
    int count = 0;
    for (const std::string& line : run.events) count += EventName(line) == ev;
    return count;
}

const char kTitleClick[] = "click 640 368\n";   // はじめから

std::string StoryScript() {
    std::string s = "sync\nmenus\n";
    // The manual from the menu: its item is grey while it shows.
    s += "menu 40030\nsync\nmenus\nrclick 400 300\nsync\n";
    // The title's dialogs from the menu, each closed without a change; the menu sends
    // nothing while one is open (the hero name dialog is not opened by the second item).
    s += "menu 40028\nsync\nmenus\nmenu 40029\ndialog press close\nsync\n";
    s += "menu 40027\nsync\nmenus\ndialog press close\nsync\n";
    s += "menu 40029\nsync\nmenus\ndialog press ｷｬﾝｾﾙ\nsync\n";
    s += kTitleClick;
    // At the first page wait: save, load and the debug window open their dialogs.
    s += "sync\nmenus\nmenu 40010\nsync\nmenus\ndialog press ｷｬﾝｾﾙ\nsync\n";
    s += "menu 40011\nsync\nmenus\ndialog press ｷｬﾝｾﾙ\nsync\n";
    s += "menu 40013\nsync\nmenus\ndialog press 閉じる\nsync\n";
    for (int i = 0; i < 50; ++i) s += "sync\nmenus\nclick 300 " + std::to_string(150 + i % 7 * 30) + "\n";
    // Back to the title from the menu.
    s += "sync\nmenu 40003\nsync\nmenus\nanswer yes\nclose\n";
    return s;
}

std::string ReplayScript() {
    // おまけ → scene replay → the first scene; its page waits, then back from the menu.
    std::string s = "sync\nclick 640 512\nsync\nclick 640 368\nsync\nclick 150 180\n";
    for (int i = 0; i < 6; ++i) s += "sync\nmenus\nclick 400 300\n";
    s += "sync\nmenu 40003\nsync\nmenus\nrclick 400 300\nsync\nrclick 400 300\nsync\nanswer yes\nclose\n";
    return s;
}

TEST(MenuStatesE2E, EveryItemsGreyStateAtEachWaitAndWhatItsCommandDoes) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-menus-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");

    const Session story = Play(dir, "story", StoryScript());
    ASSERT_EQ(story.exitCode, 0) << story.err;
    const Session replay = Play(dir, "replay", ReplayScript());
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    CheckStates({story, replay});

    // Each command's job: the manual greys its own item while it shows, the dialogs open.
    EXPECT_NE(MenusAfter(story, 40030).find("\"dialog\":false"), std::string::npos);
    EXPECT_TRUE(Ids(Field(MenusAfter(story, 40030), "greyed")).count(40030)) << MenusAfter(story, 40030);
    for (int id : {40028, 40027, 40029, 40010, 40011, 40013})
        EXPECT_NE(MenusAfter(story, id).find("\"dialog\":true"), std::string::npos) << id << ": " << MenusAfter(story, id);
    int heroNameSent = 0;
    for (const std::string& line : story.events) heroNameSent += IsMenuEvent(line, 40029);
    EXPECT_EQ(heroNameSent, 1) << "the hero name item chosen while the system settings were open sent nothing";
    std::string runs;
    for (const std::string& line : story.events)
        if (EventName(line) == "scenario" || EventName(line) == "title" || IsMenuEvent(line, 40003)) runs += line + "\n";
    EXPECT_EQ(Count(story, "scenario"), 2) << "menu 40003 at a page wait brings the title back:\n" << runs;
    bool replayEnded = false;
    for (const std::string& line : replay.events)
        replayEnded |= EventName(line) == "replay" && line.find("\"end\":true") != std::string::npos;
    EXPECT_FALSE(MenusAfter(replay, 40003).empty());
    EXPECT_TRUE(replayEnded) << "menu 40003 ends the scene replay";
    fs::remove_all(dir);
}

}  // namespace

// The album and the scene replay after a whole play of the demo game.  The play skips
// (Ctrl held, unread pages too, text at once) through the climb, the golden lantern and
// route AB to the ending and its roll; save.dat must then hold every scene and album
// entry the play unlocked (read with the sqlite3 shell).  A new start opens the replay
// from the extras menu and plays every unlocked scene of every page to its end, then the
// album, where every unlocked entry shows each of its pictures full screen.  The pages,
// thumbnails and buttons are read from the game's config.xml, so that a longer story
// with more entries is played the same way.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using e2e::Events;
using e2e::FieldOf;
using e2e::kGame;

struct Entry {
    int x = 0, y = 0;           // the thumbnail's top left corner on the page
    std::string flag;           // the scene label or the album's picture base
    int pictures = 0;           // album: the pictures it shows, one per click
};

struct Screen {
    int width = 0, height = 0;  // of a thumbnail
    int nextX = 0, nextY = 0;   // the middle of the "next page" button
    std::vector<std::vector<Entry>> pages;
};

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) numbers.push_back(std::atoi(part.c_str()));
    return numbers;
}

std::string Attribute(const std::string& tag, const std::string& name) {
    std::smatch match;
    return std::regex_search(tag, match, std::regex("\\b" + name + "=\"([^\"]*)\"")) ? match[1].str() : "";
}

// The element `name` of config.xml (the UTF-8 source the build packs): its pages of
// entries and its buttons.
Screen ReadScreen(const std::string& config, const std::string& name) {
    Screen screen;
    std::smatch element;
    if (!std::regex_search(config, element, std::regex("<" + name + "\\b([^>]*)>([\\s\\S]*?)</" + name + ">")))
        return screen;
    const std::string tag = element[1].str(), body = element[2].str();
    const std::vector<int> size = Numbers(Attribute(tag, "thumbsize")), next = Numbers(Attribute(tag, "next"));
    if (size.size() < 2 || next.size() < 4) return screen;
    screen.width = size[0], screen.height = size[1];
    screen.nextX = next[0] + next[2] / 2, screen.nextY = next[1] + next[3] / 2;
    const std::regex pageRule("<page>([\\s\\S]*?)</page>"), entryRule("<cg\\b([^>]*)>([^<]*)</cg>");
    for (std::sregex_iterator page(body.begin(), body.end(), pageRule), end; page != end; ++page) {
        std::vector<Entry>& entries = screen.pages.emplace_back();
        const std::string inside = (*page)[1].str();
        for (std::sregex_iterator cg(inside.begin(), inside.end(), entryRule); cg != end; ++cg) {
            const std::vector<int> pos = Numbers(Attribute((*cg)[1].str(), "pos"));
            Entry entry;
            entry.x = pos.size() > 0 ? pos[0] : 0, entry.y = pos.size() > 1 ? pos[1] : 0;
            entry.flag = Attribute((*cg)[1].str(), "flag");
            entry.pictures = int(Numbers((*cg)[2].str()).size());
            entries.push_back(entry);
        }
    }
    return screen;
}

std::string Unquoted(const std::string& value) {
    return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
}

std::set<std::string> NamesOf(const std::string& trace, const char* ev) {
    std::set<std::string> names;
    for (const std::string& line : Events(trace, ev)) names.insert(Unquoted(FieldOf(line, "name")));
    return names;
}

// The names of a global record of save.dat: NUL-terminated ASCII names, an empty one last.
std::set<std::string> StoredNames(const fs::path& file, const std::string& record) {
    const std::string hex = e2e::Sqlite(file, "SELECT hex(value_bin) FROM global WHERE name = '" + record + "';");
    std::set<std::string> names;
    std::string name;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const char c = char(std::stoi(hex.substr(i, 2), nullptr, 16));
        if (c != 0) {
            name += c;
        } else if (!name.empty()) {
            names.insert(name);
            name.clear();
        }
    }
    return names;
}

std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Places of the title menu (TitleMenuPos 520, 300): item i's middle.
std::string TitleItem(int row) { return Click(640, 300 + 48 * row + 20); }

TEST(ExtrasAfterPlay, EveryUnlockedSceneReplaysAndEveryUnlockedPictureShows) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    std::ifstream configFile(fs::path(TAMSEL_SOURCE_DIR) / "game" / "config.xml");
    std::stringstream configText;
    configText << configFile.rdbuf();
    const Screen replay = ReadScreen(configText.str(), "sceneplay");
    const Screen album = ReadScreen(configText.str(), "cgalbum");
    ASSERT_FALSE(replay.pages.empty()) << "config.xml has a sceneplay element";
    ASSERT_FALSE(album.pages.empty()) << "config.xml has a cgalbum element";

    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-extras-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    std::ofstream(dir / "user" / "tamsel.ini") << "[tamsel]\nTextSkip1=0\nMessageWait=0\n";

    // The whole play: the climb (line 0), the golden lantern (line 2), route AB (x 200),
    // skipping the rest; the ending roll and back to the title, quit.
    const e2e::DemoRun play = e2e::PlayDemoGame(
        dir, "play",
        "sync\nclick 600 360\nsync\npress LCtrl\nsync\nclick 400 168\nsync\nclick 400 252\nsync\nrelease LCtrl\n"
        "click 200 300\nsync\npress LCtrl\nsync\nrelease LCtrl\nanswer yes\nclose\n",
        dir / "user");
    ASSERT_EQ(play.exitCode, 0) << play.err;
    const std::vector<std::string> endings = Events(play.trace, "ending");
    ASSERT_EQ(endings.size(), 1u) << play.trace;
    const std::set<std::string> scenes = NamesOf(play.trace, "scene"), pictures = NamesOf(play.trace, "album");
    EXPECT_EQ(StoredNames(dir / "user" / "save.dat", "SCENE"), scenes);
    EXPECT_EQ(StoredNames(dir / "user" / "save.dat", "ALBUM"), pictures);

    // The replay: each page's unlocked scenes, each played (Ctrl held; a choice inside
    // takes the line under (300, 168), a point no thumbnail covers), then the next page.
    std::vector<std::string> expectedScenes;
    std::string input = "sync\n" + TitleItem(4) + "sync\n" + TitleItem(1);
    for (size_t p = 0; p < replay.pages.size(); ++p) {
        for (const Entry& entry : replay.pages[p]) {
            if (!scenes.count(entry.flag)) continue;
            expectedScenes.push_back(entry.flag);
            input += "sync\n" + Click(entry.x + replay.width / 2, entry.y + replay.height / 2) + "press LCtrl\n";
            for (int i = 0; i < 4; ++i) input += "sync\nclick 300 168\n";
            input += "sync\nrelease LCtrl\n";
        }
        if (p + 1 < replay.pages.size()) input += "sync\n" + Click(replay.nextX, replay.nextY);
    }
    // Back to the extras menu, then the album: every picture of every unlocked entry,
    // each looked at, then the page again.
    input += "sync\nrclick 400 300\nsync\n" + TitleItem(0);
    struct Shown {
        std::string flag;
        int picture;
    };
    std::vector<Shown> shown;
    for (size_t p = 0; p < album.pages.size(); ++p) {
        input += "sync\nframes 1\nshot " + (dir / ("album_page" + std::to_string(p) + ".png")).string() + "\n";
        for (const Entry& entry : album.pages[p]) {
            if (!pictures.count(entry.flag)) continue;
            input += Click(entry.x + album.width / 2, entry.y + album.height / 2);
            // A left click shows the next picture, a right click goes back to the page.
            for (int i = 0; i < entry.pictures; ++i) {
                const std::string name = entry.flag + "_" + std::to_string(i) + ".png";
                input += "sync\nframes 1\nshot " + (dir / name).string() + "\n" +
                         (i + 1 < entry.pictures ? "click" : "rclick") + " 400 300\n";
                shown.push_back({entry.flag, i});
            }
            input += "sync\n";
        }
        if (p + 1 < album.pages.size()) input += Click(album.nextX, album.nextY);
    }
    input += "sync\nrclick 400 300\nsync\nrclick 400 300\nsync\n" + TitleItem(5) + "frames 40\n";
    const e2e::DemoRun extras = e2e::PlayDemoGame(dir, "extras", input, dir / "user");
    ASSERT_EQ(extras.exitCode, 0) << extras.err;

    // Every unlocked scene began and ended, in page order, with its messages between.
    ASSERT_GE(expectedScenes.size(), 4u) << "the play unlocks the four chapters at least";
    std::vector<std::string> began;
    std::istringstream lines(extras.trace);
    std::string playing;
    int messages = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(R"({"ev":"text")", 0) == 0) ++messages;
        if (line.rfind(R"({"ev":"replay")", 0) != 0) continue;
        const std::string scene = Unquoted(FieldOf(line, "scene"));
        if (FieldOf(line, "end") == "false") {
            began.push_back(scene);
            playing = scene;
            messages = 0;
        } else {
            EXPECT_EQ(scene, playing) << line;
            EXPECT_GT(messages, 0) << scene << " showed its messages";
            playing.clear();
        }
    }
    EXPECT_EQ(began, expectedScenes) << extras.trace;
    EXPECT_TRUE(playing.empty()) << playing << " never ended";

    // Every picture came full screen: it differs from the album page in most of the
    // screen, and from every other picture shown (each is a picture of its own).
    ASSERT_GE(shown.size(), 4u);
    std::vector<lib::Ref<DxDraw::DxSurface32>> shots;
    for (const Shown& one : shown) shots.push_back(e2e::Screenshot(dir / (one.flag + "_" + std::to_string(one.picture) + ".png")));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i].flag + " picture " + std::to_string(shown[i].picture));
        auto& picture = shots[i];
        ASSERT_TRUE(picture);
        size_t page = 0;
        for (size_t p = 0; p < album.pages.size(); ++p)
            for (const Entry& entry : album.pages[p])
                if (entry.flag == shown[i].flag) page = p;
        auto pageShot = e2e::Screenshot(dir / ("album_page" + std::to_string(page) + ".png"));
        ASSERT_TRUE(pageShot);
        EXPECT_GT(e2e::DifferentPixels(*picture, *pageShot), 800 * 600 / 3) << "shown over the whole screen";
        for (size_t j = 0; j < i; ++j) {
            if (!shots[j]) continue;
            EXPECT_GT(e2e::DifferentPixels(*picture, *shots[j]), 0)
                << "the same screen as " << shown[j].flag << " picture " << shown[j].picture;
        }
    }
    if (!HasFailure()) fs::remove_all(dir);   // kept for a look when something failed
}

}  // namespace

// The screens around the demo game's story, played headless by the real program and
// checked from the trace and the screenshots: the logo and the title, the manual leafed
// through, the settings and extras menus left by a right click, the album and the replay
// opened; then the story from "start" (to its END and the ending roll where this build
// plays it that far); then, with the progress the story stored, a scene replayed from the
// replay screen.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Places of the demo game's title menu (TitleMenuPos 520, 300): item i's middle.
std::string ItemClick(int row) { return "click 640 " + std::to_string(300 + 48 * row + 20) + "\n"; }

// A run of the demo game with its trace cut into lines.
struct GameRun : e2e::DemoRun {
    std::vector<std::string> lines;
};

class TitleScreensE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(e2e::kGame / "system.saf")) << "the default build packs the demo game into " << e2e::kGame;
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { if (!HasFailure()) fs::remove_all(m_dir); }

    GameRun Play(const std::string& name, const std::string& input) {
        GameRun run{e2e::PlayDemoGame(m_dir, name, input, m_dir / "user", "", 300), {}};
        std::istringstream trace(run.trace);
        for (std::string line; std::getline(trace, line);) run.lines.push_back(line);
        return run;
    }
    // The input script's line that saves a screenshot as `name` in the test's folder.
    std::string Shot(const std::string& name) const { return "shot " + (m_dir / name).string() + "\n"; }
    // The index of the first line from `from` on holding every one of `parts`, or −1.
    static int Find(const GameRun& run, std::initializer_list<const char*> parts, int from = 0) {
        for (int i = from; i < int(run.lines.size()); ++i) {
            bool all = true;
            for (const char* part : parts) all &= run.lines[i].find(part) != std::string::npos;
            if (all) return i;
        }
        return -1;
    }
    static std::string All(const GameRun& run) { return run.trace + run.err; }
    // A PNG of the screen written by `shot`, with its size from the header.
    void ExpectScreenshot(const std::string& name) {
        std::ifstream png(m_dir / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 24u) << name;
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
        const auto be32 = [&](size_t at) {
            return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                   uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
        };
        EXPECT_EQ(be32(16), 800u) << name;
        EXPECT_EQ(be32(20), 600u) << name;
    }

    const fs::path m_dir = fs::temp_directory_path() / ("tamsel-e2e-title-" + std::to_string(getpid()));
};

TEST_F(TitleScreensE2E, LogoTitleManualMenusAlbumReplayThenTheStoryAndAReplayedScene) {
    // 1. The screens, then quit.
    const std::string screens = "sync\nmove 640 368\nframes 2\n" + Shot("title_lit.png") + ItemClick(0) + "sync\n" +
                                Shot("manual.png") + "click 650 550\nsync\nclick 580 550\nsync\nrclick 400 300\nsync\n" +
                                ItemClick(3) + "sync\nrclick 400 300\nsync\n" + ItemClick(4) + "sync\n" + ItemClick(0) +
                                "sync\n" + Shot("album.png") + "rclick 400 300\nsync\n" + ItemClick(1) + "sync\n" +
                                Shot("replay.png") + "rclick 400 300\nsync\nrclick 400 300\nsync\n" + ItemClick(5) +
                                "frames 40\n";
    const GameRun first = Play("screens", screens);
    ASSERT_EQ(first.exitCode, 0) << All(first);
    EXPECT_GE(Find(first, {R"("ev":"scenario")", R"("mode":0})"}), 0) << All(first);
    const int titleMusic = Find(first, {R"("ev":"music")", R"("name":"TITLE")"});
    const int albumMusic = Find(first, {R"("ev":"music")", R"("name":"ALBUM")"}, titleMusic + 1);
    EXPECT_GE(titleMusic, 0) << All(first);
    EXPECT_GT(albumMusic, titleMusic) << "the album plays its music";
    EXPECT_GT(Find(first, {R"("ev":"music")", R"("name":"TITLE")"}, albumMusic + 1), albumMusic)
        << "the extras menu starts the title music again";
    EXPECT_GE(Find(first, {R"("ev":"title")", R"("result":0})"}), 0) << "quit: " << All(first);
    EXPECT_LT(Find(first, {R"("mode":1})"}), 0) << "no second run after quit";
    EXPECT_LT(Find(first, {R"("ev":"msgbox")"}), 0) << "no picture was missing: " << All(first);
    for (const char* shot : {"title_lit.png", "manual.png", "album.png", "replay.png"}) ExpectScreenshot(shot);

    // 2. The story from "start", skipped with Ctrl held and clicking at every wait above
    // the message window, in turn on the first line of a choice (300, 160) and on the
    // turn screen's middle button (300, 300): climbing the lighthouse at the first choice
    // leads to the ending with the roll.
    std::string story = "sync\n" + ItemClick(1) + "press LCtrl\n";
    for (int i = 0; i < 700; ++i) story += i % 2 == 0 ? "sync\nclick 300 160\n" : "sync\nclick 300 300\n";
    story += "release LCtrl\n";
    const GameRun second = Play("story", story);
    const int started = Find(second, {R"("ev":"title")", R"("result":1})"});
    ASSERT_GE(started, 0) << All(second);
    EXPECT_GT(Find(second, {R"("ev":"text")"}, started), started) << "the story's first message";
    EXPECT_GT(Find(second, {R"("ev":"scene")", R"("name":"SC01")"}, started), started) << "SC01 unlocked";
    const int ending = Find(second, {R"("ev":"ending")"}, started);
    if (ending >= 0) {
        EXPECT_NE(second.lines[ending].find(R"("roll":true)"), std::string::npos) << second.lines[ending];
        EXPECT_GT(Find(second, {R"("mode":1})"}, ending), ending) << "back to the title after the roll";
    } else {
        EXPECT_NE(second.err.find("このコマンドはこのゲームではまだ使えません。"), std::string::npos)
            << "the story stops only at a command this build has no module for: " << All(second);
    }

    // 3. The album with the pictures the story showed (EVA is the first thumbnail), then
    // the replay of SC01 (unlocked by the story), played to its SED, back to the page.
    std::string replay = "sync\n" + ItemClick(4) + "sync\n" + ItemClick(0) + "sync\n" + Shot("album_played.png") +
                         "click 150 180\nsync\n" + Shot("album_view.png") + "rclick 400 300\nsync\nrclick 400 300\nsync\n" +
                         ItemClick(1) + "sync\nclick 150 180\n";
    for (int i = 0; i < 40; ++i) replay += "sync\nclick 400 300\n";
    replay += "sync\nrclick 400 300\nsync\nrclick 400 300\nsync\n" + ItemClick(5) + "frames 40\n";
    const GameRun third = Play("replay", replay);
    ASSERT_EQ(third.exitCode, 0) << All(third);
    ExpectScreenshot("album_played.png");
    if (ending >= 0) ExpectScreenshot("album_view.png");
    const int begins = Find(third, {R"("ev":"replay")", R"("scene":"SC01")", R"("end":false)"});
    ASSERT_GE(begins, 0) << All(third);
    EXPECT_GT(Find(third, {R"("ev":"text")"}, begins), begins) << "the scene's messages";
    const int ends = Find(third, {R"("ev":"replay")", R"("scene":"SC01")", R"("end":true)"}, begins);
    EXPECT_GT(ends, begins) << "SED ended the scene: " << All(third);
    EXPECT_GE(Find(third, {R"("ev":"title")", R"("result":0})"}, ends), 0) << "back on the page, then quit";
}

}  // namespace

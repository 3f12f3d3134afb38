// The screens around the story as a test drives them: the script archive holds small
// one-colour pictures of every screen (each its own colour, so a test can tell which one
// is shown), config.xml places the title menu at (520, 300), and a scripted player clicks,
// moves or looks at the screen — at a given frame, or at the next frame that waits for
// the player, as the input script's `sync` would.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dxdraw/draw_tree.h"
#include "game/system_layout.h"
#include "game/title_screen.h"
#include "scenario_fixture.h"
#include "ui/command_registry.h"

namespace game_test {

// A picture fixture: its size and colour.
struct TestPicture {
    std::string member;   // with the extension
    int width, height;
    Rgba colour;
};

class ScreenTest : public ScenarioTest {
protected:
    static constexpr int kFrameLimit = 20000;   // a screen that never ends fails the test

    // What the player does: press `buttons` at (x, y) for one frame (0: only move there),
    // or look at the screen with `probe`.
    struct PlayerStep {
        int frame = 0;                 // 0: at the next frame that waits for the player
        uint32_t buttons = 0;
        int x = 0, y = 0;
        std::function<void()> probe;
    };

    void SetUp() override {
        ScenarioTest::SetUp();
        s_steps.clear();
        s_frame = 0;
        s_releaseNext = false;
        s_playerWaits = 0;
        s_eachFrame = nullptr;
        s_throwAt = 0;
        lib::Input() = lib::InputState();
        lib::SetFrameStepFunction(&PlayerFrame);
        game::InstallTitleScreens();
        for (const TestPicture& picture : ScreenPictures()) WriteSolidPng(picture);
        WriteConfig(kDefaultScreens);
        game::Archives().script = Archive();
    }
    void TearDown() override {
        ui::Commands().Unregister(ui::kCmdManual);
        s_eachFrame = nullptr;
        s_steps.clear();
        lib::Input() = lib::InputState();
        ScenarioTest::TearDown();
    }

    // The pictures every screen needs; colours: brand grey, title picture dark blue,
    // manual pages 1-4 red, green, blue, yellow, page pictures purple, thumbnails teal.
    static std::vector<TestPicture> ScreenPictures() {
        return {{"brand.png", 800, 600, {128, 128, 128, 255}},
                {"title/title.png", 800, 1184, {0, 0, 64, 255}},
                {"title/rm_base1.png", 800, 600, {255, 0, 0, 255}},
                {"title/rm_base2.png", 800, 600, {0, 255, 0, 255}},
                {"title/rm_base3.png", 800, 600, {0, 0, 255, 255}},
                {"title/rm_base4.png", 800, 600, {255, 255, 0, 255}},
                {"title/rm_parts.png", 106, 162, {200, 200, 200, 255}},
                {"title/cg_p1.png", 800, 600, {128, 0, 128, 255}},
                {"title/cg_p2.png", 800, 600, {128, 0, 129, 255}},
                {"title/cg_thumb1.png", 280, 1155, {0, 128, 128, 255}},
                {"title/s_p1.png", 800, 600, {64, 0, 128, 255}},
                {"title/s_p2.png", 800, 600, {64, 0, 129, 255}},
                {"title/s_thumb1.png", 280, 1155, {0, 128, 64, 255}},
                {"ed01.png", 800, 600, {1, 0, 0, 255}},
                {"ed02.png", 800, 600, {2, 0, 0, 255}},
                {"ed03.png", 800, 600, {3, 0, 0, 255}}};
    }

    // Album and replay of two pages (6 and 4 entries), rows 105 apart, buttons at the bottom.
    static constexpr const char* kDefaultScreens =
        "<cgalbum width=\"140\" height=\"105\" thumbsize=\"140,105\" exit=\"700,540,90,40,0,0,0,50\" "
        "prev=\"500,540,90,40,0,0,0,50\" next=\"600,540,90,40,0,0,0,50\">\n"
        "<page><cg pos=\"10,10\" flag=\"ABC\">ABC1000,ABC1100</cg><cg pos=\"160,10\" flag=\"EVB\">EVB0000</cg>"
        "<cg pos=\"310,10\" flag=\"EVC\">EVC0000</cg><cg pos=\"10,200\" flag=\"EVD\">EVD0000</cg>"
        "<cg pos=\"160,200\" flag=\"EVE\"></cg><cg pos=\"310,200\" flag=\"EVF\">EVF0000</cg></page>\n"
        "<page><cg pos=\"10,10\" flag=\"EVG\">EVG0000</cg><cg pos=\"160,10\" flag=\"EVH\">EVH0000</cg>"
        "<cg pos=\"310,10\" flag=\"EVI\">EVI0000</cg><cg pos=\"10,200\" flag=\"EVJ\">EVJ0000</cg></page>\n"
        "</cgalbum>\n"
        "<sceneplay width=\"140\" height=\"105\" thumbsize=\"140,105\" exit=\"700,540,90,40,0,0,0,50\" "
        "prev=\"500,540,90,40,0,0,0,50\" next=\"600,540,90,40,0,0,0,50\">\n"
        "<page><cg pos=\"10,10\" flag=\"SC01\"></cg><cg pos=\"160,10\" flag=\"SC02\"></cg>"
        "<cg pos=\"310,10\" flag=\"NOPAGE\"></cg><cg pos=\"10,200\" flag=\"MISSING\"></cg></page>\n"
        "</sceneplay>\n";

    // config.xml: the system element (title menu at 520,300, `credits` ending pictures,
    // title music TITLE, album music ALBUM) and `screens`; read as the game main reads it.
    void WriteConfig(const std::string& screens, int credits = 3) {
        WriteText("config.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<config>\n<system>\n"
                                "<name first=\"A\" last=\"B\"/>\n<title menu=\"520,300\"/>\n<ending credit=\"" +
                                    std::to_string(credits) +
                                    "\"/>\n<bgm mode=\"title\" name=\"TITLE\"/>\n<bgm mode=\"cgmode\" name=\"ALBUM\"/>\n"
                                    "</system>\n" + screens + "</config>\n");
        game::ReadSystemLayout(Archive());
    }

    void WriteSolidPng(const TestPicture& picture) {
        testing_dx::PngPicture png;
        png.width = picture.width;
        png.height = picture.height;
        png.colorType = PNG_COLOR_TYPE_RGBA;
        png.pixels.reserve(size_t(picture.width) * picture.height * 4);
        for (int i = 0; i < picture.width * picture.height; ++i)
            png.pixels.insert(png.pixels.end(), {picture.colour.r, picture.colour.g, picture.colour.b, picture.colour.a});
        WriteMember(picture.member, testing_dx::EncodePng(png));
    }

    // The player's steps, in order.
    static void Click(int x, int y) { s_steps.push_back({0, lib::kInputLeftButton, x, y, nullptr}); }
    static void RightClick(int x = 400, int y = 300) { s_steps.push_back({0, lib::kInputRightButton, x, y, nullptr}); }
    static void Move(int x, int y) { s_steps.push_back({0, 0, x, y, nullptr}); }
    static void Look(std::function<void()> probe) { s_steps.push_back({0, 0, -1, -1, std::move(probe)}); }
    static void ClickAtFrame(int frame, int x, int y) { s_steps.push_back({frame, lib::kInputLeftButton, x, y, nullptr}); }
    // The centre of main menu item `row` (or of a sub-menu item at that row).
    static void ClickItem(int row) {
        const DxDraw::RECT place = game::TitleItemRect(row);
        Click(place.left + 100, place.top + 20);
    }

    // The topmost sprite of the screen group, and the colour it shows at (x, y) of its cell.
    DxDraw::DxSprite* TopSprite() const { return dynamic_cast<DxDraw::DxSprite*>(Root()->LastChild()); }
    static uint32_t ColourOf(const DxDraw::DxSprite* sprite) {
        const DxDraw::DxSurface32* surface = sprite != nullptr ? sprite->Surface() : nullptr;
        if (surface == nullptr) return 0xFFFFFFFF;
        const uint8_t* p = surface->PixelAddress(sprite->Cell().left, sprite->Cell().top);
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // The visible sprites of the screen group, bottom first.
    std::vector<DxDraw::DxSprite*> VisibleSprites() const {
        std::vector<DxDraw::DxSprite*> sprites;
        for (DxDraw::ssView* view = Root()->FirstChild(); view != nullptr; view = view->NextSibling()) {
            auto* sprite = dynamic_cast<DxDraw::DxSprite*>(view);
            if (sprite != nullptr && sprite->IsVisible()) sprites.push_back(sprite);
            if (view == Root()->LastChild()) break;
        }
        return sprites;
    }
    // The visible sprite whose position is (x, y), or null.
    DxDraw::DxSprite* SpriteAt(int x, int y) const {
        for (DxDraw::DxSprite* sprite : VisibleSprites())
            if (int(sprite->X()) == x && int(sprite->Y()) == y) return sprite;
        return nullptr;
    }

    // The cell of the visible sprite at (x, y), −1 when there is none.
    int CellTopAt(int x, int y) const {
        DxDraw::DxSprite* sprite = SpriteAt(x, y);
        return sprite != nullptr ? sprite->Cell().top : -1;
    }
    int CellLeftAt(int x, int y) const {
        DxDraw::DxSprite* sprite = SpriteAt(x, y);
        return sprite != nullptr ? sprite->Cell().left : -1;
    }

    static inline std::deque<PlayerStep> s_steps;
    static inline int s_frame = 0;
    static inline int s_playerWaits = 0;
    static inline int s_throwAt = 0;
    static inline int s_throwWith = 0;
    static inline std::function<void()> s_eachFrame;

private:
    static void PlayerFrame() {
        ++s_frame;
        port::WaitNextFrame();
        lib::InputState& input = lib::Input();
        const uint32_t before = input.Held;
        uint32_t held = 0;
        if (s_releaseNext) {
            s_releaseNext = false;
        } else if (!s_steps.empty()) {
            const PlayerStep& step = s_steps.front();
            if (step.frame == s_frame || (step.frame == 0 && lib::WaitingForPlayer())) {
                std::function<void()> probe = step.probe;
                if (step.x >= 0) {
                    input.cursorX = step.x;
                    input.cursorY = step.y;
                }
                held = step.buttons;
                s_releaseNext = held != 0;
                s_steps.pop_front();
                if (probe) probe();
            }
        }
        input.Held = held;
        input.Pressed = held & ~before;
        input.Released = before & ~held;
        if (lib::WaitingForPlayer()) ++s_playerWaits;
        lib::ClearWaitingForPlayer();
        if (s_eachFrame) s_eachFrame();
        if (s_frame == s_throwAt) throw ScriptException{s_throwWith};
        if (s_frame > kFrameLimit || (s_steps.empty() && s_playerWaits > kFrameLimit))
            throw ExceptionHandleT{0, "test", s_frame, nullptr, u"the screen never ended"};
    }

    static inline bool s_releaseNext = false;
};

}  // namespace game_test

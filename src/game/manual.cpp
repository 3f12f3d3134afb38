#include "game/manual.h"

#include <string>

#include "dxdraw/draw_tree.h"
#include "game/game_archives.h"
#include "game/hover_tracker.h"
#include "game/scene.h"
#include "game/screen_sprite.h"
#include "lib/frame_input.h"
#include "ui/command_registry.h"
#include "ui/menu_model.h"

namespace game {
namespace {

// The buttons of "title/rm_parts": where they stand and their two looks (50 × 50).
struct ManualButton {
    int x, y;
    int normalX, normalY;
    int litX, litY;
};
enum ManualButtonIndex : int { kPreviousPage = 0, kNextPage = 1, kCloseManual = 2, kManualButtonCount = 3 };
constexpr ManualButton kManualButtons[kManualButtonCount] = {
    {561, 533, 0, 56, 56, 56},
    {635, 533, 0, 0, 56, 0},
    {709, 533, 0, 112, 56, 112},
};
constexpr int kButtonSide = 50;
// The buttons react inside 48 × 48 of their 50 × 50 looks.
constexpr int kButtonReach = 48;

std::u16string ManualPageName(int page) {
    return u"title/rm_base" + std::u16string(1, static_cast<char16_t>(u'1' + page));
}

DxDraw::SPRITECELL ButtonCell(const ManualButton& button, bool lit) {
    return lit ? PictureCell(button.litX, button.litY, kButtonSide, kButtonSide)
               : PictureCell(button.normalX, button.normalY, kButtonSide, kButtonSide);
}

// The menu item stays greyed while the viewer is open, so the command cannot open a
// second viewer over the first; it gets back the state it had.
class ManualItemGreyed {
public:
    ManualItemGreyed() : m_bWasGrayed(ui::Menu().IsGrayed(ui::kCmdManual)) { ui::Menu().Enable(ui::kCmdManual, false); }
    ~ManualItemGreyed() { ui::Menu().Enable(ui::kCmdManual, !m_bWasGrayed); }
    ManualItemGreyed(const ManualItemGreyed&) = delete;
    ManualItemGreyed& operator=(const ManualItemGreyed&) = delete;

private:
    bool m_bWasGrayed;
};

// The viewer's pictures are declared before its sprites, so the sprites go first.
class ManualViewer {
public:
    ManualViewer() : m_parts(LoadScreenPicture(u"title/rm_parts")) {
        m_pPage = m_sprites.Add(nullptr, nullptr, DxDraw::BLT_COPY, 0, 0, 0);
        for (const ManualButton& button : kManualButtons) {
            const DxDraw::SPRITECELL cell = ButtonCell(button, false);
            m_sprites.Add(m_parts.get(), &cell, kCellBlend, 0, button.x, button.y);
            m_rects.push_back(DxDraw::RECT{button.x, button.y, button.x + kButtonReach, button.y + kButtonReach});
        }
    }

    void ShowPage(int page) {
        ScreenPicture picture = LoadScreenPicture(ManualPageName(page));
        m_pPage->SetSurface(picture.get());
        m_pPage->SetCell(nullptr);
        m_page = std::move(picture);
    }

    // Frames until a button is clicked (its index) or the right button is (−1), each
    // click taken once it is released.
    int ChooseButton() {
        HoverTracker hover;
        PlayerFrames frames;
        for (;;) {
            frames.Next();
            const int hovered = hover.TrackHover(m_rects.data(), kManualButtonCount, lib::Input().cursorX,
                                                 lib::Input().cursorY, nullptr);
            if (hover.Changed()) Highlight(hover.PreviousHovered(), hovered);
            if (LeftPressed() && hovered >= 0) {
                WaitMouseReleased();
                return hovered;
            }
            if (RightPressed()) {
                WaitMouseReleased();
                return -1;
            }
        }
    }

private:
    void Highlight(int left, int entered) {
        if (left >= 0) SetButtonLook(left, false);
        if (entered >= 0) SetButtonLook(entered, true);
    }
    void SetButtonLook(int index, bool lit) {
        const DxDraw::SPRITECELL cell = ButtonCell(kManualButtons[index], lit);
        m_sprites[1 + index]->SetCell(&cell);
    }

    ScreenPicture m_parts;
    ScreenPicture m_page;
    ScreenSprites m_sprites;
    DxDraw::DxSprite* m_pPage = nullptr;
    std::vector<DxDraw::RECT> m_rects;
};

}  // namespace

int NextManualPage(int page, bool forward) {
    if (forward) return page < kManualPageCount - 1 ? page + 1 : 0;
    return page > 0 ? page - 1 : kManualPageCount - 1;
}

void ShowManual() {
    // The menu command can come before the game's archives are open or after they are
    // closed (a box at start, the driver dialog): there is no manual to show then.
    if (Archives().script == nullptr || SceneParent() == nullptr) return;
    ManualItemGreyed greyed;
    ManualViewer viewer;
    int page = 0;
    viewer.ShowPage(page);
    for (;;) {
        const int button = viewer.ChooseButton();
        if (button != kPreviousPage && button != kNextPage) return;
        page = NextManualPage(page, button == kNextPage);
        viewer.ShowPage(page);
    }
}

void RegisterManualCommand() {
    ui::Commands().Register(ui::kCmdManual, [](int) { ShowManual(); });
}

}  // namespace game

/*
 * Builds the message window from a tinted, see-through panel, a text view over it and a column of
 * button sprites, and gives the scene a handle to it. InstallMessageWindow registers the factory
 * that makes the window; it starts hidden on the layer it is given. Opening and closing run an
 * action to its end, and the action's procedure shows or hides the window. The free functions at
 * the end reach the window through the scene's handle and do nothing while there is none.
 */
#include "game/message_window.h"

#include "game/act_run.h"
#include "game/interface_resources.h"
#include "game/scene.h"
#include "port/port.h"

namespace TextScript {
namespace {

constexpr int kOpaque = 255;
// The panel's level until ApplyBaseColor replaces it with the one from the settings.
constexpr int kBackgroundLevel = 128;

// The panel's part of the system picture.
constexpr DxDraw::RECT kPanelSource{0, 40, 800, 240};

// Button i: the cell (752, 288 + 24 i)–(800, 312 + 24 i), at (752, 40 + 24 i) in the window.
constexpr int kButtonX = 752, kButtonWidth = 48, kButtonHeight = 24;
constexpr int kButtonCellTop = 288, kButtonTop = 40;

DxDraw::BLTPARAMS OpacityParams(uint32_t flags, int level) {
    DxDraw::BLTPARAMS params{};
    params.flags = flags;
    params.level = static_cast<int16_t>(level);
    return params;
}

// Cells lie one below the other in the system picture: index 2 gives a top of 288 + 24 × 2 = 336
// and the cell (752, 336)–(800, 360).
DxDraw::SPRITECELL ButtonCell(int index) {
    const int top = kButtonCellTop + kButtonHeight * index;
    return DxDraw::SPRITECELL{kButtonWidth, kButtonHeight, 0, 0, kButtonX, top, kButtonX + kButtonWidth,
                              top + kButtonHeight, 0};
}

// The effect actions: with effect mode 0 they do their work as they are attached.
int OpenWindowProc(ACT* act, int event, ACT*, int*) {
    if (event != ACT_ATTACHED) return 0;
    // OpenWindow and CloseWindow pass `this` as a DxMessWindow, so the data must be cast back to
    // that same type, even for a MessageWindow.
    auto* window = static_cast<DxMessWindow*>(act->data);
    if (!window->IsShown() && window->EffectMode == 0) {
        window->Show();
        window->TextView().ShowView();
    }
    // Set whether or not the window was shown, so RunActToEnd does not wait for a window that was
    // already open.
    act->state = ACT_FINISHED;
    return 0;
}

int CloseWindowProc(ACT* act, int event, ACT*, int*) {
    if (event != ACT_ATTACHED) return 0;
    auto* window = static_cast<DxMessWindow*>(act->data);
    // Hides the window alone; opening also calls ShowView on the text view.
    if (window->IsShown() && window->EffectMode == 0) window->Hide();
    act->state = ACT_FINISHED;
    return 0;
}

}  // namespace

// The margins are taken off the text view, not the panel: 800 × 200 with 8, 24, 44 and 16 leaves
// 768 × 140 for text. The panel is added before the text view, and both are handed to AddChild and
// not deleted here.
DxMessWindow::DxMessWindow(int width, int height, int left, int right, int top, int bottom, bool antiAliased) {
    m_pBackground = new DxDraw::DxSurfaceSprite32(width, height);
    m_pBackground->Fill(nullptr, 0x000000, kOpaque);
    m_pBackground->SetParams(OpacityParams(DxDraw::BLT_OPACITY, kBackgroundLevel));
    AddChild(m_pBackground);
    m_pTextView = new DxMessView2(width - left - right, height - top - bottom);
    m_pTextView->SetPosition(left, top);
    m_pTextView->SetCursor(0, 0);
    if (antiAliased) m_pTextView->SetTextFlags(m_pTextView->GetTextFlags() | DxDraw::TEXT_ANTIALIAS);
    // Typing changes a glyph's worth of the text a frame over a panel and a picture that
    // stay as they are: the screen repaints it from what it kept under the text.
    m_pTextView->KeepWhatLiesUnder();
    AddChild(m_pTextView);
}

ACT* DxMessWindow::OpenWindow() { return MakeACT(&OpenWindowProc, this); }
ACT* DxMessWindow::CloseWindow() { return MakeACT(&CloseWindowProc, this); }

// The first three bytes of baseColor are red, green and blue for the mask, and the fourth is the
// panel's level. For 32, 64, 128, 200 the mask is 0xFF204080 and the level 200.
void DxMessWindow::ApplyBaseColor(const game::Settings& settings) {
    const uint8_t* rgba = settings.baseColor;
    // Starts again from opaque black, so a second call does not draw over the colour of the first.
    // Without a system picture this black is the whole panel.
    m_pBackground->Fill(nullptr, 0x000000, kOpaque);
    if (DxDraw::DxSurface32* system = game::SystemPicture()) {
        DxDraw::BLTPARAMS mask{};
        mask.flags = DxDraw::BLT_COLORMASK;
        mask.colorMask = 0xFF000000u | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
        m_pBackground->Blt(0, 0, system, &kPanelSource, nullptr, &mask);
    }
    m_pBackground->SetParams(OpacityParams(DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA, rgba[3]));
    m_pBackground->Invalidate(DxDraw::kDirtyContent);
}

MessageWindow::MessageWindow(int width, int height, int left, int right, int top, int bottom, bool antiAliased)
    : DxMessWindow(width, height, left, right, top, bottom, antiAliased) {
    for (int i = 0; i < kMessageButtonCount; ++i) {
        const DxDraw::SPRITECELL cell = ButtonCell(i);
        auto* button = new DxDraw::DxSprite(game::SystemPicture(), &cell, 0);
        button->SetPosition(kButtonX, kButtonTop + kButtonHeight * i);
        button->SetParams(OpacityParams(DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA, kButtonDim));
        AddChild(button);
        m_buttons[i] = button;
        // Sprites are placed relative to the window, but the rectangles are in screen coordinates,
        // so the window's top is added here. Button 2 stands at 88 in the window and at
        // kMessageWindowY + 88 on the screen. No such step is needed for x, as the window stands
        // at 0; moving the window elsewhere would part the rectangles from the sprites.
        const int screenTop = game::kMessageWindowY + kButtonTop + kButtonHeight * i;
        m_buttonRects[i] = DxDraw::RECT{kButtonX, screenTop, kButtonX + kButtonWidth, screenTop + kButtonHeight};
    }
}

// Changes the level in a copy of the current parameters, so the blend flags set at construction
// stay. `index` must be below kMessageButtonCount.
void MessageWindow::SetButtonLevel(int index, int level) {
    DxDraw::BLTPARAMS params = m_buttons[index]->Params();
    params.level = static_cast<int16_t>(level);
    m_buttons[index]->SetParams(params);
}

}  // namespace TextScript

namespace game {
namespace {

constexpr int kWindowWidth = 800, kWindowHeight = 200;
// The height left for text is 200 − 44 − 16 = 140, which is 4 × (32 + 3): four lines of the font
// with its spacing.
constexpr int kMarginLeft = 8, kMarginRight = 24, kMarginTop = 44, kMarginBottom = 16;
constexpr int kFontHeight = 32, kLineSpacing = 3;

// The scene's handle on the window; the window itself is a view of layer 23.
class SceneWindow : public SceneMessageWindow {
public:
    explicit SceneWindow(TextScript::MessageWindow* window) : m_pWindow(window) {}
    // The window goes with the handle, so a pointer taken from Window() must not be kept beyond
    // it.
    ~SceneWindow() override { m_pWindow->Destroy(); }
    void Hide() override { m_pWindow->Hide(); }
    void CloseAtOnce() override { RunActToEnd(m_pWindow->CloseWindow(), ActWait::Timed); }
    TextScript::MessageWindow* Window() const { return m_pWindow; }

private:
    TextScript::MessageWindow* m_pWindow;
};

std::unique_ptr<SceneMessageWindow> MakeGameMessageWindow(DxDraw::DxDrawGroup& layer) {
    auto* window = new TextScript::MessageWindow(kWindowWidth, kWindowHeight, kMarginLeft, kMarginRight,
                                                 kMarginTop, kMarginBottom, true);
    window->SetPosition(0, kMessageWindowY);
    TextScript::DxMessView2& view = window->TextView();
    view.SetTextFont(kFontHeight, kLineSpacing, Config().settings.fontName);
    // Added to the flags already there, because the constructor has set antialiasing among them.
    view.SetTextFlags(view.GetTextFlags() | DxDraw::TEXT_PROPORTIONAL);
    window->Hide();
    window->DelayBase = kMessageDelayBase;
    layer.AddChild(window);
    window->ApplyBaseColor(Config().settings);
    return std::make_unique<SceneWindow>(window);
}

}  // namespace

void InstallMessageWindow() { SetMessageWindowFactory(&MakeGameMessageWindow); }

TextScript::MessageWindow* GameMessageWindow() {
    // The cast is unchecked and holds only while the scene's window comes from
    // MakeGameMessageWindow.
    auto* scene = static_cast<SceneWindow*>(MessageWindow());
    return scene != nullptr ? scene->Window() : nullptr;
}

// Shows the window directly, without an action and whatever the effect mode is.
void ShowMessageWindow() {
    if (TextScript::MessageWindow* window = GameMessageWindow()) {
        window->Show();
        window->TextView().ShowView();
    }
}

void SetMessageButtonLevel(TextScript::MessageButton button, int level) {
    if (TextScript::MessageWindow* window = GameMessageWindow()) window->SetButtonLevel(button, level);
}

void OpenMessageWindow() {
    TextScript::MessageWindow* window = GameMessageWindow();
    // A window already shown needs no action, so the call returns without running any frames.
    if (window != nullptr && !window->IsShown()) RunActToEnd(window->OpenWindow(), ActWait::Timed);
}

void PrepareMessageWindowFont() { (void)port::FindFont(Config().settings.fontName); }

void CloseMessageWindow() {
    TextScript::MessageWindow* window = GameMessageWindow();
    if (window != nullptr && window->IsShown()) RunActToEnd(window->CloseWindow(), ActWait::Timed);
}

}  // namespace game

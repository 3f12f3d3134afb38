// game/message_window.h — the message window: a half-transparent tinted panel, the text
// view at its margins and the column of five buttons (back log, skip, auto, save, load).
//
// DxMessWindow is the panel and the text view; MessageWindow adds the buttons, each a
// 48 × 24 cell of the system picture, dim at level 128 and lit at 255.  The game makes
// one window per outermost scenario run in scene layer 23 (InstallMessageWindow hands the
// scene its factory) and the commands reach it through GameMessageWindow().  The open and
// close effects are timed actions; with effect mode 0, the only one the game uses, they
// show or hide the window as they start and end at once.  Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "dxdraw/draw_tree.h"
#include "game/settings.h"
#include "game/text_view.h"
#include "lib/act.h"

namespace TextScript {

class DxMessWindow : public DxDraw::DxDrawGroup {
public:
    // A window of width × height: the background (black, opaque, shown at opacity 128)
    // and the text view inside the margins, at (left, top).  `antiAliased` adds the text
    // flag of anti-aliased glyphs.
    DxMessWindow(int width, int height, int left, int right, int top, int bottom, bool antiAliased);

    bool IsShown() const { return IsVisible(); }
    // The effects as actions, made and not attached (game/act_run.h runs them).
    ACT* OpenWindow();
    ACT* CloseWindow();
    // The panel tinted with the colour of `BaseColor` and shown at its alpha: the region
    // (0, 40)–(800, 240) of the system picture masked by the colour.
    void ApplyBaseColor(const game::Settings& settings);

    DxMessView2& TextView() { return *m_pTextView; }
    DxDraw::DxSurfaceSprite32& Background() { return *m_pBackground; }

    int EffectMode = 0;       // 0: shown and hidden at once
    int DelayBase = 0;        // ms; the character delay is DelayBase × speed percent / 100

private:
    DxDraw::DxSurfaceSprite32* m_pBackground;   // children of the window: it deletes them
    DxMessView2* m_pTextView;
};

enum MessageButton : int {
    kButtonBacklog = 0,
    kButtonSkip = 1,
    kButtonAuto = 2,
    kButtonSave = 3,
    kButtonLoad = 4,
};
inline constexpr int kMessageButtonCount = 5;
inline constexpr int kButtonDim = 128;
inline constexpr int kButtonLit = 255;

class MessageWindow : public DxMessWindow {
public:
    // The window of DxMessWindow with the buttons along its right edge.  The window is
    // expected at (0, 400): the buttons' screen rectangles are fixed for that place.
    MessageWindow(int width, int height, int left, int right, int top, int bottom, bool antiAliased);

    DxDraw::DxSprite& Button(int index) { return *m_buttons[index]; }
    const DxDraw::RECT& ButtonRect(int index) const { return m_buttonRects[index]; }
    // The button's opacity (kButtonDim, kButtonLit), invalidated.
    void SetButtonLevel(int index, int level);
    int ButtonLevel(int index) const { return m_buttons[index]->Params().level; }

private:
    std::array<DxDraw::DxSprite*, kMessageButtonCount> m_buttons{};
    std::array<DxDraw::RECT, kMessageButtonCount> m_buttonRects{};
};

}  // namespace TextScript

namespace game {

// The game's window: 800 × 200 at (0, 400), margins 8, 24, 44, 16 (a text area of
// 768 × 140 at (8, 444) on the screen), font 32 with line spacing 3.
inline constexpr int kMessageWindowY = 400;
inline constexpr int kMessageDelayBase = 10;

// Hands the scene the factory of the game's message window.
void InstallMessageWindow();
// The window of the scenario run in progress, or null.
TextScript::MessageWindow* GameMessageWindow();
// Shows the window and its text view; nothing without a window.
void ShowMessageWindow();
// Sets one button's level; nothing without a window.
void SetMessageButtonLevel(TextScript::MessageButton button, int level);
// Runs the window's open effect to its end unless it is shown.
void OpenMessageWindow();
// Runs the window's close effect to its end if it is shown.
void CloseMessageWindow();
// Looks up the face the window's text will use (the configured font), so that the
// lookup (the first one loads the whole font configuration, milliseconds) is done when
// this is called rather than when the scene is built: the title calls it while it waits
// for the player, so the click on start goes straight into the story.
void PrepareMessageWindowFont();

}  // namespace game

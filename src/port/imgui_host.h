// port/imgui_host.h — the Dear ImGui host of the SDL backend, for the menu bar and the
// dialogs (src/ui/).  The backend owns the ImGui context, feeds it the window's events,
// loads a Japanese font from the fonts service (a Gothic face, 16 px times the interface
// scale, the Japanese glyph ranges) and renders ImGui's draw lists over the game picture in every Present.  The
// headless backend has no ImGui context; there the hook is never called.
//
// This header itself includes no ImGui, so the layers above may hold the hook's state
// without seeing ImGui; only src/ui/ calls ImGui inside the hook.
#pragma once

namespace port::imgui_host {

// Called once per presented frame between ImGui::NewFrame and ImGui::Render, on the main
// thread; draw the menu bar and the open dialogs here.  Null removes the hook, and without
// a hook no ImGui frame runs at all.
using FrameHook = void (*)(void* user);
void SetFrameHook(FrameHook hook, void* user);

// Reserves `pixels` above the game area in window mode (a menu bar): the window grows by
// that much, the game picture keeps its size below it, and cursor positions stay in game
// coordinates.  In full screen nothing is reserved and the bar is drawn over the picture.
void ReserveBarHeight(int pixels);
int BarHeight();
// The height ImGui gives a main menu bar in the menus' font, known before the window's
// first frame: reserved before the window opens, the window opens at its final size
// instead of growing when the bar is first drawn.
int MenuBarHeight();
// The whole multiple of their design sizes the menus and dialogs are drawn at: the
// display's density over the usual 96 dots per inch (twice on a display scaled for twice
// the density), 1 before a window opens and headless.  Views scale their own lengths
// (edit widths, columns, slider sizes) by it.
int InterfaceScale();
// True when the cursor is in the window, over the space reserved for the bar (window
// mode only).  A cursor outside the window is not over the bar, whatever the raw input
// reports for it.
bool CursorOverBar();
// True when mouse or keyboard events reached ImGui since the last call; clears the mark.
bool TakeNewInput();

// True when a window hosting ImGui is open (the SDL backend); its context is made at the
// window's first frame.
bool Available();

// True while ImGui wants the mouse or the keyboard (a popup under the cursor, a text
// field with the focus); the raw input then reads those devices as idle so a click on a
// menu does not also reach the game.
bool WantsMouse();
bool WantsKeyboard();

// The fixed-pitch Japanese face ("ＭＳ ゴシック", the menus' size) for lists whose columns must line
// up: an ImFont*, null without an ImGui context.  The face is loaded by the first call
// made outside an ImGui frame (a view asks for it when it is made, before it draws);
// until then, and inside a frame, the answer is null and views keep the default face.
// Where no other face is installed the menus' font is the answer.
void* FixedPitchFont();

// Pictures a view shows with ImGui::Image: the handle is the ImTextureID.  Null without
// an ImGui context (headless) or when the renderer refuses; the other calls accept null.
void* CreateTexture(int width, int height);
// Replaces the whole picture: rows top-down, `pitch` bytes apart, 4 bytes a pixel in the
// order red, green, blue, alpha.
void UpdateTexture(void* texture, const void* pixels, int pitch);
void DestroyTexture(void* texture);

}  // namespace port::imgui_host

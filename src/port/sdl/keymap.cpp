// port/sdl/keymap.cpp — SDL scancodes (physical keys) to DirectInput scan codes.  Every
// key the game's key table reads is here (arrows, Enter, Escape, both Ctrl keys, F12, the
// keypad digits and Enter), with the letters, digits, F1–F12 and the rest of a Japanese
// 106/109 keyboard, so the same physical key gives the same code as on the original.
#include "port/input_keys.h"
#include "port/sdl/sdl_backend.h"

namespace port::internal {
namespace {

// Rows pair a key's position on the board, not the character it types, with its code, so a change
// of keyboard layout leaves the result alone. The digits 1 to 9 and F1 to F9 are written as
// offsets from dik::k1 and dik::kF1, which holds because DirectInput numbers each of those runs
// consecutively: SDL_SCANCODE_5 gives dik::k1 + 4. F11 and F12 need constants of their own, since
// their codes do not follow F10's. SDL_SCANCODE_LANG3 and SDL_SCANCODE_INTERNATIONAL2 both give
// dik::kKana, so a search from the DirectInput side can meet two rows for one code. A scancode
// without a row, such as SDL_SCANCODE_F13, has no code here.
constexpr KeyMapping kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, dik::kEscape},
    {SDL_SCANCODE_1, dik::k1}, {SDL_SCANCODE_2, dik::k1 + 1}, {SDL_SCANCODE_3, dik::k1 + 2},
    {SDL_SCANCODE_4, dik::k1 + 3}, {SDL_SCANCODE_5, dik::k1 + 4}, {SDL_SCANCODE_6, dik::k1 + 5},
    {SDL_SCANCODE_7, dik::k1 + 6}, {SDL_SCANCODE_8, dik::k1 + 7}, {SDL_SCANCODE_9, dik::k1 + 8},
    {SDL_SCANCODE_0, dik::k0},
    {SDL_SCANCODE_MINUS, dik::kMinus}, {SDL_SCANCODE_EQUALS, dik::kEquals},
    {SDL_SCANCODE_BACKSPACE, dik::kBack}, {SDL_SCANCODE_TAB, dik::kTab},
    {SDL_SCANCODE_Q, dik::kQ}, {SDL_SCANCODE_W, dik::kW}, {SDL_SCANCODE_E, dik::kE},
    {SDL_SCANCODE_R, dik::kR}, {SDL_SCANCODE_T, dik::kT}, {SDL_SCANCODE_Y, dik::kY},
    {SDL_SCANCODE_U, dik::kU}, {SDL_SCANCODE_I, dik::kI}, {SDL_SCANCODE_O, dik::kO},
    {SDL_SCANCODE_P, dik::kP},
    {SDL_SCANCODE_LEFTBRACKET, dik::kLBracket}, {SDL_SCANCODE_RIGHTBRACKET, dik::kRBracket},
    {SDL_SCANCODE_RETURN, dik::kReturn}, {SDL_SCANCODE_LCTRL, dik::kLControl},
    {SDL_SCANCODE_A, dik::kA}, {SDL_SCANCODE_S, dik::kS}, {SDL_SCANCODE_D, dik::kD},
    {SDL_SCANCODE_F, dik::kF}, {SDL_SCANCODE_G, dik::kG}, {SDL_SCANCODE_H, dik::kH},
    {SDL_SCANCODE_J, dik::kJ}, {SDL_SCANCODE_K, dik::kK}, {SDL_SCANCODE_L, dik::kL},
    {SDL_SCANCODE_SEMICOLON, dik::kSemicolon}, {SDL_SCANCODE_APOSTROPHE, dik::kApostrophe},
    {SDL_SCANCODE_GRAVE, dik::kGrave}, {SDL_SCANCODE_LSHIFT, dik::kLShift},
    {SDL_SCANCODE_BACKSLASH, dik::kBackslash},
    {SDL_SCANCODE_Z, dik::kZ}, {SDL_SCANCODE_X, dik::kX}, {SDL_SCANCODE_C, dik::kC},
    {SDL_SCANCODE_V, dik::kV}, {SDL_SCANCODE_B, dik::kB}, {SDL_SCANCODE_N, dik::kN},
    {SDL_SCANCODE_M, dik::kM},
    {SDL_SCANCODE_COMMA, dik::kComma}, {SDL_SCANCODE_PERIOD, dik::kPeriod},
    {SDL_SCANCODE_SLASH, dik::kSlash}, {SDL_SCANCODE_RSHIFT, dik::kRShift},
    {SDL_SCANCODE_KP_MULTIPLY, dik::kMultiply}, {SDL_SCANCODE_LALT, dik::kLMenu},
    {SDL_SCANCODE_SPACE, dik::kSpace}, {SDL_SCANCODE_CAPSLOCK, dik::kCapital},
    {SDL_SCANCODE_F1, dik::kF1}, {SDL_SCANCODE_F2, dik::kF1 + 1}, {SDL_SCANCODE_F3, dik::kF1 + 2},
    {SDL_SCANCODE_F4, dik::kF1 + 3}, {SDL_SCANCODE_F5, dik::kF1 + 4}, {SDL_SCANCODE_F6, dik::kF1 + 5},
    {SDL_SCANCODE_F7, dik::kF1 + 6}, {SDL_SCANCODE_F8, dik::kF1 + 7}, {SDL_SCANCODE_F9, dik::kF1 + 8},
    {SDL_SCANCODE_F10, dik::kF10}, {SDL_SCANCODE_F11, dik::kF11}, {SDL_SCANCODE_F12, dik::kF12},
    {SDL_SCANCODE_NUMLOCKCLEAR, dik::kNumLock}, {SDL_SCANCODE_SCROLLLOCK, dik::kScroll},
    {SDL_SCANCODE_KP_7, dik::kNumpad7}, {SDL_SCANCODE_KP_8, dik::kNumpad8},
    {SDL_SCANCODE_KP_9, dik::kNumpad9}, {SDL_SCANCODE_KP_MINUS, dik::kSubtract},
    {SDL_SCANCODE_KP_4, dik::kNumpad4}, {SDL_SCANCODE_KP_5, dik::kNumpad5},
    {SDL_SCANCODE_KP_6, dik::kNumpad6}, {SDL_SCANCODE_KP_PLUS, dik::kAdd},
    {SDL_SCANCODE_KP_1, dik::kNumpad1}, {SDL_SCANCODE_KP_2, dik::kNumpad2},
    {SDL_SCANCODE_KP_3, dik::kNumpad3}, {SDL_SCANCODE_KP_0, dik::kNumpad0},
    {SDL_SCANCODE_KP_PERIOD, dik::kDecimal},
    {SDL_SCANCODE_INTERNATIONAL1, dik::kRo},
    {SDL_SCANCODE_LANG3, dik::kKana}, {SDL_SCANCODE_INTERNATIONAL2, dik::kKana},
    {SDL_SCANCODE_INTERNATIONAL4, dik::kConvert}, {SDL_SCANCODE_INTERNATIONAL5, dik::kNoConvert},
    {SDL_SCANCODE_INTERNATIONAL3, dik::kYen},
    {SDL_SCANCODE_KP_ENTER, dik::kNumpadEnter}, {SDL_SCANCODE_RCTRL, dik::kRControl},
    {SDL_SCANCODE_KP_DIVIDE, dik::kDivide}, {SDL_SCANCODE_PRINTSCREEN, dik::kSysRq},
    {SDL_SCANCODE_RALT, dik::kRMenu}, {SDL_SCANCODE_PAUSE, dik::kPause},
    {SDL_SCANCODE_HOME, dik::kHome}, {SDL_SCANCODE_UP, dik::kUp}, {SDL_SCANCODE_PAGEUP, dik::kPrior},
    {SDL_SCANCODE_LEFT, dik::kLeft}, {SDL_SCANCODE_RIGHT, dik::kRight}, {SDL_SCANCODE_END, dik::kEnd},
    {SDL_SCANCODE_DOWN, dik::kDown}, {SDL_SCANCODE_PAGEDOWN, dik::kNext},
    {SDL_SCANCODE_INSERT, dik::kInsert}, {SDL_SCANCODE_DELETE, dik::kDelete},
    {SDL_SCANCODE_LGUI, dik::kLWin}, {SDL_SCANCODE_RGUI, dik::kRWin},
    {SDL_SCANCODE_APPLICATION, dik::kApps},
};

}  // namespace

// Hands out the table above, which is private to this unit, as a pointer and a row count. `count`
// is written unconditionally, so it must point to a valid size_t. The count comes from the array's
// own size, so a row added or removed needs no second edit; the division works only while kKeyMap
// is visible as an array, not through a pointer to it.
const KeyMapping* KeyMappings(size_t* count) {
    *count = sizeof kKeyMap / sizeof kKeyMap[0];
    // The array decays to a pointer to its first row and there is no end marker, so *count is the
    // caller's only bound: valid indices run from 0 to *count - 1. The table has static storage,
    // so the pointer stays good for the whole run and must not be freed.
    return kKeyMap;
}

}  // namespace port::internal

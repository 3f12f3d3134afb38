// port/input_keys.h — the DirectInput scan codes that index RawInput::keys.  The SDL
// backend maps the physical keys to these codes; the input script names them; the game's
// key table reads them.
#pragma once

namespace port::dik {

inline constexpr int kEscape = 0x01;
inline constexpr int k1 = 0x02;            // 1 … 9 are 0x02 … 0x0A, 0 is 0x0B
inline constexpr int k0 = 0x0B;
inline constexpr int kMinus = 0x0C;
inline constexpr int kEquals = 0x0D;
inline constexpr int kBack = 0x0E;
inline constexpr int kTab = 0x0F;
inline constexpr int kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13, kT = 0x14, kY = 0x15,
                     kU = 0x16, kI = 0x17, kO = 0x18, kP = 0x19;
inline constexpr int kLBracket = 0x1A;
inline constexpr int kRBracket = 0x1B;
inline constexpr int kReturn = 0x1C;
inline constexpr int kLControl = 0x1D;
inline constexpr int kA = 0x1E, kS = 0x1F, kD = 0x20, kF = 0x21, kG = 0x22, kH = 0x23,
                     kJ = 0x24, kK = 0x25, kL = 0x26;
inline constexpr int kSemicolon = 0x27;
inline constexpr int kApostrophe = 0x28;
inline constexpr int kGrave = 0x29;
inline constexpr int kLShift = 0x2A;
inline constexpr int kBackslash = 0x2B;
inline constexpr int kZ = 0x2C, kX = 0x2D, kC = 0x2E, kV = 0x2F, kB = 0x30, kN = 0x31,
                     kM = 0x32;
inline constexpr int kComma = 0x33;
inline constexpr int kPeriod = 0x34;
inline constexpr int kSlash = 0x35;
inline constexpr int kRShift = 0x36;
inline constexpr int kMultiply = 0x37;     // keypad *
inline constexpr int kLMenu = 0x38;        // left Alt
inline constexpr int kSpace = 0x39;
inline constexpr int kCapital = 0x3A;
inline constexpr int kF1 = 0x3B;           // F1 … F10 are 0x3B … 0x44
inline constexpr int kF10 = 0x44;
inline constexpr int kNumLock = 0x45;
inline constexpr int kScroll = 0x46;
inline constexpr int kNumpad7 = 0x47, kNumpad8 = 0x48, kNumpad9 = 0x49;
inline constexpr int kSubtract = 0x4A;     // keypad -
inline constexpr int kNumpad4 = 0x4B, kNumpad5 = 0x4C, kNumpad6 = 0x4D;
inline constexpr int kAdd = 0x4E;          // keypad +
inline constexpr int kNumpad1 = 0x4F, kNumpad2 = 0x50, kNumpad3 = 0x51;
inline constexpr int kNumpad0 = 0x52;
inline constexpr int kDecimal = 0x53;      // keypad .
inline constexpr int kF11 = 0x57;
inline constexpr int kF12 = 0x58;
inline constexpr int kKana = 0x70;
inline constexpr int kRo = 0x73;          // ろ (\ _) on a Japanese keyboard
inline constexpr int kConvert = 0x79;
inline constexpr int kNoConvert = 0x7B;
inline constexpr int kYen = 0x7D;
inline constexpr int kNumpadEnter = 0x9C;
inline constexpr int kRControl = 0x9D;
inline constexpr int kDivide = 0xB5;       // keypad /
inline constexpr int kSysRq = 0xB7;
inline constexpr int kRMenu = 0xB8;        // right Alt
inline constexpr int kPause = 0xC5;
inline constexpr int kHome = 0xC7;
inline constexpr int kUp = 0xC8;
inline constexpr int kPrior = 0xC9;        // Page Up
inline constexpr int kLeft = 0xCB;
inline constexpr int kRight = 0xCD;
inline constexpr int kEnd = 0xCF;
inline constexpr int kDown = 0xD0;
inline constexpr int kNext = 0xD1;         // Page Down
inline constexpr int kInsert = 0xD2;
inline constexpr int kDelete = 0xD3;
inline constexpr int kLWin = 0xDB;
inline constexpr int kRWin = 0xDC;
inline constexpr int kApps = 0xDD;

}  // namespace port::dik

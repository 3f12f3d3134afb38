// game/settings.h — the game's settings: one object for the whole run.
//
// Start-up fills it (from tamsel.ini, with the defaults below for missing keys), the
// frame's menu commands and the settings dialogs change it, the game reads it where a
// setting acts (the message speeds, the volumes, the font), and the end of the run
// writes it back.  Nothing else keeps a copy of a setting: the speed in force is the
// index held here, looked up in the speed tables of this header, which are the only
// place that ties the speeds to their menu items.
//
// It lives in game/ because everything that touches it is the game or above it; the
// menu commands it names come from ui/menu_command.h below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/menu_command.h"

namespace game {

// The record the settings dialogs edit (80 bytes, in this order), with the defaults of
// a missing INI key.
struct Settings {
    uint8_t fullScreen = 0;                     // "FullScreen": 1 only for the text "1"
    uint8_t displaySpeed = 0;                   // "DisplaySpeed"
    uint8_t textSkip1 = 1;                      // "TextSkip1"
    uint8_t textSkip2 = 1;                      // "TextSkip2"
    uint8_t baseColor[4] = {64, 64, 240, 160};  // "BaseColor", in the order written
    char16_t fontName[32] = u"ＭＳ 明朝";       // "FontName", NUL-terminated
    uint8_t voiceOn = 1;                        // "EnableVoice"
    uint8_t musicOn = 1;                        // "EnableBgm"
    uint8_t effectsOn = 1;                      // "EnableSe"
    uint8_t unused = 0;
    uint8_t mainVolume = 50;                    // "MainVolume", 0-100
    uint8_t musicVolume = 50;                   // "BgmVolume"
    uint8_t voiceVolume = 50;                   // "VoiceVolume"
    uint8_t effectVolume = 50;                  // "SeVolume"
};
static_assert(sizeof(Settings) == 80, "the settings record keeps its 80-byte layout");

// The font name of the record as a view (up to its NUL).
std::u16string_view FontName(const Settings& settings);
// Sets the font name, cut to the record's 31 characters (never inside a surrogate pair).
void SetFontName(Settings& settings, std::u16string_view name);

// The text speeds by index 0..3 ("MessageWait"; 0 fastest): the menu item and the
// percent of the message window's character delay base.
struct TextSpeed {
    ui::MenuCommand command;
    int percent;
};
inline constexpr TextSpeed kTextSpeeds[4] = {
    {ui::kCmdTextFastest, 0}, {ui::kCmdTextFast, 50}, {ui::kCmdTextNormal, 200}, {ui::kCmdTextSlow, 400}};

// The auto-advance speeds by index 0..4 ("MessageSkip"; 0 off, 1 fastest): the menu
// command and the wait after a page in milliseconds.
struct AutoSpeed {
    ui::MenuCommand command;
    int waitMs;
};
inline constexpr AutoSpeed kAutoSpeeds[5] = {{ui::kCmdAutoOff, 0},      {ui::kCmdAutoFastest, 1},
                                             {ui::kCmdAutoFast, 100},   {ui::kCmdAutoNormal, 600},
                                             {ui::kCmdAutoSlow, 1000}};

// The drawing speeds ("SkipFrame": draw one frame in N, 0 automatic): the menu item and
// the screen's frame-skip reload it sets.
struct DrawSpeed {
    ui::MenuCommand command;
    int skipFrame;
    int reload;
};
inline constexpr DrawSpeed kDrawSpeeds[6] = {
    {ui::kCmdDrawNormal, 1, 0},     {ui::kCmdDrawDouble, 2, 1},       {ui::kCmdDrawQuadruple, 4, 3},
    {ui::kCmdDrawEightfold, 8, 7},  {ui::kCmdDrawSixteenfold, 16, 15}, {ui::kCmdDrawAuto, 0, 0}};

// The index of a speed item in its table, -1 for another command.
int TextSpeedIndex(int command);
int AutoSpeedIndex(int command);
// The drawing speed of an item (null for another command), of a "SkipFrame" value (a
// value no item names gives the first, "通常").
const DrawSpeed* DrawSpeedOfCommand(int command);
const DrawSpeed& DrawSpeedOf(int skipFrame);

// Everything the INI file holds besides the record, and the record.
struct Configuration {
    Settings settings;
    int skipFrame = 1;      // "SkipFrame"
    int refreshRate = 0;    // "RefreshRate", full-screen refresh rate; 0 the driver's choice
    int soundFreq = 0;      // "SoundFreq": 0 44100 Hz, 1 22050 Hz, 2 11025 Hz
    int soundPriority = 0;  // "SoundPriority": > 0 the highest sound-thread priority
    int streamSize = 4;     // "StreamSize", seconds of a streaming buffer
    int messageWait = 2;    // "MessageWait", the text speed in force (kTextSpeeds index)
    int messageSkip = 3;    // "MessageSkip", the auto speed in force (kAutoSpeeds index)
    // "WindowSize" ("W,H", a key of this program): the window mode's size the player left
    // the window at; 0 × 0 when none was kept (the window then opens at the game's size).
    int windowWidth = 0;
    int windowHeight = 0;
    std::string options;    // "Options", appended to the command line; never written back

    // Sets the speeds in force; an index beyond its table takes the table's slowest
    // entry, a negative one the default (the INI file may hold any number).
    void SetMessageWait(int index);
    void SetMessageSkip(int index);
    // The speeds in force, as the page commands use them.
    int MessageSpeedPercent() const { return kTextSpeeds[messageWait].percent; }
    int AutoWaitMs() const { return kAutoSpeeds[messageSkip].waitMs; }
};

// The one configuration of the program.
Configuration& Config();

}  // namespace game

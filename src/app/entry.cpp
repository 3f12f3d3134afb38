// app/entry.cpp — the program entry: reads the options, starts the platform layer, keeps
// to one instance, opens the window, starts the devices and runs the game's frames under
// the harness (input script, trace, recording, frame limit).
//
// Exit codes: 0 a normal end (also a second instance, which leaves at once); 1 a device
// that cannot start, a user folder that cannot be made or written, or a trace that could
// not be written; 2 a bad command line, a malformed input script (and a headless message
// box nobody answered, see port.h); 3 the frame limit of --max-frames was reached; 4 an
// input script's `sync` that the game never answered, or a headless run without an input
// script that came to wait for the player.
#include "app/entry.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_start.h"
#include "app/frame.h"
#include "app/harness.h"
#include "app/input.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/message_box.h"
#include "lib/text.h"
#include "lib/trace.h"
#include "port/port.h"

#ifndef TAMSEL_VERSION
#define TAMSEL_VERSION "unknown"
#endif

namespace app {
namespace {

constexpr int kExitNormal = 0;
constexpr int kExitFatal = 1;
constexpr int kExitUsage = 2;

constexpr char16_t kCaption[] = u"Orvessa 体験版";

struct Options {
    bool headless = false;
    bool showVersion = false;
    bool showHelp = false;
    std::string userDir;
    std::string gameDir;
    std::string inputScript;
    std::string traceFile;
    std::string recordFile;
    std::optional<uint64_t> maxFrames;
    FrameStartOptions frame;
};

constexpr char kUsage[] =
    "usage: tamsel [options] [@FILE]\n"
    "  -A                use the archives even when the script folder exists\n"
    "  -D, -D2           debug level 1 or 2: the debug menu, diagnostics on stderr\n"
    "  -M                use the portable scalar pixel kernels\n"
    "  -S                start without sound\n"
    "  -W                window mode for this run\n"
    "  --SELDRIVER       choose the display at start\n"
    "  @FILE             read more options from FILE\n"
    "  --game DIR        folder holding system.saf\n"
    "  --user-dir DIR    folder for tamsel.ini and save.dat\n"
    "                    (default ~/.local/share/glimmerfen/tamsel_rodad/)\n"
    "  --headless        no window and no sound device: virtual clock, scripted input\n"
    "  --input FILE      input script (with --headless)\n"
    "  --trace FILE      JSON-lines trace of what the game does\n"
    "  --record FILE     write the session's input as an input script\n"
    "  --max-frames N    stop with exit code 3 after N frames (0: no limit)\n"
    "  --version         print the version and exit\n"
    "  --help            print this text and exit\n"
    "exit codes:\n"
    "  0  a normal end (also a second instance, which leaves at once)\n"
    "  1  a fatal error: a device that cannot start, an unusable user folder, a trace\n"
    "     that could not be written\n"
    "  2  a bad command line, a malformed input script, or a headless message box the\n"
    "     input script did not answer\n"
    "  3  the --max-frames limit was reached\n"
    "  4  an input script's sync the game never answered, or a headless run without\n"
    "     --input that came to wait for the player\n";

// The game's own one-letter options (-A -D -M -S -W, any case, and --SELDRIVER) are
// taken; -D (debug level 1, -D2 level 2), -W (window mode) and --SELDRIVER (the display
// chosen in a dialog) act here, the others belong to the parts they switch; as in the
// original, a dash with any other letter is ignored too.  Unknown long options are errors.
bool IsGameLetterOption(std::string_view arg) {
    return arg.size() >= 2 && arg[0] == '-' && arg[1] != '-';
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ParseCount(std::string_view text, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Fills `options` from the command line; false (after a message) on a bad one.
bool ParseOptions(int argc, char** argv, Options& options) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "tamsel: %.*s needs a value\n", int(arg.size()), arg.data());
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string_view text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--version") {
            options.showVersion = true;
        } else if (arg == "--help") {
            options.showHelp = true;
        } else if (arg == "--user-dir") {
            if (!value(text)) return false;
            options.userDir = text;
        } else if (arg == "--game") {
            if (!value(text)) return false;
            options.gameDir = text;
        } else if (arg == "--input") {
            if (!value(text)) return false;
            options.inputScript = text;
        } else if (arg == "--trace") {
            if (!value(text)) return false;
            options.traceFile = text;
        } else if (arg == "--record") {
            if (!value(text)) return false;
            options.recordFile = text;
        } else if (arg == "--max-frames") {
            uint64_t frames = 0;
            if (!value(text)) return false;
            if (!ParseCount(text, frames)) {
                std::fprintf(stderr, "tamsel: --max-frames wants a count, not '%.*s'\n",
                             int(text.size()), text.data());
                return false;
            }
            options.maxFrames = frames;
        } else if (arg.size() > 2 && arg.substr(0, 2) == "--" && EqualsIgnoreCase(arg.substr(2), "SELDRIVER")) {
            options.frame.selectDriver = true;
        } else if (IsGameLetterOption(arg)) {
            char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
            if (letter == 'D') options.frame.debugLevel = arg.size() > 2 && arg[2] == '2' ? 2 : 1;
            if (letter == 'W') options.frame.fullScreen = false;
        } else {
            std::fprintf(stderr, "tamsel: unknown option '%.*s'\n%s", int(arg.size()), arg.data(), kUsage);
            return false;
        }
    }
    // The script drives the headless backend's keys, cursor and answers; with a window
    // its commands would do nothing, and the run would look scripted without being so.
    if (!options.inputScript.empty() && !options.headless) {
        std::fprintf(stderr, "tamsel: --input needs --headless\n");
        return false;
    }
    return true;
}

// The game run: until the game main plays scenarios here, the screen is shown and the
// program waits for the player, frame after frame; a menu request has no scenario to end.
void WaitForThePlayer() {
    for (;;) {
        try {
            lib::WaitClick();
        } catch (const ScriptException&) {
        }
    }
}

// Sets the harness up from the options; false (after a message) when it cannot be.
bool PrepareHarness(const Options& options, Harness& harness) {
    // Nothing would ever answer a headless game that waits for the player, and without
    // a frame limit it would wait for ever.
    if (options.headless && options.inputScript.empty() && options.maxFrames.value_or(0) == 0)
        harness.EndWhenWaitingForPlayer();
    if (!options.traceFile.empty() && !lib::OpenTrace(options.traceFile)) {
        std::fprintf(stderr, "tamsel: cannot create the trace file '%s'\n", options.traceFile.c_str());
        return false;
    }
    if (!options.inputScript.empty() && !harness.LoadInputScript(options.inputScript)) return false;
    if (!options.recordFile.empty() && !harness.StartRecording(options.recordFile)) {
        std::fprintf(stderr, "tamsel: cannot create the record file '%s'\n", options.recordFile.c_str());
        return false;
    }
    if (options.maxFrames) harness.SetMaxFrames(*options.maxFrames);
    return true;
}

// Runs the game's frames under the harness; returns the exit code.
int RunFrames(const Options& options) {
    Harness harness;
    if (!PrepareHarness(options, harness)) return kExitUsage;
    if (harness.Active()) Frame().SetObserver(&harness);
    int result = kExitNormal;
    try {
        result = RunWithDevices(options.frame, WaitForThePlayer) == 0 ? kExitNormal : kExitFatal;
    } catch (const HarnessExit& stop) {
        std::fprintf(stderr, "tamsel: %s\n", stop.message.c_str());
        result = stop.exitCode;
    }
    Frame().SetObserver(nullptr);
    std::string traceError;
    if (!lib::CloseTrace(traceError)) {
        std::fprintf(stderr, "tamsel: the trace file '%s' could not be written: %s\n", options.traceFile.c_str(),
                     traceError.c_str());
        if (result == kExitNormal) result = kExitFatal;
    }
    return result;
}

// True when a file can be made in `folder`.  The probe is the instance lock file, which
// the game keeps there anyway, so it leaves nothing new behind.
bool CanWriteIn(const std::string& folder) {
    std::FILE* probe = std::fopen((folder + "tamsel.lock").c_str(), "ab");
    if (probe == nullptr) return false;
    std::fclose(probe);
    return true;
}

// The user folder must exist and take files before anything is read, locked or saved
// there (the settings and the saves would fail later); when it cannot, the run ends at
// once with a line on stderr, and a windowed player is also told in a box which folder
// it was.  A headless run shows no box: nobody could answer it.
bool EnsureUserFolder(const Options& options) {
    std::string folder = port::UserFolder();
    std::string reason = folder.empty() ? "it is not a folder that can be made" : "files cannot be written there";
    if (!folder.empty() && CanWriteIn(folder)) return true;
    std::string shown = options.userDir.empty() ? "~/.local/share/glimmerfen/tamsel_rodad" : options.userDir;
    std::fprintf(stderr, "tamsel: the user folder '%s' cannot be used: %s\n", shown.c_str(), reason.c_str());
    if (!options.headless)
        lib::ShowMessageBox(u"エラー", u"Error: 無効なディレクトリ名です。(" + lib::Utf8ToUtf16(shown) + u")",
                            port::MsgButtons::Ok, port::MsgIcon::Warning);
    return false;
}

int RunGame(const Options& options) {
    port::StartOptions start;
    start.backend = options.headless ? port::BackendKind::Headless : port::BackendKind::Sdl;
    start.userDir = options.userDir;
    if (!port::Start(start)) return kExitFatal;
    int result = kExitNormal;
    if (!EnsureUserFolder(options)) {
        result = kExitFatal;
    } else if (!port::AcquireInstanceLock()) {
        result = kExitNormal;  // a second instance leaves at once, quietly successful
    } else if (!port::OpenWindow(kCaption, kClientWidth, kClientHeight)) {
        result = kExitFatal;
    } else {
        result = RunFrames(options);
    }
    port::Stop();
    return result;
}

}  // namespace

int ProgramMain(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return kExitUsage;
    if (options.showHelp) {
        std::fputs(kUsage, stdout);
        return kExitNormal;
    }
    if (options.showVersion) {
        std::printf("tamsel %s\n", TAMSEL_VERSION);
        return kExitNormal;
    }
    return RunGame(options);
}

}  // namespace app

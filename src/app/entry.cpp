// app/entry.cpp — the program entry: reads the options, starts the platform layer, keeps
// to one instance, opens the window, starts the devices and runs the game's frames under
// the harness (input script, trace, recording, frame limit).
//
// Exit codes: 0 a normal end (also a second instance, which leaves at once); 1 a device
// that cannot start, a user folder that cannot be made, missing game data or a fatal
// error (after its box); 2 a bad command line, a malformed input script (and a headless
// message box nobody answered, see port.h); 3 the frame limit of --max-frames was
// reached; 4 an input script's `sync` that the game never answered.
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
#include "app/fatal_report.h"
#include "app/frame.h"
#include "app/harness.h"
#include "app/input.h"
#include "game/game_main.h"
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
    bool archivesOnly = false;  // -A
    std::string inputScript;
    std::string traceFile;
    std::string recordFile;
    std::optional<uint64_t> maxFrames;
    FrameStartOptions frame;
};

constexpr char kUsage[] =
    "usage: tamsel [options]\n"
    "  --headless        no window and no sound device: virtual clock, scripted input\n"
    "  --user-dir DIR    folder for tamsel.ini and save.dat\n"
    "  --game DIR        folder holding system.saf\n"
    "  --input FILE      input script (with --headless)\n"
    "  --trace FILE      JSON-lines trace of what the game does\n"
    "  --record FILE     write the session's input as an input script\n"
    "  --max-frames N    stop with exit code 3 after N frames\n"
    "  --version         print the version and exit\n"
    "  --help            print this text and exit\n";

// The game's own one-letter options (-A -D -M -S -W, any case, and --SELDRIVER) are
// taken: -A (the archives over the script folders), -D (debug level 1, -D2 level 2),
// -M (the portable blend kernels), -S (no sound), -W (window mode) and --SELDRIVER (the
// display chosen in a dialog); as in the original, a dash with any other letter is
// ignored too.  Unknown long options are errors.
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
            if (letter == 'W') options.frame.windowMode = true;
            if (letter == 'S') options.frame.noSound = true;
            if (letter == 'M') options.frame.scalarKernels = true;
            if (letter == 'A') options.archivesOnly = true;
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

// The game main with the options that choose its data; 1 when the data is missing.
int PlayTheGame(const Options& options) {
    game::GameMainOptions main;
    main.gameDir = options.gameDir;
    main.archivesOnly = options.archivesOnly;
    return game::GameMain(main) == game::GameMainEnd::Played ? 0 : 1;
}

// Sets the harness up from the options; false (after a message) when it cannot be.
bool PrepareHarness(const Options& options, Harness& harness) {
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
        DevicesRun run = RunWithDevices(options.frame, [&] { return PlayTheGame(options); });
        // A fatal error is shown once the devices are down, and the run ends as failed.
        if (run.fatal) ShowFatalErrorBox(*run.fatal);
        result = run.result == 0 ? kExitNormal : kExitFatal;
    } catch (const HarnessExit& stop) {
        std::fprintf(stderr, "tamsel: %s\n", stop.message.c_str());
        result = stop.exitCode;
    }
    Frame().SetObserver(nullptr);
    lib::CloseTrace();
    return result;
}

// The user folder must exist before anything is read or locked there; when it cannot be
// made the player is told which folder it was.
bool EnsureUserFolder(const Options& options) {
    if (!port::UserFolder().empty()) return true;
    std::string folder = options.userDir.empty() ? "~/.local/share/glimmerfen/tamsel_rodad" : options.userDir;
    lib::ShowMessageBox(u"エラー", u"Error: 無効なディレクトリ名です。(" + lib::Utf8ToUtf16(folder) + u")",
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

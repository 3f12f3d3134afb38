// app/entry.cpp — the program entry: reads the options, starts the platform layer, keeps
// to one instance, opens the window, starts the devices and runs the game's frames under
// the harness (input script, trace, recording, frame limit).
//
// Exit codes: app/exit_codes.h.
#include "app/entry.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_start.h"
#include "app/command_options.h"
#include "app/exit_codes.h"
#include "app/fatal_report.h"
#include "app/frame.h"
#include "app/harness.h"
#include "app/input.h"
#include "app/menu_bar_host.h"
#include "game/game_main.h"
#include "game/settings.h"
#include "game/settings_file.h"
#include "lib/diag.h"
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

constexpr char16_t kCaption[] = u"Orvessa 体験版";

// The game main with the options that choose its data; 1 when the data is missing.
int PlayTheGame(const CommandOptions& options) {
    game::GameMainOptions main;
    main.gameDir = options.gameDir;
    main.archivesOnly = options.frame.useArchives;
    return game::GameMain(main) == game::GameMainEnd::Played ? 0 : 1;
}

// Sets the harness up from the options; false (after a message) when it cannot be.
bool PrepareHarness(const CommandOptions& options, Harness& harness) {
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
int RunFrames(const CommandOptions& options) {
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
    } catch (const ExceptionHandleT& error) {
        // A fatal error of the start, before the game ran: the same box, the same failure.
        WriteFatalReport(error);
        ShowFatalErrorBox(error);
        result = error.type == kExceptionOrderlyEnd ? kExitNormal : kExitFatal;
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
bool EnsureUserFolder(const CommandOptions& options) {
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

std::filesystem::path IniFilePath() { return std::filesystem::path(port::UserFolder()) / game::kIniFileName; }

// Between the settings read from the INI file and their write-back: the options of its key
// "Options", the window and the run.  The settings are written back however the run ends
// (a device that failed, a fatal error, a harness stop), as the player left them.
int RunConfigured(CommandOptions options) {
    game::LoadConfigurationFile(IniFilePath(), game::Config());
    if (auto error = ApplyOptionsText(game::Config().options, options.frame)) return ReportResponseFileError(*error);
    int result = kExitFatal;
    game::Configuration& config = game::Config();
    if (!options.headless) ReserveMenuBarSpace();
    if (port::OpenWindow(kCaption, kClientWidth, kClientHeight, {config.windowWidth, config.windowHeight})) {
        result = RunFrames(options);
        const port::WindowSize size = port::CurrentWindowSize();
        if (size.width > 0 && size.height > 0) {
            config.windowWidth = size.width;
            config.windowHeight = size.height;
        }
    }
    if (!game::SaveConfigurationFile(IniFilePath(), game::Config(), !EndedInWindowMode()))
        lib::DebugPrintf("tamsel: the settings could not be written to %s\n", IniFilePath().c_str());
    return result;
}

int RunGame(const CommandOptions& options) {
    port::StartOptions start;
    start.backend = options.headless ? port::BackendKind::Headless : port::BackendKind::Sdl;
    start.userDir = options.userDir;
    if (!port::Start(start)) return kExitFatal;
    // The platform layer stops however the run ends, also by an exception.
    struct PortSession {
        ~PortSession() { port::Stop(); }
    } session;
    int result = kExitNormal;
    if (!EnsureUserFolder(options)) {
        result = kExitFatal;
    } else if (!port::AcquireInstanceLock()) {
        result = kExitNormal;  // a second instance leaves at once, quietly successful
    } else {
        result = RunConfigured(options);
    }
    return result;
}

// A response file of the command line that cannot be read: the box needs the platform
// layer, which is started for it alone.
int ReportBeforeStart(const CommandOptions& options, const lib::ResponseFileError& error) {
    port::StartOptions start;
    start.backend = options.headless ? port::BackendKind::Headless : port::BackendKind::Sdl;
    if (!port::Start(start)) return kExitFatal;
    const int result = ReportResponseFileError(error);
    port::Stop();
    return result;
}

int RunProgram(int argc, char** argv) {
    CommandOptions options;
    std::optional<lib::ResponseFileError> responseError;
    switch (ParseCommandLine(argc, argv, options, responseError)) {
        case OptionsOutcome::Ok: break;
        case OptionsOutcome::BadCommandLine: return kExitUsage;
        case OptionsOutcome::ResponseFileError: return ReportBeforeStart(options, *responseError);
    }
    if (options.showHelp) {
        std::fputs(kUsageText, stdout);
        return kExitNormal;
    }
    if (options.showVersion) {
        std::printf("tamsel %s\n", TAMSEL_VERSION);
        return kExitNormal;
    }
    return RunGame(options);
}

}  // namespace

int ReportingExceptions(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tamsel: fatal error: %s\n", e.what());
        return kExitFatal;
    }
}

int ProgramMain(int argc, char** argv) {
    return ReportingExceptions([&] { return RunProgram(argc, argv); });
}

}  // namespace app

// app/command_options.h — the program's options: the command line, then the INI key
// "Options", with response files ("@FILE") read in place of their token.
//
// The game's own options are a dash and a letter in either case (what follows the letter
// is not read, but for -D2): -A the archives, -D debug level 1, -D2 level 2, -M the
// portable blend kernels, -S no sound, -W window mode; a dash with any other letter is
// ignored.  Two dashes and "SELDRIVER" (any case) choose the display in a dialog.  The
// command line also takes the long options of the port (--game, --user-dir, --headless,
// --input, --trace, --record, --max-frames, --version, --help); an unknown long option or
// a word that is no option there is a usage error.  "Options" is read after the INI
// file, which lives in the user folder the command line names, so it takes the game's own
// options only: anything else in it is ignored, with a diagnostic line for a long option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_start.h"
#include "lib/command_line.h"

namespace app {

struct CommandOptions {
    bool headless = false;
    bool showVersion = false;
    bool showHelp = false;
    std::string userDir;
    std::string gameDir;
    std::string inputScript;
    std::string traceFile;
    std::string recordFile;
    std::optional<uint64_t> maxFrames;
    FrameStartOptions frame;   // the game's own options
};

// The text of --help: every option, the game's own included.
extern const char kUsageText[];

enum class OptionsOutcome {
    Ok,
    BadCommandLine,     // a message was printed on standard error
    ResponseFileError,  // the error is in `responseError`; ReportResponseFileError shows it
};

// Reads the command line (argv[0] is the program).  On a response file error the options
// before the failing file are read (so the backend for the box is known).
OptionsOutcome ParseCommandLine(int argc, char** argv, CommandOptions& options,
                                std::optional<lib::ResponseFileError>& responseError);

// Adds the options of the INI key "Options" to `options` (after the command line's, so
// they win where both say something).  The response file error, if any.
std::optional<lib::ResponseFileError> ApplyOptionsText(std::string_view text, FrameStartOptions& options);

// Shows the error in a message box (a missing file: "File not found '<name>'", title
// "Error") and returns the exit code the program ends with (1).
int ReportResponseFileError(const lib::ResponseFileError& error);

}  // namespace app

/*
 * Turns option words from the command line and from the INI text into fields of CommandOptions and
 * FrameStartOptions. Both sources first have their response files expanded in one token list, then
 * share the same reader for the dash-letter options. The command line is strict: long options are
 * tried first, and a token that neither set takes ends the parse with a message. The INI text is
 * lenient and passes over what it cannot use. A response file error is handed back beside the
 * options, so the caller chooses when to show it.
 */
#include "app/command_options.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "lib/ascii_case.h"
#include "lib/diag.h"
#include "lib/message_box.h"
#include "lib/text.h"

namespace app {

// Goes to stdout for --help and to stderr after an unknown option. A new option needs its line
// here as well as its branch in ParseTokens or TakeGameOption.
const char kUsageText[] =
    "usage: tamsel [options] [@responsefile]\n"
    "The game's options (any case; also read from the INI key \"Options\"):\n"
    "  -A                use the archives even where script/data exists\n"
    "  -D, -D2           debug level 1 or 2 (the debug menu, diagnostics on stderr)\n"
    "  -M                use the portable pixel kernels, not the SIMD ones\n"
    "  -S                start without sound\n"
    "  -W                window mode for this run\n"
    "  --SELDRIVER       choose the display in a dialog at start\n"
    "  @FILE             read more options from FILE\n"
    "Options of this port:\n"
    "  --headless        no window and no sound device: virtual clock, scripted input\n"
    "  --user-dir DIR    folder for tamsel.ini and save.dat\n"
    "                    (default ~/.local/share/glimmerfen/tamsel_rodad/)\n"
    "  --game DIR        folder holding system.saf\n"
    "  --input FILE      input script (with --headless)\n"
    "  --trace FILE      JSON-lines trace of what the game does\n"
    "  --record FILE     write the session's input as an input script\n"
    "  --max-frames N    stop with exit code 3 after N frames (0: no limit)\n"
    "  --version         print the version and exit\n"
    "  --help            print this text and exit\n"
    "Exit codes:\n"
    "  0  a normal end (also a second instance, which leaves at once)\n"
    "  1  a fatal error: a device that cannot start, an unusable user folder, a trace\n"
    "     that could not be written, a response file that cannot be read\n"
    "  2  a bad command line, a malformed input script, or a headless message box the\n"
    "     input script did not answer\n"
    "  3  the --max-frames limit was reached\n"
    "  4  an input script's sync the game never answered, or a headless run without\n"
    "     --input that came to wait for the player\n";

namespace {

// The whole word must match, not just its start: "--seldriver" is accepted, "--SELDRIVER2" is not.
bool IsSelectDriver(std::string_view token) {
    return token.starts_with("--") && lib::EqualsIgnoreCase(token.substr(2), "SELDRIVER");
}

// Takes a game option (a dash and a letter, or --SELDRIVER); false for any other token.
bool TakeGameOption(std::string_view token, FrameStartOptions& options) {
    // Has to come before the test below, which turns away every token with a second dash.
    if (IsSelectDriver(token)) {
        options.selectDriver = true;
        return true;
    }
    // The size test comes first so that token[1] is not read for an empty token or a lone "-".
    if (token.size() < 2 || token[0] != '-' || token[1] == '-') return false;
    // The cast matters for bytes above 127: where char is signed they would be negative, and
    // toupper is undefined for such values.
    switch (std::toupper(static_cast<unsigned char>(token[1]))) {
        case 'A': options.useArchives = true; break;
        // Only the character right after the letter counts: "-d2" and "-D25" give level 2, "-D"
        // and "-D3" give level 1. A later token replaces the level of an earlier one.
        case 'D': options.debugLevel = token.size() > 2 && token[2] == '2' ? 2 : 1; break;
        case 'M': options.scalarKernels = true; break;
        case 'S': options.soundOff = true; break;
        case 'W': options.windowMode = true; break;
        default: break;   // another letter: ignored, as it always was
    }
    return true;
}

// The whole text must be decimal digits that fit 64 bits. "12x" stops before the end and fails,
// and so do an empty text, a sign, a leading space and an overflowing number.
bool ParseCount(std::string_view text, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Reads the port's long options and the game's; false (after a message) on a bad one.
bool ParseTokens(const std::vector<std::string>& args, CommandOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next token as the option's value and moves the loop index past it, so the
        // value is not read again as an option. The token is taken whatever it looks like:
        // "--trace --headless" names a file "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "tamsel: %.*s needs a value\n", int(arg.size()), arg.data());
                return false;
            }
            out = args[++i];
            return true;
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--version") {
            options.showVersion = true;
        } else if (arg == "--help") {
            options.showHelp = true;
        } else if (arg == "--user-dir") {
            if (!value(options.userDir)) return false;
        } else if (arg == "--game") {
            if (!value(options.gameDir)) return false;
        } else if (arg == "--input") {
            if (!value(options.inputScript)) return false;
        } else if (arg == "--trace") {
            if (!value(options.traceFile)) return false;
        } else if (arg == "--record") {
            if (!value(options.recordFile)) return false;
        } else if (arg == "--max-frames") {
            std::string text;
            uint64_t frames = 0;
            if (!value(text)) return false;
            if (!ParseCount(text, frames)) {
                std::fprintf(stderr, "tamsel: --max-frames wants a count, not '%s'\n", text.c_str());
                return false;
            }
            // A given 0 is stored too, which keeps it distinct from an option that was never
            // given.
            options.maxFrames = frames;
        } else if (!TakeGameOption(arg, options.frame)) {
            std::fprintf(stderr, "tamsel: unknown option '%.*s'\n%s", int(arg.size()), arg.data(), kUsageText);
            return false;
        }
    }
    // The script drives the headless backend's keys, cursor and answers; with a window
    // its commands would do nothing, and the run would look scripted without being so.
    if (!options.inputScript.empty() && !options.headless) {
        // Tested only after the loop, so --input and --headless may come in either order.
        std::fprintf(stderr, "tamsel: --input needs --headless\n");
        return false;
    }
    return true;
}

}  // namespace

OptionsOutcome ParseCommandLine(int argc, char** argv, CommandOptions& options,
                                std::optional<lib::ResponseFileError>& responseError) {
    // With argc 0 there is no program name to skip, and starting at argv + 1 would put the start
    // of the range past its end.
    std::vector<std::string> tokens(argv + (argc > 0 ? 1 : 0), argv + argc);
    responseError = lib::ExpandResponseFiles(tokens);
    // Parsing goes on after a failed expansion to collect the tokens that are there. A bad option
    // among them takes precedence over the response file error in the returned outcome.
    if (!ParseTokens(tokens, options)) return OptionsOutcome::BadCommandLine;
    return responseError ? OptionsOutcome::ResponseFileError : OptionsOutcome::Ok;
}

std::optional<lib::ResponseFileError> ApplyOptionsText(std::string_view text, FrameStartOptions& options) {
    std::vector<std::string> tokens = lib::TokenizeCommandLine(text);
    std::optional<lib::ResponseFileError> error = lib::ExpandResponseFiles(tokens);
    for (const std::string& token : tokens) {
        // The game options only set flags or the debug level, so this text cannot switch off a
        // flag from the command line, though "-D" here lowers an earlier "-D2" to 1. The value
        // after a refused long option is a token of its own and is dropped silently unless it
        // reads as a game option.
        if (!TakeGameOption(token, options) && token.starts_with("--"))
            lib::DebugPrintf("Options: '%s' is read from the command line only; ignored\n", token.c_str());
    }
    return error;
}

int ReportResponseFileError(const lib::ResponseFileError& error) {
    using Kind = lib::ResponseFileError::Kind;
    const std::u16string name = lib::Utf8ToUtf16(error.name);
    std::u16string text;
    switch (error.kind) {
        case Kind::NotFound: text = u"File not found '" + name + u"'"; break;
        case Kind::IncludesItself: text = u"Response file includes itself '" + name + u"'"; break;
        case Kind::TooDeep: text = u"Response files nested too deeply '" + name + u"'"; break;
    }
    lib::ShowMessageBox(u"Error", text, port::MsgButtons::Ok, port::MsgIcon::Error);
    return 1;
}

}  // namespace app

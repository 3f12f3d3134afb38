// app/entry.cpp — the program entry: reads the options, starts the platform layer, keeps
// to one instance, opens the window and runs the frame loop until the window is closed.
//
// Exit codes: 0 a normal end (also a second instance, which leaves at once); 2 a bad
// command line (and a headless message box nobody answered, see port.h); 3 the frame
// limit of --max-frames was reached.  The loop here only shows a black 800 × 600 picture:
// the game's frame step takes its place once it exists.
#include "app/entry.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/port.h"

#ifndef TAMSEL_VERSION
#define TAMSEL_VERSION "unknown"
#endif

namespace app {
namespace {

constexpr int kExitNormal = 0;
constexpr int kExitUsage = 2;
constexpr int kExitFrameLimit = 3;

constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;
constexpr char16_t kCaption[] = u"Orvessa 体験版";

struct Options {
    bool headless = false;
    bool showVersion = false;
    bool showHelp = false;
    std::string userDir;
    std::optional<uint64_t> maxFrames;
};

constexpr char kUsage[] =
    "usage: tamsel [options]\n"
    "  --headless        no window and no sound device: virtual clock, scripted input\n"
    "  --user-dir DIR    folder for tamsel.ini and save.dat\n"
    "  --max-frames N    stop with exit code 3 after N frames\n"
    "  --version         print the version and exit\n"
    "  --help            print this text and exit\n";

// The game's own one-letter options (-A -D -M -S -W, any case, and --SELDRIVER) are
// taken and, until the parts they switch exist, have no effect; as in the original, a
// dash with any other letter is ignored too.  Unknown long options are errors.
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
            // The display-driver choice: there is one display here.
        } else if (IsGameLetterOption(arg)) {
            // -A -D -M -S -W: see IsGameLetterOption.
        } else {
            std::fprintf(stderr, "tamsel: unknown option '%.*s'\n%s", int(arg.size()), arg.data(), kUsage);
            return false;
        }
    }
    return true;
}

// Shows one frame of the black picture: the whole area on the first frame and after an
// expose, nothing afterwards (the window keeps what it was given).
class BlackPicture {
public:
    BlackPicture() : m_pixels(static_cast<size_t>(kGameWidth) * kGameHeight * 4, 0) {}

    void Present(bool whole) {
        port::PixelView view{m_pixels.data(), kGameWidth, kGameHeight, kGameWidth * 4};
        port::Rect all{0, 0, kGameWidth, kGameHeight};
        port::Present(view, &all, whole ? 1 : 0);
    }

private:
    std::vector<uint8_t> m_pixels;
};

// Handles the waiting events; false once the window was asked to close.
bool PumpEvents(bool& active, bool& repaint) {
    port::Event event;
    // While inactive the loop blocks in the event wait instead of spinning.
    while (active ? port::PollEvent(event) : port::WaitEvent(event)) {
        switch (event.type) {
        case port::EventType::CloseRequest: return false;
        case port::EventType::Activate: active = true; break;
        case port::EventType::Deactivate: active = false; break;
        case port::EventType::Expose: repaint = true; break;
        case port::EventType::Char: break;
        }
    }
    return true;
}

// Runs frames until the window is closed (0) or the frame limit is reached (3).
int RunFrames(const Options& options) {
    BlackPicture picture;
    bool active = true;
    bool repaint = true;
    while (PumpEvents(active, repaint)) {
        if (!active) continue;
        if (options.maxFrames && port::FrameCount() >= *options.maxFrames) return kExitFrameLimit;
        picture.Present(repaint);
        repaint = false;
        port::WaitNextFrame();
    }
    return kExitNormal;
}

int RunGame(const Options& options) {
    port::StartOptions start;
    start.backend = options.headless ? port::BackendKind::Headless : port::BackendKind::Sdl;
    start.userDir = options.userDir;
    if (!port::Start(start)) return 1;
    int result = kExitNormal;
    if (!port::AcquireInstanceLock()) {
        result = kExitNormal;  // a second instance leaves at once, quietly successful
    } else if (!port::OpenWindow(kCaption, kGameWidth, kGameHeight)) {
        result = 1;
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

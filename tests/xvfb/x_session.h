// The real game on a private X server, driven from outside as a player drives it: a
// private Xvfb on a display number it picks itself, the game started on it with a trace,
// the pointer and keys of the X server's test extension, and the X root read back.
// Every wait polls (the trace, the window tree, the screen) up to a limit and then fails
// with a message; nothing here waits for a fixed time except the short pause a human hand
// leaves between pressing and releasing.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace xvfb {

using Clock = std::chrono::steady_clock;

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls `ready` every 20 ms until it holds or `limitMs` passed; true when it held.
inline bool PollUntil(const std::function<bool()>& ready, int limitMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (ready()) return true;
        if (Clock::now() >= end) return false;
        Pause(20);
    }
}

// Runs `argv` with `environment` added to ours, output to `log`; the child's pid.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::filesystem::path& log, int keepFd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // A test that dies (a failed ASSERT is no death, a signal is) takes its servers along.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) ::close(fd);
    for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// Ends the child with `signal` and reaps it; its exit status (128 + signal when killed),
// or -1 when it had to be killed after `limitMs`.
inline int EndChild(pid_t pid, int signal, int limitMs) {
    if (pid <= 0) return -1;
    ::kill(pid, signal);
    int status = 0;
    const bool ended = PollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limitMs);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A private Xvfb; `Number()` is its display, -1 when it did not come up (`Error()` says why).
class Server {
public:
    // `extra`: more arguments for Xvfb (for example {"-dpi", "192"}).
    Server(const std::filesystem::path& folder, int width, int height, std::vector<std::string> extra = {}) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            m_error = "no pipe for Xvfb's display number";
            return;
        }
        std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                         std::to_string(width) + "x" + std::to_string(height) + "x24",
                                         "-nolisten", "tcp"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_pid = Spawn(argv, {}, folder / "xvfb.log", pipeFds[1]);
        ::close(pipeFds[1]);
        std::string number;
        pollfd wait{pipeFds[0], POLLIN, 0};
        while (::poll(&wait, 1, 10000) > 0) {
            char c;
            if (::read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(pipeFds[0]);
        if (number.empty()) {
            m_error = "Xvfb did not come up within 10 s (is it installed? see " + (folder / "xvfb.log").string() + ")";
            return;
        }
        m_nNumber = std::stoi(number);
    }
    ~Server() { EndChild(m_pid, SIGTERM, 5000); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int Number() const { return m_nNumber; }
    std::string Name() const { return ":" + std::to_string(m_nNumber); }
    const std::string& Error() const { return m_error; }

private:
    pid_t m_pid = -1;
    int m_nNumber = -1;
    std::string m_error;
};

// The trace of a running game, read as it grows.
class Trace {
public:
    explicit Trace(std::filesystem::path path) : m_path(std::move(path)) {}

    // Reads the whole lines written since the last call.
    const std::vector<std::string>& Lines() {
        std::ifstream in(m_path);
        in.seekg(static_cast<std::streamoff>(m_nRead));
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof()) break;   // a line still being written
            m_nRead += line.size() + 1;
            m_lines.push_back(line);
        }
        return m_lines;
    }
    size_t Count() { return Lines().size(); }
    // The index of the first line from `from` on that satisfies `match`, waiting up to
    // `limitMs` for it; nothing when it did not come.
    std::optional<size_t> WaitFor(size_t from, const std::function<bool(const std::string&)>& match,
                                  int limitMs = 10000) {
        std::optional<size_t> found;
        PollUntil([&] {
            const std::vector<std::string>& lines = Lines();
            for (size_t i = from; i < lines.size(); ++i)
                if (match(lines[i])) return found = i, true;
            return false;
        }, limitMs);
        return found;
    }

private:
    std::filesystem::path m_path;
    std::vector<std::string> m_lines;
    size_t m_nRead = 0;
};

// Fields of one trace line (the game writes flat objects, no spaces).
inline std::string EventName(const std::string& line) {
    const size_t start = line.find("\"ev\":\"");
    if (start == std::string::npos) return "";
    return line.substr(start + 6, line.find('"', start + 6) - start - 6);
}
inline std::string StrField(const std::string& line, const std::string& key) {
    const std::string mark = "\"" + key + "\":\"";
    const size_t start = line.find(mark);
    if (start == std::string::npos) return "";
    const size_t value = start + mark.size();
    return line.substr(value, line.find('"', value) - value);
}
inline std::optional<long> IntField(const std::string& line, const std::string& key) {
    const std::string mark = "\"" + key + "\":";
    const size_t start = line.find(mark);
    if (start == std::string::npos) return std::nullopt;
    return std::strtol(line.c_str() + start + mark.size(), nullptr, 10);
}
inline bool BoolField(const std::string& line, const std::string& key) {
    return line.find("\"" + key + "\":true") != std::string::npos;
}
inline std::function<bool(const std::string&)> Event(const std::string& name) {
    return [name](const std::string& line) { return EventName(line) == name; };
}

// The game on the server, with its trace; stopped by SIGTERM (an orderly end) at the end.
class Game {
public:
    Game(const Server& server, const std::filesystem::path& folder, const std::vector<std::string>& options,
         std::vector<std::string> environment = {})
        : m_trace(folder / "trace.jsonl"), m_log(folder / "game.log") {
        std::filesystem::create_directories(folder / "user");
        std::vector<std::string> argv = {TAMSEL_BINARY_DIR "/tamsel", "--game", TAMSEL_BINARY_DIR "/game",
                                         "--user-dir", (folder / "user").string(),
                                         "--trace", (folder / "trace.jsonl").string()};
        argv.insert(argv.end(), options.begin(), options.end());
        environment.push_back("DISPLAY=" + server.Name());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        m_pid = Spawn(argv, environment, m_log);
    }
    ~Game() { Stop(); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    pid_t Pid() const { return m_pid; }
    Trace& TraceOf() { return m_trace; }
    const std::filesystem::path& LogPath() const { return m_log; }
    // Ends the game as a terminate request does; its exit status (0: an orderly end).
    int Stop() {
        if (m_pid <= 0) return m_nStatus;
        m_nStatus = EndChild(m_pid, SIGTERM, 10000);
        m_pid = -1;
        return m_nStatus;
    }

private:
    Trace m_trace;
    std::filesystem::path m_log;
    pid_t m_pid = -1;
    int m_nStatus = -1;
};

// A connection to the server, with the test extension's pointer and keys.
class Hand {
public:
    explicit Hand(const Server& server) : m_display(XOpenDisplay(server.Name().c_str())) {
        // A request about a window that is going or not yet shown fails; Xlib's own handler
        // would end the test there instead of letting the waits report it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Hand() {
        if (m_display) XCloseDisplay(m_display);
    }
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    Display* Connection() const { return m_display; }
    bool HasTestExtension() {
        int event, error, major, minor;
        return m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
    }

    // The top-level window of the process `pid` (its _NET_WM_PID) once it is on the
    // screen, waiting up to `limitMs`.
    Window WindowOf(pid_t pid, int limitMs = 15000) {
        Window found = 0;
        PollUntil([&] {
            found = Search(DefaultRootWindow(m_display), pid);
            XWindowAttributes attributes{};
            return found != 0 && XGetWindowAttributes(m_display, found, &attributes) &&
                   attributes.map_state == IsViewable;
        }, limitMs);
        return found;
    }
    // Where the window's top left is on the root, and its size.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Placement PlacementOf(Window window) {
        XSync(m_display, False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        Window child;
        Placement placement{0, 0, attributes.width, attributes.height};
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &placement.x, &placement.y,
                              &child);
        return placement;
    }
    // Keys go to this window (no window manager gives it the focus).
    void Focus(Window window) {
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    void MoveTo(int rootX, int rootY) {
        XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
        XSync(m_display, False);
        Pause(50);
    }
    // Presses and releases `button` (1 left, 3 right) where the pointer is now.
    void Click(int button = 1) {
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XSync(m_display, False);
        Pause(50);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XSync(m_display, False);
        Pause(50);
    }
    void ClickAt(int rootX, int rootY, int button = 1) {
        MoveTo(rootX, rootY);
        Click(button);
    }
    // Presses and releases the key of `keysym` (XK_Escape, XK_a …).
    void Tap(KeySym keysym) {
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XSync(m_display, False);
        Pause(30);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
        Pause(30);
    }
    // Taps `keysym` while the key of `modifier` is held (Ctrl+J, Alt+Enter …).
    void TapWith(KeySym modifier, KeySym keysym) {
        const KeyCode held = XKeysymToKeycode(m_display, modifier);
        XTestFakeKeyEvent(m_display, held, True, CurrentTime);
        XSync(m_display, False);
        Tap(keysym);
        XTestFakeKeyEvent(m_display, held, False, CurrentTime);
        XSync(m_display, False);
    }

    // The root's pixels as 0xRRGGBB, row by row.
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        // Black outside the screen.
        uint32_t At(int x, int y) const {
            return x >= 0 && y >= 0 && x < width && y < height ? pixels[static_cast<size_t>(y) * width + x] : 0;
        }
    };
    Picture CaptureRoot() {
        Picture picture;
        XSync(m_display, False);
        const Window root = DefaultRootWindow(m_display);
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, root, &attributes);
        XImage* image = XGetImage(m_display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) return picture;
        picture.width = attributes.width;
        picture.height = attributes.height;
        picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return picture;
    }

private:
    Window Search(Window window, pid_t pid) {
        if (PidOf(window) == pid) return window;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i) found = Search(children[i], pid);
        if (children) XFree(children);
        return found;
    }
    long PidOf(Window window) {
        const Atom property = XInternAtom(m_display, "_NET_WM_PID", True);
        if (property == 0) return -1;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(m_display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr && items == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    Display* m_display;
};

}  // namespace xvfb

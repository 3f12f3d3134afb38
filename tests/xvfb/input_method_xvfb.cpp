// Japanese typed into the hero name dialog through a real input method: IBus with the
// Anthy engine on a private Xvfb and private buses.  The X server's test extension types
// romaji; the composition must be drawn at the edit, exactly where the game told the input
// method its text cursor is (the input method's SetCursorLocation, read off its bus), also
// after the window was resized; converting and committing puts 山田 into the edit and
// through it into the dialog's model (the session recording's `dialog set family`).
//
// IBus and Anthy are an optional part of the test tools (scripts/install-deps); without
// them the test is skipped and says so.  The daemon runs its engine with the system's
// python3, which must come first on PATH (the engine needs python3-gi).
#include <gtest/gtest.h>

#include <sstream>

#include "../common/scratch_folder.h"
#include "menu_player.h"

namespace {

namespace fs = std::filesystem;
using xvfb::Player;

bool Installed(const char* path) { return ::access(path, X_OK) == 0; }

// Runs a short command to its end; its output and exit status.
std::pair<int, std::string> RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                     const fs::path& log) {
    const pid_t pid = xvfb::Spawn(argv, environment, log);
    int status = 0;
    if (!xvfb::PollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000)) {
        xvfb::EndChild(pid, SIGKILL, 1000);
        return {-1, ""};
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

std::string FirstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A session bus and an IBus daemon of our own, with the Anthy engine in force, in a home
// of their own (nothing of the machine's configuration counts, nothing is written to it).
class InputMethod {
public:
    InputMethod(const xvfb::Server& server, const fs::path& folder) : m_folder(folder) {
        for (const char* sub : {"home", "config", "cache"}) fs::create_directories(folder / sub);
        m_base = {"PATH=/usr/bin:/bin", "HOME=" + (folder / "home").string(),
                  "XDG_CONFIG_HOME=" + (folder / "config").string(), "XDG_CACHE_HOME=" + (folder / "cache").string(),
                  "GSETTINGS_BACKEND=memory", "DISPLAY=" + server.Name()};
        m_busPid = xvfb::Spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, m_base,
                               folder / "session-bus.txt");
        if (!xvfb::PollUntil([&] { return FirstLine(folder / "session-bus.txt").starts_with("unix:"); }, 10000)) {
            m_error = "the session bus did not start";
            return;
        }
        m_sessionBus = "DBUS_SESSION_BUS_ADDRESS=" + FirstLine(folder / "session-bus.txt");
        m_base.push_back(m_sessionBus);
        // An abstract socket: a path below the scratch folder would be too long for one.
        m_address = "unix:abstract=tamsel-ibus-" + std::to_string(::getpid()) + "-" + std::to_string(server.Number());
        m_daemonPid = xvfb::Spawn({"ibus-daemon", "--replace", "--single", "--panel=disable",
                                   "--emoji-extension=disable", "--address=" + m_address},
                                  m_base, folder / "ibus-daemon.log");
        m_base.push_back("IBUS_ADDRESS=" + m_address);
        // The engine is in force once the daemon names it as the global engine.
        const bool ready = xvfb::PollUntil([&] {
            RunToEnd({"ibus", "engine", "anthy"}, m_base, folder / "ibus-engine-set.log");
            return RunToEnd({"ibus", "engine"}, m_base, folder / "ibus-engine.log").second.starts_with("anthy");
        }, 20000);
        if (!ready) {
            m_error = "IBus did not take the Anthy engine (see " + (folder / "ibus-daemon.log").string() + ")";
            return;
        }
        m_monitorPid = xvfb::Spawn({"dbus-monitor", "--address", m_address, "member='SetCursorLocation'"}, m_base,
                                   folder / "cursor-locations.txt");
    }
    ~InputMethod() {
        xvfb::EndChild(m_monitorPid, SIGTERM, 3000);
        xvfb::EndChild(m_daemonPid, SIGTERM, 5000);
        xvfb::EndChild(m_busPid, SIGTERM, 3000);
    }
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    const std::string& Error() const { return m_error; }
    // What the game needs to reach this input method.  SDL finds the daemon through the
    // address file the daemon writes below XDG_CONFIG_HOME (SDL 2.26 would take an
    // IBUS_ADDRESS for the name of that file).
    std::vector<std::string> GameEnvironment() const {
        return {m_sessionBus, "XDG_CONFIG_HOME=" + (m_folder / "config").string(), "SDL_IM_MODULE=ibus",
                "XMODIFIERS=@im=ibus"};
    }

    struct Location {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Location&) const = default;
    };
    // The last text cursor location a client (the game) told the input method, root
    // coordinates; nothing before the first.
    std::optional<Location> LastCursorLocation() const {
        std::ifstream in(m_folder / "cursor-locations.txt");
        std::optional<Location> last;
        std::string line;
        while (std::getline(in, line)) {
            if (line.find("destination=org.freedesktop.IBus ") == std::string::npos) continue;
            int values[4];
            bool whole = true;
            for (int& value : values) {
                std::string number;
                whole = whole && std::getline(in, line) && (std::istringstream(line) >> number >> value) &&
                        number == "int32";
            }
            if (whole) last = Location{values[0], values[1], values[2], values[3]};
        }
        return last;
    }

private:
    fs::path m_folder;
    std::vector<std::string> m_base;   // the environment of the daemon and its tools
    std::string m_sessionBus, m_address, m_error;
    pid_t m_busPid = -1, m_daemonPid = -1, m_monitorPid = -1;
};

// Counts the pixels of `colour` in the rectangle (root coordinates).
int CountIn(const xvfb::Hand::Picture& picture, int left, int top, int width, int height, uint32_t colour) {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(top + height, picture.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, picture.width); ++x)
            count += picture.At(x, y) == colour;
    return count;
}

constexpr uint32_t kWhite = 0xFFFFFF;
// The width looked at on each side of the text cursor: less than one composed character.
constexpr int kProbe = 12;

// While a composition is shown: the input method was told a text cursor, and the
// composition's light field starts right there and runs to its right, over the edit, which
// shows no such field to the left of the cursor.  The location told.
std::optional<InputMethod::Location> ExpectCompositionAtCursor(xvfb::Hand& hand, const InputMethod& ime,
                                                               const std::string& when) {
    std::optional<InputMethod::Location> at;
    int fieldRight = 0, left = 0;
    // The game tells the cursor and draws the composition within a few frames of a key.
    const bool seen = xvfb::PollUntil([&] {
        at = ime.LastCursorLocation();
        if (!at) return false;
        const xvfb::Hand::Picture screen = hand.CaptureRoot();
        fieldRight = CountIn(screen, at->x + 1, at->y + 1, kProbe, at->height - 2, kWhite);
        left = CountIn(screen, at->x - kProbe - 2, at->y + 1, kProbe, at->height - 2, kWhite);
        return fieldRight > kProbe * (at->height - 2) / 2 && left < kProbe * (at->height - 2) / 4;
    }, 5000);
    EXPECT_TRUE(seen) << when << ": no composition drawn at the text cursor told to the input method"
                      << (at ? " (" + std::to_string(at->x) + "," + std::to_string(at->y) + " " +
                                   std::to_string(at->width) + "x" + std::to_string(at->height) + "; light pixels " +
                                   std::to_string(fieldRight) + " right of it, " + std::to_string(left) + " left)"
                             : " (no cursor location was told)");
    return at;
}

void TypeKeys(xvfb::Hand& hand, const std::string& keys) {
    for (char key : keys) hand.Tap(XStringToKeysym(std::string(1, key).c_str()));
}

// Ctrl+J: Anthy's switch between direct input and hiragana.
void SwitchToHiragana(xvfb::Hand& hand) { hand.TapWith(XK_Control_L, XK_j); }

// The value of the last `dialog set NAME …` of the session recording.
std::string LastSet(const fs::path& recording, const std::string& name) {
    std::ifstream in(recording);
    std::string line, value;
    const std::string mark = "dialog set " + name + " ";
    while (std::getline(in, line))
        if (line.starts_with(mark)) value = line.substr(mark.size());
    return value;
}

TEST(InputMethodUnderX, RomajiComposedAtTheEditConvertedAndCommittedReachTheModel) {
    if (!Installed("/usr/bin/ibus-daemon") || !Installed("/usr/libexec/ibus-engine-anthy") ||
        !Installed("/usr/bin/dbus-monitor"))
        GTEST_SKIP() << "IBus with Anthy is not installed (scripts/install-deps installs it)";
    testing_common::ScratchFolder scratch("tamsel-xvfb");
    xvfb::Server server(scratch.Path(), 1280, 800);
    ASSERT_GE(server.Number(), 0) << server.Error();
    xvfb::Hand hand(server);
    ASSERT_TRUE(hand.HasTestExtension());
    InputMethod ime(server, scratch.Path());
    ASSERT_TRUE(ime.Error().empty()) << ime.Error();

    const fs::path recording = scratch / "session.in";
    xvfb::Game game(server, scratch.Path(), {"--record", recording.string()}, ime.GameEnvironment());
    const Window window = hand.WindowOf(game.Pid());
    ASSERT_NE(window, 0u) << "the game's window did not appear; see " << game.LogPath();
    hand.Focus(window);
    Player player(game, hand, window);
    xvfb::Trace& trace = game.TraceOf();
    ASSERT_TRUE(trace.WaitFor(0, xvfb::Event("scenario"), 30000)) << "the title did not come";

    auto openHeroName = [&] {
        const size_t from = trace.Count();
        player.OpenPopup("システム");
        player.Choose(40029);
        return trace.WaitFor(from, [](const std::string& line) {
            return xvfb::EventName(line) == "dialog" && xvfb::StrField(line, "name") == "hero_name" &&
                   xvfb::BoolField(line, "open");
        }).has_value();
    };
    ASSERT_TRUE(openHeroName()) << "the hero name dialog did not open";
    hand.Focus(window);
    for (int i = 0; i < 10; ++i) hand.Tap(XK_BackSpace);   // the family edit has the focus
    SwitchToHiragana(hand);
    TypeKeys(hand, "yamada");
    const auto first = ExpectCompositionAtCursor(hand, ime, "typing やまだ");
    ASSERT_TRUE(first);
    EXPECT_EQ(LastSet(recording, "family"), "") << "a composition entered the edit before it was committed";

    hand.Tap(XK_space);    // converts
    hand.Tap(XK_Return);   // commits the conversion
    EXPECT_TRUE(xvfb::PollUntil([&] {
        const xvfb::Hand::Picture screen = hand.CaptureRoot();
        // The committed text is drawn there in the edit's own colours: some light glyph
        // pixels, no light field.
        return CountIn(screen, first->x + 1, first->y + 1, kProbe, first->height - 2, kWhite) <
               kProbe * (first->height - 2) / 3;
    }, 5000)) << "the composition's field stayed after the commit";
    size_t from = trace.Count();
    hand.Tap(XK_Return);   // nothing is composed: Enter is the dialog's OK
    auto closed = trace.WaitFor(from, [](const std::string& line) {
        return xvfb::EventName(line) == "dialog" && xvfb::StrField(line, "name") == "hero_name" &&
               line.find("\"open\":false") != std::string::npos;
    });
    ASSERT_TRUE(closed) << "Enter did not close the dialog";
    EXPECT_EQ(xvfb::IntField(trace.Lines()[*closed], "result"), 1) << trace.Lines()[*closed];

    // A window the player made larger: the dialog sits elsewhere, and so must the cursor
    // the input method is told.
    XResizeWindow(hand.Connection(), window, 1200, 760);
    XSync(hand.Connection(), False);
    ASSERT_TRUE(xvfb::PollUntil([&] { return hand.PlacementOf(window).width == 1200; }, 5000));
    ASSERT_TRUE(openHeroName()) << "the hero name dialog did not open in the larger window";
    hand.Focus(window);
    hand.Tap(XK_End);
    TypeKeys(hand, "ka");
    const auto second = ExpectCompositionAtCursor(hand, ime, "typing か in the larger window");
    ASSERT_TRUE(second);
    EXPECT_NE(second->x, first->x) << "the text cursor told to the input method did not move with the dialog";
    EXPECT_NE(second->y, first->y) << "the text cursor told to the input method did not move with the dialog";
    hand.Tap(XK_Escape);   // drops the composition
    from = trace.Count();
    hand.Tap(XK_Escape);   // cancels the dialog
    EXPECT_TRUE(trace.WaitFor(from, [](const std::string& line) {
        return xvfb::EventName(line) == "dialog" && xvfb::StrField(line, "name") == "hero_name" &&
               line.find("\"open\":false") != std::string::npos;
    })) << "Esc did not cancel the dialog";

    EXPECT_EQ(game.Stop(), 0) << "the game did not end in order; see " << game.LogPath();
    EXPECT_EQ(LastSet(recording, "family"), "山田") << "the committed text did not reach the dialog's model";
}

}  // namespace

// The game's window as a player handles it, on a private Xvfb: resized wider, taller and
// to the whole screen, the 800 × 600 picture read
// back from the X root stays whole, with its aspect, centred in what the menu bar leaves,
// and the bar keeps its height; the pointer put on a point of the picture reaches the game
// as that game coordinate (the session recording's `move X Y`), and a click there acts
// on it.  On a display of twice the usual density the window opens at twice the size, its
// menus too.
// Under a window manager, its maximise and the game's full screen (with the bar shown from
// the top rows).
#include <gtest/gtest.h>

#include "../common/scratch_folder.h"
#include "menu_player.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGameW = 800, kGameH = 600;

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

// The part of the window below the bar that is not black: the picture (the title's picture
// has no black edge), the letterbox bars being black.
Box PictureBox(const xvfb::Hand::Picture& screen, const xvfb::Hand::Placement& window, int bar) {
    int left = window.width, top = window.height, right = -1, bottom = -1;
    for (int y = bar; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            if (screen.At(window.x + x, window.y + y) == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return Box{};
    return Box{left, top, right - left + 1, bottom - top + 1};
}

std::string Describe(const Box& box) {
    return std::to_string(box.width) + "x" + std::to_string(box.height) + " at " + std::to_string(box.left) + "," +
           std::to_string(box.top);
}

// The last `move X Y` of the session recording.
std::optional<std::pair<int, int>> LastMove(const fs::path& recording) {
    std::ifstream in(recording);
    std::optional<std::pair<int, int>> last;
    std::string line;
    while (std::getline(in, line)) {
        int x, y;
        if (std::sscanf(line.c_str(), "move %d %d", &x, &y) == 2) last = std::make_pair(x, y);
    }
    return last;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Size {
    const char* what;
    int width, height;   // 0: the whole screen
};

TEST(WindowUnderX, ResizedThePictureKeepsItsAspectAndTheBarItsHeightAndClicksMap) {
    testing_common::ScratchFolder scratch("tamsel-xvfb");
    xvfb::Server server(scratch.Path(), 1280, 800);
    ASSERT_GE(server.Number(), 0) << server.Error();
    xvfb::Hand hand(server);
    ASSERT_TRUE(hand.HasTestExtension());
    const fs::path recording = scratch / "session.in";
    xvfb::Game game(server, scratch.Path(), {"--record", recording.string()});
    const Window window = hand.WindowOf(game.Pid());
    ASSERT_NE(window, 0u) << "the game's window did not appear; see " << game.LogPath();
    xvfb::Trace& trace = game.TraceOf();
    ASSERT_TRUE(trace.WaitFor(0, xvfb::Event("scenario"), 30000)) << "the title did not come";
    xvfb::Player player(game, hand, window);
    ASSERT_TRUE(player.AwaitRows(0, [](const xvfb::Rows& rows) { return !rows.empty(); }));

    // On a display of the usual density the window opens at the game's size plus the bar.
    const xvfb::Hand::Placement opened = hand.PlacementOf(window);
    EXPECT_EQ(opened.width, kGameW);
    const int bar = opened.height - kGameH;
    ASSERT_GT(bar, 10) << "no room for the menu bar above the picture";
    for (const xvfb::Row& row : player.CurrentRows())
        EXPECT_LE(row.y + row.height, bar) << row.label << " reaches below the bar";
    const uint32_t barColour = hand.CaptureRoot().At(opened.x + opened.width - 4, opened.y + bar / 2);

    const Size sizes[] = {{"as opened", opened.width, opened.height},
                          {"wider", 1200, 700},
                          {"taller", 820, 780},
                          {"as large as the screen", 0, 0}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.what);
        const int width = size.width ? size.width : 1280, height = size.height ? size.height : 800;
        // At the screen's top left, so the whole window is on the screen read back.
        XMoveResizeWindow(hand.Connection(), window, 0, 0, width, height);
        XSync(hand.Connection(), False);
        xvfb::Hand::Placement at;
        ASSERT_TRUE(xvfb::PollUntil([&] {
            at = hand.PlacementOf(window);
            return at.width == width && at.height == height;
        }, 5000));
        // The game repaints the window at its new size within a few frames.
        const int areaH = height - bar;
        Box box;
        xvfb::Hand::Picture screen;
        const bool whole = xvfb::PollUntil([&] {
            screen = hand.CaptureRoot();
            box = PictureBox(screen, at, bar);
            return (box.width == width || box.height == areaH) &&
                   std::abs(box.width * kGameH - box.height * kGameW) <= 2 * kGameW;
        }, 5000);
        EXPECT_TRUE(whole) << "the picture is " << Describe(box) << " in a window of " << width << "x" << height
                           << ": not scaled to the room below the bar with its aspect";
        EXPECT_LE(std::abs(box.left - (width - box.left - box.width)), 1) << Describe(box) << ": not centred";
        EXPECT_LE(std::abs((box.top - bar) - (height - box.top - box.height)), 1) << Describe(box) << ": not centred";
        EXPECT_EQ(screen.At(at.x + width - 4, at.y + bar / 2), barColour) << "the bar does not run the window's width";
        EXPECT_NE(screen.At(at.x + width - 4, at.y + bar + 1), barColour) << "the bar grew";

        // Points of the picture, from corner to corner: the game sees their coordinates.  A
        // window pixel stands for the game point under its top left corner (as SDL's own
        // logical sizes map), so the pointer goes to the first pixel inside game pixel X.
        for (const auto& [gx, gy] : {std::pair{0, 0}, std::pair{799, 599}, std::pair{400, 300}, std::pair{123, 456}}) {
            const int rx = at.x + box.left + (gx * box.width + kGameW - 1) / kGameW;
            const int ry = at.y + box.top + (gy * box.height + kGameH - 1) / kGameH;
            hand.MoveTo(rx, ry);
            std::optional<std::pair<int, int>> seen;
            xvfb::PollUntil([&] { return (seen = LastMove(recording)) == std::make_pair(gx, gy); }, 3000);
            EXPECT_EQ(seen, std::make_pair(gx, gy)) << "the pointer at " << rx - at.x << "," << ry - at.y
                                                    << " of the window";
        }
        if (size.width == 0) {
            // A click on the title's はじめから starts the story.
            const size_t from = trace.Count();
            hand.ClickAt(at.x + box.left + 640 * box.width / kGameW, at.y + box.top + 368 * box.height / kGameH);
            auto title = trace.WaitFor(from, xvfb::Event("title"));
            ASSERT_TRUE(title) << "the click reached no title button";
            EXPECT_EQ(xvfb::IntField(trace.Lines()[*title], "result"), 1) << trace.Lines()[*title];
        }
    }
    EXPECT_EQ(game.Stop(), 0) << "the game did not end in order; see " << game.LogPath();
    EXPECT_NE(Slurp(scratch / "user" / "tamsel.ini").find("WindowSize=1280,800"), std::string::npos)
        << "the last window size was not kept:\n"
        << Slurp(scratch / "user" / "tamsel.ini");
}

// Twice the usual density, told either way an X server tells it: the screen's size in
// millimetres (Xvfb -dpi), or the Xft.dpi resource a desktop sets on the root window
// (the screen itself at the usual density).  Xvfb's RandR output has no physical size, so
// SDL itself knows no density there and the game asks the X server.
TEST(WindowUnderX, OnADisplayOfTwiceTheDensityTheWindowOpensAtTwiceTheSize) {
    struct Case {
        const char* what;
        const char* serverDpi;
        const char* xftDpi;   // nullptr: none set
    };
    for (const Case& c : {Case{"Xvfb -dpi 192", "192", nullptr}, Case{"Xft.dpi: 192", "96", "192"}}) {
        SCOPED_TRACE(c.what);
        testing_common::ScratchFolder scratch("tamsel-xvfb");
        xvfb::Server server(scratch.Path(), 2560, 1600, {"-dpi", c.serverDpi});
        ASSERT_GE(server.Number(), 0) << server.Error();
        xvfb::Hand hand(server);
        if (c.xftDpi != nullptr) {
            const std::string resources = std::string("Xft.dpi:\t") + c.xftDpi + "\n";
            Display* x = hand.Connection();
            XChangeProperty(x, DefaultRootWindow(x), XInternAtom(x, "RESOURCE_MANAGER", False), XA_STRING, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(resources.c_str()),
                            static_cast<int>(resources.size()));
            XSync(x, False);
        }
        xvfb::Game game(server, scratch.Path(), {});
        const Window window = hand.WindowOf(game.Pid());
        ASSERT_NE(window, 0u) << "the game's window did not appear; see " << game.LogPath();
        ASSERT_TRUE(game.TraceOf().WaitFor(0, xvfb::Event("scenario"), 30000)) << "the title did not come";
        const xvfb::Hand::Placement opened = hand.PlacementOf(window);
        EXPECT_EQ(opened.width, 2 * kGameW);
        EXPECT_GT(opened.height, 2 * kGameH) << "no bar above the picture";
        EXPECT_LT(opened.height, 2 * kGameH + 60) << "the bar is higher than a bar";
        // The picture fills the window below the bar at twice its size.
        const int bar = opened.height - 2 * kGameH;
        Box box;
        EXPECT_TRUE(xvfb::PollUntil([&] {
            box = PictureBox(hand.CaptureRoot(), opened, bar);
            return box.width == 2 * kGameW && box.height == 2 * kGameH;
        }, 5000)) << "the picture is " << Describe(box);
        // The menus are drawn at twice their size as well: the bar's rows hold text of
        // twice the menus' 16 px, and the bar is as high as they are.
        xvfb::Player player(game, hand, window);
        ASSERT_TRUE(player.AwaitRows(0, [](const xvfb::Rows& rows) { return !rows.empty(); }));
        for (const xvfb::Row& row : player.CurrentRows()) {
            EXPECT_GE(row.height, 2 * 16) << row.label << " is not drawn at twice its size";
            EXPECT_LE(row.y + row.height, bar) << row.label << " reaches below the bar";
        }
        EXPECT_EQ(game.Stop(), 0);
    }
}

// Under a window manager (Openbox), the two ways a player enlarges the window for real:
// the manager's maximise (asked as its title bar asks, with _NET_WM_STATE) and the game's
// own full screen (Alt+Enter).  Maximised, the picture is letterboxed below the bar; in full
// screen it is letterboxed over the whole screen with no bar, until the pointer goes to the
// top rows, where the bar shows over the picture and goes again when the pointer leaves;
// Alt+Enter again gives the window back at its size.
TEST(WindowUnderX, MaximisedAndFullScreenUnderAWindowManager) {
    if (::access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "Openbox is not installed (scripts/install-deps)";
    testing_common::ScratchFolder scratch("tamsel-xvfb");
    xvfb::Server server(scratch.Path(), 1280, 800);
    ASSERT_GE(server.Number(), 0) << server.Error();
    xvfb::Hand hand(server);
    Display* x = hand.Connection();
    fs::create_directories(scratch / "wm-home");
    struct Manager {
        pid_t pid;
        ~Manager() { xvfb::EndChild(pid, SIGTERM, 5000); }
    } manager{xvfb::Spawn({"openbox", "--sm-disable"},
                          {"HOME=" + (scratch / "wm-home").string(), "DISPLAY=" + server.Name()},
                          scratch / "openbox.log")};
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(xvfb::PollUntil([&] {
        Atom type;
        int format;
        unsigned long items = 0, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data);
        if (data) XFree(data);
        return items == 1;
    }, 10000)) << "Openbox did not start";
    xvfb::Game game(server, scratch.Path(), {});
    const Window window = hand.WindowOf(game.Pid());
    ASSERT_NE(window, 0u) << "the game's window did not appear; see " << game.LogPath();
    ASSERT_TRUE(game.TraceOf().WaitFor(0, xvfb::Event("scenario"), 30000)) << "the title did not come";
    const xvfb::Hand::Placement opened = hand.PlacementOf(window);
    const int bar = opened.height - kGameH;
    ASSERT_GT(bar, 10);
    const uint32_t barColour = hand.CaptureRoot().At(opened.x + opened.width - 4, opened.y + bar / 2);

    // The picture letterboxed in `at` below `top` rows: centred, its aspect kept.
    auto expectLetterboxed = [&](const xvfb::Hand::Placement& at, int top, const std::string& what) {
        Box box;
        const bool whole = xvfb::PollUntil([&] {
            box = PictureBox(hand.CaptureRoot(), at, top);
            return (box.width == at.width || box.height == at.height - top) &&
                   std::abs(box.width * kGameH - box.height * kGameW) <= 2 * kGameW &&
                   std::abs(box.left - (at.width - box.left - box.width)) <= 1 &&
                   std::abs((box.top - top) - (at.height - box.top - box.height)) <= 1;
        }, 5000);
        EXPECT_TRUE(whole) << what << ": the picture is " << Describe(box) << " in " << at.width << "x" << at.height;
    };

    // Maximised by the window manager.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;   // add
    message.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    message.xclient.data.l[2] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XSync(x, False);
    xvfb::Hand::Placement maximised;
    ASSERT_TRUE(xvfb::PollUntil([&] { return (maximised = hand.PlacementOf(window)).width > 1200; }, 5000))
        << "the window manager did not maximise the window";
    expectLetterboxed(maximised, bar, "maximised");
    EXPECT_EQ(hand.CaptureRoot().At(maximised.x + maximised.width - 4, maximised.y + bar / 2), barColour)
        << "maximised, the bar does not run the window's width";
    message.xclient.data.l[0] = 0;   // remove
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XSync(x, False);
    ASSERT_TRUE(xvfb::PollUntil([&] { return hand.PlacementOf(window).width == opened.width; }, 5000));

    // Full screen and back, with Alt+Enter.
    auto altEnter = [&] {
        hand.Focus(window);
        hand.TapWith(XK_Alt_L, XK_Return);
    };
    hand.MoveTo(640, 400);
    altEnter();
    xvfb::Hand::Placement full;
    ASSERT_TRUE(xvfb::PollUntil([&] {
        full = hand.PlacementOf(window);
        return full.x == 0 && full.y == 0 && full.width == 1280 && full.height == 800;
    }, 5000)) << "Alt+Enter did not make the window cover the screen";
    expectLetterboxed(full, 0, "full screen");
    auto barShown = [&] { return hand.CaptureRoot().At(1280 - 4, bar / 2) == barColour; };
    EXPECT_FALSE(barShown()) << "full screen shows the bar with the pointer in the middle";
    hand.MoveTo(640, 0);
    EXPECT_TRUE(xvfb::PollUntil(barShown, 3000)) << "the pointer in the top rows did not show the bar";
    hand.MoveTo(640, 400);
    EXPECT_TRUE(xvfb::PollUntil([&] { return !barShown(); }, 3000)) << "the bar stayed when the pointer left it";
    altEnter();
    EXPECT_TRUE(xvfb::PollUntil([&] {
        const xvfb::Hand::Placement back = hand.PlacementOf(window);
        return back.width == opened.width && back.height == opened.height;
    }, 5000)) << "Alt+Enter did not give the window back at its size";
    EXPECT_EQ(game.Stop(), 0);
}

}  // namespace

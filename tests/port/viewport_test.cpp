// The letterbox geometry of the SDL backend: the 800 × 600 picture fitted into a window
// with its aspect kept, and window coordinates mapped back into game coordinates.
#include <gtest/gtest.h>

#include <array>

#include "port/port_internal.h"

using port::internal::FitGameArea;
using port::internal::Viewport;
using port::internal::WindowToGame;

TEST(ViewportTest, FitsWithAspectKeptBelowTheBar) {
    struct Case {
        int windowW, windowH, bar;
        Viewport expected;
    };
    const Case cases[] = {
        {800, 600, 0, {0, 0, 800, 600}},          // window mode, no bar
        {800, 620, 20, {0, 20, 800, 600}},        // window mode grown by a menu bar
        {1920, 1080, 0, {240, 0, 1440, 1080}},    // wide screen: bars left and right
        {1280, 1024, 0, {0, 32, 1280, 960}},      // 5:4 screen: bars above and below
        {1024, 768, 0, {0, 0, 1024, 768}},        // same aspect: no bars
    };
    for (const Case& c : cases) {
        Viewport v = FitGameArea(c.windowW, c.windowH, c.bar, 800, 600);
        EXPECT_EQ((std::array<int, 4>{v.x, v.y, v.w, v.h}),
                  (std::array<int, 4>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.windowW << "x" << c.windowH << " bar " << c.bar;
    }
}

TEST(ViewportTest, WindowPointsMapIntoGameCoordinates) {
    struct Case {
        Viewport viewport;
        int wx, wy, gx, gy;
    };
    const Case cases[] = {
        {{0, 20, 800, 600}, 0, 20, 0, 0},          // first pixel below the bar
        {{0, 20, 800, 600}, 799, 619, 799, 599},   // last pixel
        {{0, 20, 800, 600}, 10, 5, 10, -15},       // on the menu bar: above the game
        {{240, 0, 1440, 1080}, 240, 0, 0, 0},
        {{240, 0, 1440, 1080}, 1679, 1079, 799, 599},
        {{240, 0, 1440, 1080}, 960, 540, 400, 300},
        {{240, 0, 1440, 1080}, 239, 540, -1, 300}, // the letterbox left of the picture
        {{240, 0, 1440, 1080}, 1680, 540, 800, 300},
    };
    for (const Case& c : cases) {
        int gx = 0, gy = 0;
        WindowToGame(c.viewport, 800, 600, c.wx, c.wy, &gx, &gy);
        EXPECT_EQ(gx, c.gx) << c.wx << "," << c.wy;
        EXPECT_EQ(gy, c.gy) << c.wx << "," << c.wy;
    }
}

// The window opens at the density multiple that fits; the menus and dialogs are scaled by
// the density alone, also where a larger window would not fit.
TEST(ViewportTest, ANewWindowOpensAtTheDensityMultipleThatFits) {
    struct Case {
        float dotsPerInch;
        int usableW, usableH, bar, multiple, menuScale;
    };
    const Case cases[] = {
        {96, 1920, 1040, 20, 1, 1},    // an ordinary display
        {144, 2560, 1400, 20, 2, 2},   // 150 % rounds to twice
        {192, 3840, 2120, 40, 2, 2},   // a display scaled for twice the density
        {288, 3840, 2120, 40, 3, 3},
        {192, 1500, 1150, 20, 1, 2},   // twice would not fit the usable area
        {288, 2000, 1300, 20, 2, 3},   // three times would not fit, twice does
        {0, 1920, 1040, 20, 1, 1},     // no density reported
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port::internal::DensityMultiple(c.dotsPerInch, c.usableW, c.usableH, 800, 600, c.bar), c.multiple)
            << c.dotsPerInch << " dpi on " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(port::internal::DensityScale(c.dotsPerInch), c.menuScale) << c.dotsPerInch << " dpi";
    }
}

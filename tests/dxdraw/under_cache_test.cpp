// The cache of what lies under a sprite: a screen whose text sprite keeps what lies under
// it must show, after every frame, exactly what a repaint of the whole screen from
// scratch shows, through changes of the text, of what lies under it and above it, of
// visibility and of places; and the frames that change only the text must be repainted
// from the cache without drawing the views under it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "dxdraw/screen_surface.h"
#include "surface_fixture.h"

namespace DxDraw {
namespace {

using testing_dx::Pixel;
using testing_dx::SetPixel;

constexpr int kWidth = 64, kHeight = 48;

// A sprite that counts the frames it really drew (not skipped for a restored rectangle).
class CountingSprite : public DxSurfaceSprite32 {
public:
    using DxSurfaceSprite32::DxSurfaceSprite32;
    void Draw(PaintContext& context) override {
        if (context.resumeAt == nullptr && IsVisible()) ++draws;
        DxSurfaceSprite32::Draw(context);
    }
    int draws = 0;
};

// Text as a text view keeps it: transparent but where it was written since its last
// clear, which it tells as its ink.
class TextSprite : public DxSurfaceSprite32 {
public:
    TextSprite(int width, int height) : DxSurfaceSprite32(width, height, BLT_USEALPHA) { ClearWrittenRect(); }
    RECT InkBounds() const override { return WrittenRect(); }
    void Clear() {
        const RECT written = WrittenRect();
        Fill(&written, 0, 0);
        ClearWrittenRect();
    }
};

BLTPARAMS Blend(uint32_t flags, int level = 0) {
    BLTPARAMS params{};
    params.flags = flags;
    params.level = static_cast<int16_t>(level);
    return params;
}

// Pixels that differ from one place to the next, so a pixel taken from the wrong place
// shows.  `t` is their T byte.
void Pattern(DxSurface32& s, uint32_t seed, uint8_t t) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            SetPixel(s, x, y, uint32_t(t) << 24 | ((x * 37 + y * 11 + seed) * 2654435761u >> 8 & 0xFFFFFF));
    s.AddDirtyRect(nullptr);
}

// A picture, a spot on it, and a window group (at (0, 24)) holding a half-transparent
// panel, the text sprite (at (4, 4)) and an icon that partly covers the text.
struct Tree {
    explicit Tree(bool cached) {
        screen.CreateBackBuffer(kWidth, kHeight);
        picture = new DxSurfaceSprite32(kWidth, kHeight);
        Pattern(*picture, 1, 0);
        screen.AddChild(picture);
        spot = new DxSurfaceSprite32(6, 6, BLT_USEALPHA);
        Pattern(*spot, 2, 100);
        spot->SetPosition(20, 30);
        screen.AddChild(spot);
        window = new DxDrawGroup();
        window->SetPosition(0, 24);
        screen.AddChild(window);
        panel = new CountingSprite(kWidth, 24);
        Pattern(*panel, 3, 0);
        panel->SetParams(Blend(BLT_OPACITY | BLT_USEALPHA, 160));
        window->AddChild(panel);
        text = new TextSprite(48, 16);
        text->SetPosition(4, 4);
        if (cached) text->KeepWhatLiesUnder();
        window->AddChild(text);
        icon = new DxSurfaceSprite32(8, 8, BLT_USEALPHA);
        Pattern(*icon, 4, 128);
        icon->SetPosition(40, 12);
        window->AddChild(icon);
    }
    void Frame(bool full) {
        PaintContext context = screen.MakePaintContext(nullptr);
        screen.Redraw(full, context, false);
        screen.CommitFrame();
    }
    void Ink(const RECT& rect, uint32_t colour, int alpha) { text->Fill(&rect, colour, alpha); }

    DxScreenSurface32 screen;
    DxSurfaceSprite32* picture;
    DxSurfaceSprite32* spot;
    DxDrawGroup* window;
    CountingSprite* panel;
    TextSprite* text;
    DxSurfaceSprite32* icon;
};

::testing::AssertionResult SamePictures(const DxSurface32& got, const DxSurface32& want) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Pixel(got, x, y) != Pixel(want, x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << Pixel(got, x, y) << " instead of " << Pixel(want, x, y);
    return ::testing::AssertionSuccess();
}

enum class Panel { Skipped, Drawn, Either };

struct Step {
    const char* what;
    std::function<void(Tree&)> change;
    Panel panel;   // whether the cached screen drew the panel in this frame
};

TEST(UnderLayerCache, EveryFrameShowsWhatARepaintFromScratchShows) {
    const Step steps[] = {
        {"ink", [](Tree& t) { t.Ink(RECT{2, 2, 7, 9}, 0xFFFFFF, 200); }, Panel::Skipped},
        {"ink beside it", [](Tree& t) { t.Ink(RECT{20, 3, 26, 12}, 0x80FF00, 128); }, Panel::Skipped},
        {"ink under the icon", [](Tree& t) { t.Ink(RECT{34, 6, 44, 14}, 0x0000FF, 255); }, Panel::Skipped},
        {"part of the text cleared", [](Tree& t) { t.Ink(RECT{0, 0, 30, 16}, 0, 0); }, Panel::Skipped},
        {"the text cleared where it was written", [](Tree& t) { t.text->Clear(); }, Panel::Skipped},
        {"ink after the clear", [](Tree& t) { t.Ink(RECT{10, 2, 16, 12}, 0xFFFFFF, 255); }, Panel::Skipped},
        {"half-transparent ink beside it", [](Tree& t) { t.Ink(RECT{16, 4, 30, 10}, 0x4080C0, 60); }, Panel::Skipped},
        {"nothing changes", [](Tree&) {}, Panel::Skipped},
        {"the picture changes under the text", [](Tree& t) { t.picture->Fill(nullptr, 0x123456, 255); },
         Panel::Drawn},
        {"ink over the new picture", [](Tree& t) { t.Ink(RECT{5, 5, 9, 9}, 0xFFFF00, 90); }, Panel::Skipped},
        {"the picture changes beside the text", [](Tree& t) {
             const RECT away{56, 2, 62, 8};
             t.picture->Fill(&away, 0x654321, 255);
         }, Panel::Either},
        {"the picture changes under part of the text", [](Tree& t) {
             const RECT under{6, 30, 12, 36};
             t.picture->Fill(&under, 0x00FF00, 255);
         }, Panel::Drawn},
        {"ink where the picture changed", [](Tree& t) { t.Ink(RECT{3, 2, 7, 6}, 0xFF00FF, 200); }, Panel::Skipped},
        {"ink where the picture did not change", [](Tree& t) { t.Ink(RECT{30, 8, 36, 14}, 0xFFFFFF, 255); },
         Panel::Drawn},
        {"the icon moves over the text", [](Tree& t) { t.icon->SetPosition(10, 6); }, Panel::Either},
        {"ink under the icon's new place", [](Tree& t) { t.Ink(RECT{8, 4, 14, 10}, 0x00FFFF, 170); },
         Panel::Either},
        {"the panel's level changes", [](Tree& t) { t.panel->SetParams(Blend(BLT_OPACITY | BLT_USEALPHA, 96)); },
         Panel::Drawn},
        {"ink after the panel changed", [](Tree& t) { t.Ink(RECT{1, 1, 4, 4}, 0xFFFFFF, 255); }, Panel::Skipped},
        {"the window is hidden", [](Tree& t) { t.window->Hide(); }, Panel::Either},
        {"ink while it is hidden", [](Tree& t) { t.Ink(RECT{10, 10, 20, 14}, 0xFFFFFF, 255); }, Panel::Either},
        {"the picture changes while it is hidden", [](Tree& t) { t.picture->Fill(nullptr, 0x203040, 255); },
         Panel::Either},
        {"the window is shown again", [](Tree& t) { t.window->Show(); }, Panel::Drawn},
        {"ink after it came back", [](Tree& t) { t.Ink(RECT{12, 2, 16, 6}, 0xFF0000, 255); }, Panel::Skipped},
        {"the text moves", [](Tree& t) { t.text->SetPosition(6, 5); }, Panel::Drawn},
        {"ink at its new place", [](Tree& t) { t.Ink(RECT{40, 10, 48, 16}, 0xFFFFFF, 255); }, Panel::Skipped},
        {"the spot under the text goes", [](Tree& t) {
             t.spot->Release();
             t.spot = nullptr;
         }, Panel::Drawn},
        {"ink where the spot was", [](Tree& t) { t.Ink(RECT{15, 2, 19, 6}, 0x808080, 255); }, Panel::Skipped},
        {"the text's blend changes", [](Tree& t) { t.text->SetParams(Blend(BLT_OPACITY | BLT_USEALPHA, 200)); },
         Panel::Drawn},
        {"ink after the blend changed", [](Tree& t) { t.Ink(RECT{2, 8, 6, 12}, 0xFFFFFF, 255); }, Panel::Skipped},
        {"the text is hidden", [](Tree& t) { t.text->Hide(); }, Panel::Drawn},
        {"ink while the text is hidden", [](Tree& t) { t.Ink(RECT{20, 8, 30, 12}, 0xFFFFFF, 255); },
         Panel::Either},
        {"the text is shown again", [](Tree& t) { t.text->Show(); }, Panel::Drawn},
        {"ink at the end", [](Tree& t) { t.Ink(RECT{4, 4, 8, 8}, 0x0000FF, 255); }, Panel::Skipped},
        {"the text cleared at the end", [](Tree& t) { t.text->Clear(); }, Panel::Either},
    };
    Tree cached(true), reference(false);
    cached.Frame(false);
    reference.Frame(true);
    ASSERT_TRUE(SamePictures(*cached.screen.BackBuffer(), *reference.screen.BackBuffer()));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(cached);
        step.change(reference);
        const int panelDraws = cached.panel->draws;
        cached.Frame(false);
        reference.Frame(true);
        EXPECT_TRUE(SamePictures(*cached.screen.BackBuffer(), *reference.screen.BackBuffer()));
        const bool drawn = cached.panel->draws != panelDraws;
        if (step.panel == Panel::Skipped) {
            EXPECT_FALSE(drawn) << "the frame did not come from the cache";
        }
        if (step.panel == Panel::Drawn) {
            EXPECT_TRUE(drawn) << "the frame came from a cache it should have dropped";
        }
    }
}

// A text picture whose clip rectangle leaves out its first columns is blended shifted by
// them (Blt places the readable part at the given point); a rectangle repainted from the
// cache must come out as the same rectangle repainted the plain way, ink clipped alike.
TEST(UnderLayerCache, AClippedPictureComesOutAsThePlainRepaintOfTheSameRectangles) {
    Tree cached(true), plain(false);
    for (Tree* t : {&cached, &plain}) t->text->SetClipRect(RECT{3, 0, 48, 16});
    cached.Frame(false);
    plain.Frame(false);
    const int panelDraws = cached.panel->draws;
    for (const RECT& ink : {RECT{6, 2, 12, 8}, RECT{20, 4, 30, 12}, RECT{0, 0, 9, 16}, RECT{40, 3, 48, 14}}) {
        cached.Ink(ink, 0xFFFFFF, 200);
        plain.Ink(ink, 0xFFFFFF, 200);
        cached.Frame(false);
        plain.Frame(false);
        EXPECT_TRUE(SamePictures(*cached.screen.BackBuffer(), *plain.screen.BackBuffer()))
            << "ink " << ink.left << "," << ink.top;
    }
    EXPECT_EQ(cached.panel->draws, panelDraws) << "the frames did not come from the cache";
}

// A sprite that is not part of the frame (taken out of the tree) offers no cache, so a
// rectangle inside its old place is repainted from the views that are there now.
TEST(UnderLayerCache, ASpriteTakenOutOfTheTreeOffersNothing) {
    Tree cached(true), reference(false);
    cached.Frame(false);
    reference.Frame(true);
    for (Tree* t : {&cached, &reference}) {
        t->text->Detach();
        const RECT inside{8, 30, 20, 40};
        t->picture->Fill(&inside, 0xABCDEF, 255);
    }
    cached.Frame(false);
    reference.Frame(true);
    EXPECT_TRUE(SamePictures(*cached.screen.BackBuffer(), *reference.screen.BackBuffer()));
    cached.text->Release();
    reference.text->Release();
}

}  // namespace
}  // namespace DxDraw

// Text rendering: the coverage levels of both modes, measuring, wrapping, scrolling, the
// callback events and the shadow, outline and bold passes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "dxdraw/dxfont.h"
#include "dxdraw/glyph_blend.h"
#include "lib/assert.h"
#include "lib/ref.h"
#include "surface_fixture.h"

using namespace DxDraw;
using namespace testing_dx;

namespace {

// Draws characters with a 24-pixel Japanese font and checks pixels, marked rectangles, cursor
// positions and callback events against computed values. A test sets flags, colours, area or
// cursor in text_, calls DrawChar on a fresh surface and reads the pixels back; DrawChar moves the
// cursor in text_, so state carries over between draws of one test. CoverageOf recovers a glyph's
// coverage from a white-on-black drawing, and the block-sum and effects tests build their
// expectations from it. A table of fixed values pins BlendCoveragePixel, which then serves as the
// reference for DrawChar's effects and for BlendCoverageRow.
class Text : public ::testing::Test {
protected:
    void SetUp() override {
        font_.Reset(new DxFont());
        // Skipping in SetUp keeps the test body from running, so no test here draws with a font
        // that failed to load.
        if (!font_->SetFont(u"ＭＳ 明朝", 24)) GTEST_SKIP() << "no Japanese font installed";
        text_.pFont = font_.get();
        text_.rect = RECT{0, 0, 720, 100};
    }
    // Colour values of every pixel that differs from `background`.
    static std::set<uint32_t> ChangedValues(const DxSurface32& s, uint32_t background) {
        std::set<uint32_t> values;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (Pixel(s, x, y) != background) values.insert(Pixel(s, x, y));
        return values;
    }
    // The smallest rectangle holding every pixel that differs from `background`.
    static RECT ChangedBounds(const DxSurface32& s, uint32_t background) {
        // Starts empty and stays empty when nothing differs. The result fits the ink only because
        // UnionRects lets an empty operand add nothing; otherwise the bounds would stretch from
        // (0, 0). Right and bottom are exclusive, hence the x + 1 and y + 1 below.
        RECT bounds{0, 0, 0, 0};
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (Pixel(s, x, y) != background) bounds = UnionRects(bounds, RECT{x, y, x + 1, y + 1});
        return bounds;
    }
    // Declared before text_, so it is destroyed after it and the font outlives the text data that
    // points to it.
    lib::Ref<DxFont> font_;
    DxTextData text_;
};

TEST_F(Text, PlainModeInksAtCoverage240) {
    auto s = MakeSurface(60, 40);
    s->Fill(nullptr, 0, 255);   // opaque black
    ASSERT_TRUE(s->DrawChar(text_, u'永'));
    const auto values = ChangedValues(*s, 0);
    ASSERT_FALSE(values.empty());
    // b = 240: C = (0 × 15 + 255 × 240) / 255 = 240; alpha stays 255.
    EXPECT_EQ(values, (std::set<uint32_t>{0x00F0F0F0}));
}

TEST_F(Text, AntiAliasedModeGivesLevelsInStepsOf15) {
    auto s = MakeSurface(60, 40);
    s->Fill(nullptr, 0, 255);
    text_.flags = TEXT_ANTIALIAS;
    ASSERT_TRUE(s->DrawChar(text_, u'永'));
    const auto values = ChangedValues(*s, 0);
    std::set<int> levels;
    for (uint32_t v : values) {
        // White ink on black makes the three channels equal, so the lowest byte alone is the
        // level. Sixteen samples per pixel at 15 each give 0 to 240.
        const int level = int(v & 255);
        EXPECT_EQ(level % 15, 0) << std::hex << v;
        // The product also has a zero top byte, so this checks that the pixel stayed opaque: level
        // 120 must read 0x00787878.
        EXPECT_EQ(v, uint32_t(level) * 0x010101) << "grey, opaque";
        levels.insert(level);
    }
    EXPECT_GT(levels.size(), 4u) << "edges get intermediate levels";
    EXPECT_TRUE(levels.count(240)) << "solid strokes reach 240";

    // On transparent pixels the text takes its colour fully, with the coverage as alpha.
    auto clear = MakeSurface(60, 40);
    // Alpha 0 is stored as T = 255, so the untouched background reads 0xFF000000 and that is the
    // value to compare with below.
    clear->Fill(nullptr, 0, 0);
    ASSERT_TRUE(clear->DrawChar(text_, u'永'));
    for (uint32_t v : ChangedValues(*clear, 0xFF000000)) EXPECT_EQ(v & 0xFFFFFF, 0xFFFFFFu) << std::hex << v;
}

// On opaque black with white ink both modes leave the coverage itself in every channel:
// mode 0 gives (255 × 240) / 255 = 240, mode 1 gives (255 × b) / 255 = b.
std::vector<int> CoverageOf(DxFont& font, uint32_t flags, uint32_t c) {
    DxTextData text;
    text.pFont = &font;
    text.flags = flags;
    const int cell = font.Height();
    // Twice the cell leaves room for a full-width character without a wrap; only the top left cell
    // is read back.
    text.rect = RECT{0, 0, cell * 2, cell * 2};
    auto s = MakeSurface(cell * 2, cell * 2);
    s->Fill(nullptr, 0, 255);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns one.
    EXPECT_TRUE(s->DrawChar(text, c));
    std::vector<int> coverage(size_t(cell) * cell);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) coverage[size_t(y) * cell + x] = int(Pixel(*s, x, y) & 255);
    return coverage;
}

TEST_F(Text, AntiAliasedCoverageSumsFourByFourBlocksOfTheGlyphAtFourTimesTheHeight) {
    // Mode 0 of the same face at 96 pixels is the monochrome glyph that mode 1 at 24 reduces.
    lib::Ref<DxFont> large(new DxFont());
    ASSERT_TRUE(large->SetFont(u"ＭＳ 明朝", 96));
    for (uint32_t c : {uint32_t(u'永'), uint32_t(u'あ'), uint32_t(u'語')}) {
        const auto big = CoverageOf(*large, 0, c);
        const auto reduced = CoverageOf(*font_, TEXT_ANTIALIAS, c);
        // Makes sure that the test for 240 below really counts inked samples and misses no other
        // level.
        for (int v : big) ASSERT_TRUE(v == 0 || v == 240) << "mode 0 inks at 240 only";
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // Cell (3, 2) of the small glyph covers columns 12 to 15 and rows 8 to 11 of the
                // large one. Ten inked samples there must give 150, and sixteen give 240.
                int ink = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i) ink += big[size_t(4 * y + j) * 96 + 4 * x + i] == 240;
                ASSERT_EQ(reduced[size_t(y) * 24 + x], 15 * ink) << std::hex << c << std::dec << " at " << x << "," << y;
            }
    }
}

TEST(GlyphBlend, CoverageRulesOfBothModes) {
    struct Case {
        const char* what;
        // The top byte is transparency, 255 - alpha: T = 0x64 = 100 means A = 155. In the first
        // case red is (200 × 135 + 255 × 120) / 255 = 225 = 0xE1 and alpha is (255 × 120 + 155 ×
        // 135) / 255 = 202, stored as T = 53 = 0x35. Divisions round down.
        uint32_t pixel;   // 0xTTRRGGBB before
        // Coverage tops out at 240, so even a solid stroke keeps a little of the pixel: T = 128
        // becomes 8, not 0.
        int b;
        bool antiAliased;
        uint32_t expected;
    } cases[] = {
        // C = (C (255 - b) + K b) / 255; alpha = (255 b + A (255 - b)) / 255 with A = 155.
        {"mode 0, half coverage", 0x64C8640A, 120, false, 0x35E17105},
        // g = min(b + T, 255) = 220: C = (K g + C (255 - g)) / 255.
        {"mode 1, half coverage", 0x64C8640A, 120, true, 0x35F77C01},
        {"mode 1 on a transparent pixel takes the colour fully", 0xFF32320A, 15, true, 0xF0FF8000},
        {"mode 0 on a transparent pixel mixes by the coverage", 0xFF32320A, 15, false, 0xF03E3609},
        {"full coverage is opaque ink", 0x80123456, 240, false, 0x08F17B05},
        {"no coverage leaves the pixel", 0x80123456, 0, true, 0x80123456},
    };
    for (const Case& c : cases) {
        uint32_t pixel = c.pixel;
        // Blends in place on the four bytes of the integer. Reading them back as 0xTTRRGGBB relies
        // on little-endian order, blue first and T last.
        BlendCoveragePixel(reinterpret_cast<uint8_t*>(&pixel), c.b, 0xFF8000, c.antiAliased);
        EXPECT_EQ(pixel, c.expected) << c.what << std::hex << ": got " << pixel;
    }
}

TEST_F(Text, MeasuringHalfAndFullWidthAndProportional) {
    // Measuring needs an open Begin; without one MeasureChar asserts, as
    // DrawingWithoutFontIsAnAssertion shows.
    text_.Begin(nullptr);
    struct Case {
        uint32_t c;
        int width;
    };
    // Half-width characters take half the height, 12 of 24. 0xFF60 lies just below the half-width
    // forms that start at 0xFF61, so it must still measure as full width.
    for (const Case& c : {Case{'A', 12}, Case{0xFF71, 12}, Case{0xFF60, 24}, Case{0x6C38, 24}}) {
        int w = 0, h = 0;
        text_.MeasureChar(c.c, w, h);
        EXPECT_EQ(w, c.width) << std::hex << c.c;
        EXPECT_EQ(h, 24);
    }
    text_.charSpacing = 2;
    // The spacing follows the last character too, which makes the sum 40 and not 38.
    EXPECT_EQ(text_.MeasureString(u"Aあ"), 12 + 2 + 24 + 2);
    text_.End();

    // A proportional face for the advances (fonts-ipafont-gothic, from install-deps).
    const port::FontFile proportional{"/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", 0};
    // A skip here ends the test after the fixed-width checks above have already run.
    if (!font_->SetFontFile(proportional, u"IPAPGothic", 24)) GTEST_SKIP() << proportional.path;
    text_.flags = TEXT_PROPORTIONAL;
    text_.Begin(nullptr);
    int narrow = 0, wide = 0, h = 0;
    text_.MeasureChar('i', narrow, h);
    text_.MeasureChar('W', wide, h);
    text_.End();
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow, wide) << "glyph advances";
    text_.flags = TEXT_PROPORTIONAL | TEXT_ANTIALIAS;
    text_.Begin(nullptr);
    int wideAa = 0;
    text_.MeasureChar('W', wideAa, h);
    text_.End();
    // The two advances come from different glyph sizes and are rounded separately, so they may
    // differ by a pixel.
    EXPECT_NEAR(wideAa, wide, 1) << "the 4 × advance divided by 4";
}

struct EventLog {
    std::vector<int> events;
    int answerScroll = 0;
};

// Rebuilds the log's address from the two 32-bit user fields that Attach filled. The event is
// recorded before the answer is chosen, so a skipped character still leaves its TEXT_EV_BEFORE.
// Answering 1 to that event skips the character; for TEXT_EV_SCROLL the test picks the answer
// through answerScroll.
int LogEvents(DxTextData* text, DxSurface*, int event, uint32_t c) {
    auto* log = reinterpret_cast<EventLog*>(uintptr_t(text->user1) | (uintptr_t(text->user2) << 32));
    log->events.push_back(event);
    if (event == TEXT_EV_BEFORE && c == 'x') return 1;
    return event == TEXT_EV_SCROLL ? log->answerScroll : 0;
}

// Stores only the address, split into halves, so the log must outlive the draws made with this
// text.
void Attach(DxTextData& text, EventLog& log) {
    const auto p = reinterpret_cast<uintptr_t>(&log);
    text.user1 = uint32_t(p);
    text.user2 = uint32_t(p >> 32);
    text.callback = LogEvents;
}

TEST_F(Text, WrapsAtTheRightEdgeBeforeDrawing) {
    auto s = MakeSurface(720, 100);
    EventLog log;
    Attach(text_, log);
    // 700 + 24 = 724 passes the right edge at 720, so the character goes to the start of the next
    // line and leaves the cursor at (24, 24).
    text_.cursorX = 700;
    ASSERT_TRUE(s->DrawChar(text_, u'あ'));
    EXPECT_EQ(log.events, (std::vector<int>{TEXT_EV_BEFORE, TEXT_EV_WRAPPED, TEXT_EV_DRAWN}));
    EXPECT_EQ(text_.cursorY, 24);
    EXPECT_EQ(text_.cursorX, 24);
    // Marked: the glyph's ink on the new line, no more (what is marked gets repainted).
    EXPECT_TRUE(RectContains(RECT{0, 24, 24, 48}, s->ModifiedRect()));
    EXPECT_EQ(s->ModifiedRect(), ChangedBounds(*s, 0));
}

// A character without ink (a space) changes no pixel and marks nothing.
TEST_F(Text, ASpaceMarksNothing) {
    auto s = MakeSurface(100, 40);
    ASSERT_TRUE(s->DrawChar(text_, u'　'));
    EXPECT_EQ(text_.cursorX, 24);
    EXPECT_TRUE(IsRectEmpty(s->ModifiedRect()));
    EXPECT_TRUE(ChangedValues(*s, 0).empty());
}

// Mend: a line feed right after a line that fills the area breaks that line once; it was
// wrapped first (as if it needed room) and then fed, leaving an empty line between.
TEST_F(Text, ALineFeedAfterAFullLineDoesNotWrapFirst) {
    auto s = MakeSurface(720, 100);
    EventLog log;
    Attach(text_, log);
    // The line is exactly full: a character with any width would wrap here, but a line feed needs
    // no room.
    text_.cursorX = 720;
    ASSERT_TRUE(s->DrawChar(text_, u'\n'));
    EXPECT_EQ(log.events, (std::vector<int>{TEXT_EV_BEFORE, TEXT_EV_LINEFEED}));
    EXPECT_EQ(text_.cursorY, 24);
    EXPECT_EQ(text_.cursorX, 0);
}

TEST_F(Text, CallbackSkipsLineFeedsAndScrolling) {
    auto s = MakeSurface(720, 60);
    // The area holds exactly two lines of 24, while the surface is 12 rows taller.
    text_.rect = RECT{0, 0, 720, 48};
    EventLog log;
    Attach(text_, log);
    EXPECT_TRUE(s->DrawChar(text_, 'x')) << "skipped by the callback: success";
    EXPECT_EQ(log.events, (std::vector<int>{TEXT_EV_BEFORE}));
    EXPECT_EQ(text_.cursorX, 0);

    log.events.clear();
    ASSERT_TRUE(s->DrawChar(text_, '\n'));
    EXPECT_EQ(log.events, (std::vector<int>{TEXT_EV_BEFORE, TEXT_EV_LINEFEED}));
    EXPECT_EQ(text_.cursorY, 24);

    // A second line fits (24 + 24 <= 48); the third scrolls: the first row of text moves up.
    ASSERT_TRUE(s->DrawChar(text_, u'永'));
    text_.cursorX = 0;
    // 48 + 24 = 72 passes the bottom at 48, so the next character forces a scroll by one line.
    text_.cursorY = 48;
    // Row 36 is the middle of the second line. After moving up by 24 it must be found at row 12.
    const uint32_t before = Pixel(*s, 12, 36);
    log.events.clear();
    ASSERT_TRUE(s->DrawChar(text_, u'一'));
    EXPECT_EQ(log.events, (std::vector<int>{TEXT_EV_BEFORE, TEXT_EV_SCROLL, TEXT_EV_DRAWN}));
    EXPECT_EQ(text_.cursorY, 24);
    EXPECT_EQ(Pixel(*s, 12, 12), before) << "the pixels moved up by the line height";

    // Answering event 4 keeps the pixels where they are; the cursor still moves up.
    auto kept = MakeSurface(720, 60);
    // A marker line in row 30. A scroll would carry it to row 6, and clearing the new line's
    // strip, rows 24 to 47, must remove it. Column 700 is far from the glyph, so only these two
    // effects can show there.
    kept->FillRectXYWH(0, 30, 720, 1, 0x123456, 255);
    log.answerScroll = 1;
    text_.cursorY = 48;
    ASSERT_TRUE(kept->DrawChar(text_, u'一'));
    EXPECT_EQ(text_.cursorY, 24);
    EXPECT_EQ(Pixel(*kept, 700, 6), 0u) << "nothing was moved up";
    EXPECT_EQ(Pixel(*kept, 700, 30), 0xFF000000u) << "the strip of the new line is cleared";
}

TEST_F(Text, ANegativeLineHeightScrollsNothing) {
    auto s = MakeSurface(720, 100);
    s->FillRectXYWH(0, 0, 720, 100, 0x123456, 0);
    // Read back rather than written as a constant, so the check does not depend on how the fill
    // stores colour and alpha.
    const uint32_t background = Pixel(*s, 700, 0);
    text_.lineSpacing = -100;   // the line height 24 - 100 is negative
    text_.cursorY = 90;
    ASSERT_TRUE(s->DrawChar(text_, u'一'));
    // The glyph sits in the first 24 columns, so column 700 shows only moved or cleared rows; the
    // top and bottom rows are where a move in either direction would bring in foreign pixels.
    EXPECT_EQ(Pixel(*s, 700, 0), background) << "no row came from outside the picture";
    EXPECT_EQ(Pixel(*s, 700, 99), background);
}

TEST_F(Text, OutlineOnlyLeavesTheGlyphColourOut) {
    auto outlineOnly = MakeSurface(60, 40);
    // The margin of 4 leaves room for the outline, which starts one pixel left of and above the
    // area.
    text_.rect = RECT{4, 4, 60, 40};
    text_.textColor = 0x00FF00;
    text_.outlineColor = 0x0000FF;   // red, in the stored order
    text_.flags = TEXT_OUTLINE_ONLY;
    ASSERT_TRUE(outlineOnly->DrawChar(text_, u'口'));
    bool green = false, red = false;
    // Text colours keep red in the low byte but pixels keep it in the third, so an outline of
    // 0x0000FF is looked for under the mask 0xFF0000.
    for (uint32_t v : ChangedValues(*outlineOnly, 0)) green |= (v & 0x00FF00) != 0, red |= (v & 0xFF0000) != 0;
    EXPECT_TRUE(red);
    EXPECT_FALSE(green) << "flag 8 draws no text colour";
    // The outline's ink, one pixel round the glyph's, inside the cell and its frame.
    EXPECT_TRUE(RectContains(RECT{3, 3, 4 + 24 + 1, 4 + 24 + 1}, outlineOnly->ModifiedRect()));
    EXPECT_EQ(outlineOnly->ModifiedRect(), ChangedBounds(*outlineOnly, 0));

    auto both = MakeSurface(60, 40);
    // The first draw moved the cursor by 24; without the reset the glyph would lie outside the
    // rectangles checked below.
    text_.cursorX = 0;
    // The outermost passes are the outline at (-1, -1) and the shadow at (3, 2), so the ink must
    // stay within columns 3 to 30 and rows 3 to 29.
    text_.flags = TEXT_OUTLINE | TEXT_BOLD | TEXT_SHADOW;
    ASSERT_TRUE(both->DrawChar(text_, u'口'));
    green = false;
    for (uint32_t v : ChangedValues(*both, 0)) green |= (v & 0x00FF00) != 0;
    EXPECT_TRUE(green);
    // Every pass's ink is marked (the black shadow changes nothing on black, so the
    // changed pixels lie inside), within the cell and the passes' offsets.
    EXPECT_TRUE(RectContains(RECT{3, 3, 4 + 24 + 2 + 1, 4 + 24 + 1 + 1}, both->ModifiedRect()));
    EXPECT_TRUE(RectContains(both->ModifiedRect(), ChangedBounds(*both, 0)));
}

// The passes of DrawChar in their order: shadow, outline, text, each an offset and a colour.
struct Pass {
    int dx, dy;
    // Red in the low byte, as in DxTextData; it is swapped before it reaches BlendCoveragePixel.
    uint32_t color;
};

// Lists the passes for a set of flags. Repeats and order matter, because partly covered pixels
// build up with each blend. Shadow, outline and bold together give 13 shadow, 11 outline and 2
// text passes.
std::vector<Pass> ExpectedPasses(uint32_t flags, uint32_t text, uint32_t shadow, uint32_t outline) {
    const bool bold = flags & TEXT_BOLD, outlined = flags & (TEXT_OUTLINE | TEXT_OUTLINE_ONLY);
    std::vector<Pass> passes;
    if (flags & TEXT_SHADOW) {
        passes.push_back({1, 1, shadow});
        if (outlined) {   // the whole block: (1, 1) a second time
            // The outline's block of -1 to 1 moved by the shadow's (1, 1) becomes 0 to 2; bold
            // then adds column 3, the shadow of the outline's extra column 2.
            for (int dy = 0; dy <= 2; ++dy)
                for (int dx = 0; dx <= 2; ++dx) passes.push_back({dx, dy, shadow});
            if (bold)
                for (int dy = 0; dy <= 2; ++dy) passes.push_back({3, dy, shadow});
        } else if (bold) {
            passes.push_back({2, 1, shadow});
        }
    }
    if (outlined) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0) passes.push_back({dx, dy, outline});
        if (bold)
            for (int dy = -1; dy <= 1; ++dy) passes.push_back({2, dy, outline});
    }
    // Outline-only drops the bold copy of the text as well, though bold still widens the outline.
    if (!(flags & TEXT_OUTLINE_ONLY)) {
        passes.push_back({0, 0, text});
        if (bold) passes.push_back({1, 0, text});
    }
    return passes;
}

TEST_F(Text, EffectsBlendTheGlyphAtTheirOffsetsInOrder) {
    constexpr uint32_t kText = 0xF0E0D0, kShadow = 0x203040, kOutline = 0x8090A0;
    const uint32_t effects[] = {TEXT_BOLD, TEXT_SHADOW, TEXT_SHADOW | TEXT_BOLD, TEXT_OUTLINE,
                                TEXT_OUTLINE | TEXT_BOLD, TEXT_OUTLINE_ONLY | TEXT_BOLD,
                                TEXT_SHADOW | TEXT_OUTLINE | TEXT_BOLD, TEXT_SHADOW | TEXT_OUTLINE_ONLY};
    for (uint32_t mode : {0u, TEXT_ANTIALIAS}) {
        const auto coverage = CoverageOf(*font_, mode, u'永');
        for (uint32_t effect : effects) {
            // The passes reach from 4 - 1 = 3 to 4 + 24 + 3 = 31, so the pixel addresses below
            // stay inside the 40 × 40 surface.
            const int origin = 4, size = 40;
            auto expected = MakeSurface(size, size);
            // Alpha 200 gives T = 55, where the two modes mix differently: for b = 120 mode 1
            // weighs the colour by 175 and mode 0 by 120. An opaque background would hide a
            // mix-up.
            expected->Fill(nullptr, 0x102030, 200);
            auto drawn = MakeSurface(size, size);
            drawn->Fill(nullptr, 0x102030, 200);
            for (const Pass& pass : ExpectedPasses(effect, kText, kShadow, kOutline))
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 24; ++x)
                        BlendCoveragePixel(expected->PixelAddress(origin + pass.dx + x, origin + pass.dy + y),
                                           coverage[size_t(y) * 24 + x], SwapRedAndBlue(pass.color), mode != 0);
            // Fresh text data for each round, so the cursor starts at the origin again.
            DxTextData text;
            text.pFont = font_.get();
            text.flags = effect | mode;
            text.rect = RECT{origin, origin, size, size};
            text.textColor = kText, text.shadowColor = kShadow, text.outlineColor = kOutline;
            ASSERT_TRUE(drawn->DrawChar(text, u'永'));
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    ASSERT_EQ(Pixel(*drawn, x, y), Pixel(*expected, x, y))
                        << "flags " << std::hex << (effect | mode) << std::dec << " at " << x << "," << y;
        }
    }
}

const char* g_assertion = nullptr;
// Returns instead of stopping, so the asserting call goes on and its result can be checked. Only
// the pointer is kept, which suits expression texts that are string literals.
void RecordAssertion(const char* expression, const char*, int) { g_assertion = expression; }

TEST_F(Text, DrawingWithoutFontIsAnAssertion) {
    const auto previous = lib::SetAssertHandler(RecordAssertion);
    DxTextData bare;
    bare.rect = RECT{0, 0, 100, 100};
    auto s = MakeSurface(10, 10);
    EXPECT_FALSE(s->DrawChar(bare, 'a'));
    EXPECT_STREQ(g_assertion, "pData->pFont");
    // Cleared so that the next check cannot be met by the assertion already recorded.
    g_assertion = nullptr;
    int w, h;
    bare.MeasureChar('a', w, h);
    EXPECT_STREQ(g_assertion, "hdc!=NULL || m_BeginCount!=0");
    // The handler is global, so the previous one goes back for the tests that follow.
    lib::SetAssertHandler(previous);
}

}  // namespace

namespace {

TEST(GlyphBlend, RowFormEqualsPixelFormOnRandomPixels) {
    // A fixed seed repeats the same pixels in every run, so a failure can be reproduced.
    std::mt19937 rng(5);
    for (bool antiAliased : {false, true})
        for (int count = 1; count <= 19; ++count)
            for (int round = 0; round < 50; ++round) {
                std::vector<uint8_t> pixels(size_t(count) * 4);
                std::vector<uint8_t> cover(static_cast<size_t>(count));
                for (auto& v : pixels) v = uint8_t(rng());
                // Half the rounds blend onto transparent pixels (T = 255), as into a text view.
                if (round % 2)
                    for (size_t t = 3; t < pixels.size(); t += 4) pixels[t] = rng() % 5 ? 255 : pixels[t];
                // At least a third of the coverages are 0, and the rest are multiples of 15 up to
                // 240, the levels that DrawChar produces. Rows thus mix untouched and inked
                // pixels.
                for (auto& c : cover) c = uint8_t(rng() % 3 == 0 ? 0 : (rng() % 17) * 15);
                const uint32_t color = rng() & 0xFFFFFF;
                // Copied before either form runs, since both blend in place.
                auto expected = pixels;
                for (int i = 0; i < count; ++i) BlendCoveragePixel(&expected[size_t(i) * 4], cover[size_t(i)], color, antiAliased);
                BlendCoverageRow(pixels.data(), cover.data(), count, color, antiAliased);
                // Compares whole rows including the T bytes, so a wrong alpha fails as well as a
                // wrong colour.
                ASSERT_EQ(pixels, expected) << "count " << count << " anti-aliased " << antiAliased;
            }
}

}  // namespace

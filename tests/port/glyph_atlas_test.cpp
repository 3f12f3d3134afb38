// The menus' glyph atlas, its glyphs rasterized on several threads, against ImGui's own
// build of the same face: every glyph of the Japanese ranges with the same metrics and the
// same pixels, at the usual size and at a dense display's.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <vector>

#include "port/port.h"
#include "port/sdl/glyph_atlas.h"

namespace {

// A glyph's pixels, read from its atlas through its texture coordinates.
std::vector<unsigned char> GlyphPixels(const ImFontAtlas& atlas, const ImFontGlyph& glyph) {
    // Texture coordinates are fractions of the atlas size, so multiplying gives the texel back:
    // 0.25 in a texture 512 wide is column 128. Rounding matters, as a product a hair below the
    // whole number would otherwise be cut to the texel before.
    const int left = static_cast<int>(std::lround(glyph.U0 * static_cast<float>(atlas.TexWidth)));
    const int top = static_cast<int>(std::lround(glyph.V0 * static_cast<float>(atlas.TexHeight)));
    // Takes the size of the quad as the size in texels. That holds only without oversampling,
    // which is why BuildWithImGui sets OversampleH to 1.
    const int width = static_cast<int>(glyph.X1 - glyph.X0), height = static_cast<int>(glyph.Y1 - glyph.Y0);
    std::vector<unsigned char> pixels;
    for (int y = top; y < top + height; ++y) {
        // One byte per pixel, so the row starts at y times the width. The cast makes the product
        // size_t before it can overflow an int.
        const unsigned char* row = atlas.TexPixelsAlpha8 + static_cast<size_t>(y) * atlas.TexWidth;
        pixels.insert(pixels.end(), row + left, row + left + width);
    }
    return pixels;
}

// ImGui's own build of the face as the menus configure it.
void BuildWithImGui(ImFontAtlas& atlas, const port::FontFile& face, float pixels) {
    ImFontConfig config;
    // A font file can be a collection of several faces; the path alone doesn't say which one is
    // meant.
    config.FontNo = face.index;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    // ASSERT returns from the function without a value, so this helper has to be void and fills
    // the caller's atlas instead of returning one.
    ASSERT_NE(atlas.AddFontFromFileTTF(face.path.c_str(), pixels, &config, atlas.GetGlyphRangesJapanese()), nullptr);
    ASSERT_TRUE(atlas.Build());
}

// Floats are compared exactly: both builds are expected to give the same numbers, not close ones.
void ExpectSameFont(const ImFontAtlas& expectedAtlas, const ImFont& expected, const ImFontAtlas& atlas,
                    const ImFont& font) {
    EXPECT_EQ(font.FontSize, expected.FontSize);
    EXPECT_EQ(font.Ascent, expected.Ascent);
    EXPECT_EQ(font.Descent, expected.Descent);
    EXPECT_EQ(font.FallbackChar, expected.FallbackChar);
    EXPECT_EQ(font.EllipsisChar, expected.EllipsisChar);
    EXPECT_EQ(font.FallbackAdvanceX, expected.FallbackAdvanceX);
    // With equal counts, finding each expected glyph below also shows that the font has no extra
    // ones.
    ASSERT_EQ(font.Glyphs.Size, expected.Glyphs.Size);
    int differing = 0;
    for (const ImFontGlyph& want : expected.Glyphs) {
        // The plain lookup would hand back the fallback glyph for a missing character and hide the
        // gap.
        const ImFontGlyph* got = font.FindGlyphNoFallback(static_cast<ImWchar>(want.Codepoint));
        ASSERT_NE(got, nullptr) << "U+" << std::hex << want.Codepoint;
        // Texture coordinates are left out on purpose of the comparison: each atlas may pack its
        // glyphs elsewhere, so the pixels are read through each one's own coordinates.
        const bool same = got->AdvanceX == want.AdvanceX && got->X0 == want.X0 && got->Y0 == want.Y0 &&
                          got->X1 == want.X1 && got->Y1 == want.Y1 && got->Visible == want.Visible &&
                          GlyphPixels(atlas, *got) == GlyphPixels(expectedAtlas, want);
        // Every difference is counted, but only the first five are named, so a wholly wrong build
        // doesn't flood the log with thousands of lines. The check after the loop gives the total.
        if (!same && ++differing <= 5) ADD_FAILURE() << "glyph U+" << std::hex << want.Codepoint << " differs";
    }
    EXPECT_EQ(differing, 0);
}

// The parameter is the font's pixel size.
class GlyphAtlasTest : public testing::TestWithParam<float> {};

TEST_P(GlyphAtlasTest, HoldsTheGlyphsImGuiBuilds) {
    const port::FontFile face = port::FindFont(u"ＭＳ Ｐゴシック");
    ASSERT_FALSE(face.path.empty());
    ImFontAtlas expected;
    BuildWithImGui(expected, face, GetParam());
    ImFontAtlas atlas;
    const std::vector<ImFont*> fonts = port::internal::BuildJapaneseAtlas(atlas, {face}, GetParam());
    ASSERT_EQ(fonts.size(), 1u);
    ASSERT_NE(fonts[0], nullptr);
    ASSERT_NE(atlas.TexPixelsAlpha8, nullptr);
    ExpectSameFont(expected, *expected.Fonts[0], atlas, *fonts[0]);
    // The texture stays about square, as ImGui's own is: no tall strip a renderer may refuse.
    EXPECT_EQ(atlas.TexWidth, expected.TexWidth);
    EXPECT_LE(atlas.TexHeight, 2 * atlas.TexWidth);
}

INSTANTIATE_TEST_SUITE_P(UsualAndDense, GlyphAtlasTest, testing::Values(16.0f, 32.0f));

TEST(GlyphAtlasFacesTest, EachFaceIsItsOwnFontAndAnUnreadableOneIsLeftOut) {
    const port::FontFile gothic = port::FindFont(u"ＭＳ ゴシック");
    const port::FontFile mincho = port::FindFont(u"ＭＳ 明朝");
    ASSERT_FALSE(gothic.path.empty());
    ASSERT_FALSE(mincho.path.empty());
    ImFontAtlas atlas;
    const std::vector<ImFont*> fonts =
        port::internal::BuildJapaneseAtlas(atlas, {port::FontFile{"/no/such/face.ttf", 0}, gothic, mincho}, 16.0f);
    // One entry per requested face, in order, with null for the one that can't be read, so a
    // caller's index still fits its face.
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0], nullptr);
    ASSERT_NE(fonts[1], nullptr);
    ASSERT_NE(fonts[2], nullptr);
    // Each face is compared with an atlas holding it alone, so sharing a texture must not change
    // its glyphs.
    for (int i : {1, 2}) {
        ImFontAtlas expected;
        BuildWithImGui(expected, i == 1 ? gothic : mincho, 16.0f);
        ExpectSameFont(expected, *expected.Fonts[0], atlas, *fonts[i]);
    }
}

TEST(GlyphAtlasFacesTest, NoFaceGivesImGuisOwnFont) {
    ImFontAtlas atlas;
    // The default face has an empty path. Its entry is null, yet the atlas isn't left empty: it
    // gets one font that can draw 'A'.
    EXPECT_EQ(port::internal::BuildJapaneseAtlas(atlas, {port::FontFile{}}, 16.0f), std::vector<ImFont*>{nullptr});
    ASSERT_EQ(atlas.Fonts.Size, 1);
    EXPECT_NE(atlas.Fonts[0]->FindGlyphNoFallback(u'A'), nullptr);
}

}  // namespace

// Face names to font files through fontconfig, with the Japanese fonts install-deps puts
// on the machine (IPA Mincho and IPA Gothic).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "port/port.h"
#include "port/utf8.h"

namespace {

bool Contains(const std::vector<std::u16string>& list, const std::u16string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

TEST(FontsTest, SystemFacesMapToInstalledJapaneseFaces) {
    port::FontFile mincho = port::FindFont(u"ＭＳ 明朝");
    port::FontFile gothic = port::FindFont(u"ＭＳ ゴシック");
    port::FontFile pGothic = port::FindFont(u"ＭＳ Ｐゴシック");
    for (const port::FontFile* font : {&mincho, &gothic, &pGothic}) {
        ASSERT_FALSE(font->path.empty());
        EXPECT_TRUE(std::filesystem::exists(font->path)) << font->path;
    }
    EXPECT_NE(mincho.path, gothic.path) << "Mincho and Gothic must be different faces";
    EXPECT_EQ(mincho.path, port::FindFont(u"IPAMincho").path);
    EXPECT_EQ(gothic.path, port::FindFont(u"IPAGothic").path);
    EXPECT_EQ(pGothic.path, port::FindFont(u"IPAPGothic").path);
}

TEST(FontsTest, UnknownNamesFallBackToJapaneseMincho) {
    EXPECT_EQ(port::FindFont(u"No Such Face 12345").path, port::FindFont(u"ＭＳ 明朝").path);
    EXPECT_EQ(port::FindFont(u"").path, port::FindFont(u"ＭＳ 明朝").path);
}

TEST(FontsTest, JapaneseFamiliesAreListedSortedAndFindable) {
    std::vector<std::u16string> families = port::JapaneseFontFamilies();
    EXPECT_TRUE(Contains(families, u"IPA明朝"));
    EXPECT_TRUE(Contains(families, u"IPAゴシック"));
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end()) << "duplicates";
    // A listed name is an installed family: it maps to its own file, not to the fallback.
    EXPECT_EQ(port::FindFont(u"IPAゴシック").path, port::FindFont(u"IPAGothic").path);
    EXPECT_EQ(port::FindFont(u"IPA明朝").path, port::FindFont(u"IPAMincho").path);
}

// The settings name their font as a Japanese system does ("ＭＳ 明朝" by default); those
// names are listed too, so the settings' font is one of the list.  The Ｐ faces are
// proportional and stay out of the fixed-pitch list, as IPA's P faces do.
TEST(FontsTest, TheMappedSystemFacesAreListedByTheirPitch) {
    const std::vector<std::u16string> fixed = port::JapaneseFontFamilies(true);
    const std::vector<std::u16string> all = port::JapaneseFontFamilies();
    for (const char16_t* name : {u"ＭＳ 明朝", u"ＭＳ ゴシック", u"IPAゴシック"}) {
        EXPECT_TRUE(Contains(fixed, name)) << port::Utf16ToUtf8(name);
        EXPECT_TRUE(Contains(all, name)) << port::Utf16ToUtf8(name);
    }
    for (const char16_t* name : {u"ＭＳ Ｐゴシック", u"ＭＳ Ｐ明朝", u"IPA Pゴシック"}) {
        EXPECT_FALSE(Contains(fixed, name)) << port::Utf16ToUtf8(name);
        EXPECT_TRUE(Contains(all, name)) << port::Utf16ToUtf8(name);
    }
    EXPECT_FALSE(Contains(all, u"MS Mincho")) << "one name a face";
    EXPECT_TRUE(std::is_sorted(fixed.begin(), fixed.end()));
}

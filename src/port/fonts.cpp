// port/fonts.cpp — font faces by name through fontconfig.
//
// The game names its faces as a Japanese Windows system does ("ＭＳ 明朝" is the default of
// the settings).  A name is resolved in this order:
//   1. an installed family of exactly that name (so real MS fonts win where installed);
//   2. the MS system faces, each to the closest free Japanese face installed (Mincho for
//      明朝, Gothic for ゴシック, the proportional variant for the Ｐ faces);
//   3. any other name to a Japanese fallback: Mincho, then Gothic, then whatever face
//      fontconfig finds for Japanese text.
// fontconfig keeps one configuration for the process; the calls are serialised here.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "port/port_internal.h"
#include "port/utf8.h"

namespace port {
namespace {

std::mutex g_fontMutex;

// fontconfig's configuration, loaded on first use and freed at exit (FcFini), so the
// process ends with nothing of it left allocated.
bool EnsureFontconfig() {
    struct Library {
        bool ready = FcInit();
        ~Library() {
            if (ready) FcFini();
        }
    };
    static Library library;
    return library.ready;
}

// Free Japanese faces in order of preference, then fontconfig's generic family for the
// style (taken only when the face it gives covers Japanese).
struct FaceChain {
    std::vector<const char*> faces;
    const char* generic;
};

const FaceChain kMincho = {{"IPAMincho", "IPAexMincho", "Noto Serif CJK JP", "Source Han Serif JP",
                            "TakaoMincho"}, "serif"};
const FaceChain kGothic = {{"IPAGothic", "IPAexGothic", "Noto Sans CJK JP", "Source Han Sans JP",
                            "TakaoGothic", "VL Gothic"}, "sans-serif"};
const FaceChain kPMincho = {{"IPAPMincho"}, nullptr};
const FaceChain kPGothic = {{"IPAPGothic", "VL PGothic"}, nullptr};

struct FaceAlias {
    const char16_t* name;
    const FaceChain* first;   // tried first
    const FaceChain* then;    // tried next (or null)
};

const FaceAlias kAliases[] = {
    {u"ＭＳ 明朝", &kMincho, nullptr},
    {u"MS Mincho", &kMincho, nullptr},
    {u"ＭＳ Ｐ明朝", &kPMincho, &kMincho},
    {u"MS PMincho", &kPMincho, &kMincho},
    {u"ＭＳ ゴシック", &kGothic, nullptr},
    {u"MS Gothic", &kGothic, nullptr},
    {u"ＭＳ Ｐゴシック", &kPGothic, &kGothic},
    {u"MS PGothic", &kPGothic, &kGothic},
    {u"MS UI Gothic", &kPGothic, &kGothic},
};

bool HasFamily(FcPattern* font, const char* family) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    return false;
}

bool CoversJapanese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

// fontconfig's best face for `family`.  With `exact`, only a face of that very family
// counts; otherwise any face that covers Japanese (for the generic families).
std::optional<FontFile> Match(const char* family, bool exact) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return std::nullopt;
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    int index = 0;
    if ((exact ? HasFamily(font, family) : CoversJapanese(font)) &&
        FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        found = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(font);
    return found;
}

std::optional<FontFile> FirstOf(const FaceChain& chain) {
    for (const char* face : chain.faces)
        if (auto found = Match(face, true)) return found;
    if (chain.generic) return Match(chain.generic, false);
    return std::nullopt;
}

std::optional<FontFile> Alias(const std::u16string& faceName) {
    for (const FaceAlias& alias : kAliases) {
        if (faceName != alias.name) continue;
        if (auto found = FirstOf(*alias.first)) return found;
        if (alias.then) return FirstOf(*alias.then);
        return std::nullopt;
    }
    return std::nullopt;
}

// The name a Japanese user knows a font by: its Japanese family name where it has one.
std::string DisplayFamily(FcPattern* font) {
    FcChar8* family = nullptr;
    FcChar8* lang = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
            FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>("ja")) == 0)
            return reinterpret_cast<const char*>(family);
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) return reinterpret_cast<const char*>(family);
    return {};
}

// Fixed pitch as a Japanese system means it: every character one or two cells wide
// (fontconfig's "dual" spacing, which the Japanese fixed faces have), or all of one width.
bool IsFixedPitch(FcPattern* font) {
    int spacing = FC_PROPORTIONAL;
    return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL;
}

// The system faces under the names the game's settings give them ("ＭＳ 明朝" is their
// default), listed as a Japanese system lists them wherever a face they map to is
// installed: the settings' font is then one of the list instead of none.  The Ｐ faces are
// proportional, so not among the fixed-pitch ones.
void AddMappedSystemFaces(std::set<std::u16string>& families, bool fixedPitchOnly) {
    for (const FaceAlias& alias : kAliases) {
        const std::u16string_view name = alias.name;
        if (!name.starts_with(u"ＭＳ ")) continue;
        if (fixedPitchOnly && name.starts_with(u"ＭＳ Ｐ")) continue;
        if (Alias(alias.name)) families.insert(alias.name);
    }
}

FontFile Resolve(const std::u16string& faceName) {
    std::string name = Utf16ToUtf8(faceName);
    if (!name.empty())
        if (auto found = Match(name.c_str(), true)) return *found;
    if (auto found = Alias(faceName)) return *found;
    if (auto found = FirstOf(kMincho)) return *found;
    if (auto found = FirstOf(kGothic)) return *found;
    return {};
}

}  // namespace

// The answers are kept: fontconfig matches against the configuration it loaded at its
// start, which stays the same while the program runs, and every scene asks again for its
// face (a run of several matches, each over every installed font).
FontFile FindFont(const std::u16string& faceName) {
    std::lock_guard lock(g_fontMutex);
    static std::map<std::u16string, FontFile> resolved;
    if (auto kept = resolved.find(faceName); kept != resolved.end()) return kept->second;
    if (!EnsureFontconfig()) return {};
    return resolved.emplace(faceName, Resolve(faceName)).first->second;
}

std::vector<std::u16string> JapaneseFontFamilies(bool fixedPitchOnly) {
    std::lock_guard lock(g_fontMutex);
    if (!EnsureFontconfig()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::set<std::u16string> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        if (fixedPitchOnly && !IsFixedPitch(fonts->fonts[i])) continue;
        std::string family = DisplayFamily(fonts->fonts[i]);
        if (!family.empty()) families.insert(Utf8ToUtf16(family));
    }
    if (fonts) FcFontSetDestroy(fonts);
    AddMappedSystemFaces(families, fixedPitchOnly);
    return {families.begin(), families.end()};
}

}  // namespace port

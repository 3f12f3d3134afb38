/*
 * Reads the "system" element of the configuration XML into one shared SystemLayout.
 * ParseSystemLayout builds a fresh layout from the tree, ReadSystemLayout puts it in place of the
 * current one, and CurrentSystemLayout hands that out. Required values that are malformed are
 * reported through ThrowBadAttribute, while a bad "pos" entry only costs itself. ReadSystemLayout
 * has to run first, or callers see a default layout.
 */
#include "game/system_layout.h"

#include "game/config_file.h"
#include "lib/ascii_case.h"
#include "lib/decimal.h"
#include "lib/diag.h"
#include "lib/text.h"

namespace game {
namespace {

SystemLayout& Current() {
    static SystemLayout layout;
    return layout;
}

std::u16string NamePart(const XmlNode* name, std::u16string_view attribute) {
    // A longer name is cut to kHeroNamePartLength UTF-16 units; a shorter one is kept whole.
    return std::u16string(RequireAttribute(name, attribute).substr(0, kHeroNamePartLength));
}

void ReadTitleMenu(const XmlNode* system, SystemLayout& layout) {
    const XmlNode* title = RequireChild(system, u"title");
    int place[2] = {0, 0};
    if (lib::ReadDecimalList(RequireAttribute(title, u"menu"), place) != 2) ThrowBadAttribute(title, u"menu", u"x,y");
    layout.titleMenuX = place[0];
    layout.titleMenuY = place[1];
}

void ReadEnding(const XmlNode* system, SystemLayout& layout) {
    const XmlNode* ending = RequireChild(system, u"ending");
    const lib::DecimalRead credit = lib::ReadDecimal(RequireAttribute(ending, u"credit"));
    // Tests for digits rather than for the value, so a written 0 is accepted and a text without a
    // number is not.
    if (!credit.hasDigits) ThrowBadAttribute(ending, u"credit", u"count");
    layout.endingCount = credit.value;
}

void ReadMusic(const XmlNode* system, SystemLayout& layout) {
    for (const XmlNode* bgm : GetChildren(system, u"bgm")) {
        const std::u16string_view mode = RequireAttribute(bgm, u"mode");
        const std::u16string_view name = RequireAttribute(bgm, u"name");
        // When a mode occurs twice the later element wins. Other modes are ignored, though their
        // "mode" and "name" are still required.
        if (mode == u"title") layout.titleMusic = name;
        if (mode == u"cgmode") layout.albumMusic = name;
    }
}

void SkipPosition(const XmlNode* table, const char* why) {
    lib::DebugPrintf("config.xml: a \"pos\" of \"%s\" %s; it is skipped\n",
                     lib::Utf16ToUtf8(ElementPath(table)).c_str(), why);
}

// The "pos" children of system/<element>, in the file's order.
PositionTable ReadPositions(const XmlNode* system, std::u16string_view element) {
    PositionTable positions;
    const XmlNode* table = GetChild(system, element);
    for (const XmlNode* pos : GetChildren(table, u"pos")) {
        const char16_t* name = GetAttribute(pos, u"name");
        const char16_t* x = GetAttribute(pos, u"x");
        if (name == nullptr || name[0] == 0) {
            SkipPosition(table, "has no \"name\"");
            continue;
        }
        // A missing "x" takes the same path as one without digits.
        const lib::DecimalRead place = x != nullptr ? lib::ReadDecimal(x) : lib::DecimalRead{};
        if (!place.hasDigits) {
            SkipPosition(table, "has no number in \"x\"");
            continue;
        }
        // Only the first character of the name counts, in upper case: "anna" and "A" both give the
        // key A. Entries with equal keys are all kept, in file order.
        const char16_t key = name[0] == kAnyCharacterKey ? kAnyCharacterKey : lib::AsciiUpper(name[0]);
        positions.push_back({key, place.value});
    }
    return positions;
}

}  // namespace

SystemLayout ParseSystemLayout(const XmlNode* root) {
    const XmlNode* system = RequireChild(root, u"system");
    SystemLayout layout;
    const XmlNode* name = RequireChild(system, u"name");
    // Attribute "first" fills the family name and "last" the given name, not the reverse as the
    // English words suggest.
    layout.heroFamilyName = NamePart(name, u"first");
    layout.heroGivenName = NamePart(name, u"last");
    ReadTitleMenu(system, layout);
    ReadEnding(system, layout);
    ReadMusic(system, layout);
    layout.characterPositions = ReadPositions(system, u"chr");
    layout.overlayPositions = ReadPositions(system, u"chl");
    return layout;
}

void ReadSystemLayout(IArchive* scriptArchive) {
    const XmlTree root = ReadConfigXml(scriptArchive);
    // The assignment happens after parsing has succeeded, so an exception leaves the previous
    // layout untouched.
    Current() = ParseSystemLayout(root.get());
}

const SystemLayout& CurrentSystemLayout() { return Current(); }

}  // namespace game

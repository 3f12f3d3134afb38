/*
 * Turns a character name into up to three picture members with their x places, and draws them in
 * turn onto a target. CharacterPictureParts only takes the name apart; DrawCharacterPicture picks
 * the position table by kind and does the reporting and drawing.
 */
#include "game/character_picture.h"

#include "game/missing_picture.h"
#include "game/system_layout.h"
#include "lib/diag.h"
#include "lib/text.h"

namespace game {
namespace {

constexpr std::u16string_view kAbsentPart = u"00";

}  // namespace

std::vector<CharacterPart> CharacterPictureParts(std::u16string_view name, const PositionTable& positions) {
    if (name.size() < kCharacterNameLength) return {};
    const std::u16string_view character = name.substr(0, 1);
    const std::u16string_view back = name.substr(1, 2);
    const std::u16string_view body = name.substr(3, 2);
    const std::u16string_view face = name.substr(5, 2);
    // Looked up once by the character's key and shared by body and face, so the two stay aligned.
    const int x = LookUpPosition(positions, character[0]);
    std::vector<CharacterPart> parts;
    // a000205, for example, has no back picture and gives a000200 and a000005, both at this x.
    if (back != kAbsentPart) parts.push_back({u"H" + std::u16string(back) + u"0000", 0});
    if (body != kAbsentPart) parts.push_back({std::u16string(character) + u"00" + std::u16string(body) + u"00", x});
    if (face != kAbsentPart) parts.push_back({std::u16string(character) + u"0000" + std::u16string(face), x});
    return parts;
}

void DrawCharacterPicture(IArchive* scriptArchive, std::u16string_view name, CharacterKind kind,
                          DxDraw::DxSurface* target) {
    const bool overlay = kind == CharacterKind::Overlay;
    const std::u16string_view label = overlay ? u"CHL:" : u"CHR:";
    // Tested here as well, because the empty list for a short name looks just like that of a name
    // whose parts are all "00", which is no error.
    if (name.size() < kCharacterNameLength) {
        lib::DebugPrintf("%s the name '%s' is shorter than %zu characters; nothing is drawn\n",
                         overlay ? "CHL:" : "CHR:", lib::Utf16ToUtf8(name).c_str(), kCharacterNameLength);
        return;
    }
    const SystemLayout& layout = CurrentSystemLayout();
    const PositionTable& positions = overlay ? layout.overlayPositions : layout.characterPositions;
    for (const CharacterPart& part : CharacterPictureParts(name, positions))
        DrawPicturePart(scriptArchive, part.member, target, part.x, label);
}

}  // namespace game

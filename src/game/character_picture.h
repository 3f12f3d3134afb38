// game/character_picture.h — the character pictures of CHR and CHL.
//
// A character name is 7 characters c H1 H2 B1 B2 F1 F2: c the character's key, H1H2 a
// full-screen back picture ("H" H1H2 "0000", drawn at 0), B1B2 the body (c "00" B1B2 "00")
// and F1F2 the face (c "0000" F1F2), both drawn at the x the position table gives c;
// "00" leaves a part out.  a010300 draws H010000 at 0 and a000300 at the x of key A.
// Characters past the seventh are not read; a name shorter than seven characters draws
// nothing (with a diagnostic line).  A missing part is shown in a message box
// ("CHR:画像ファイル <member> がありません。", caption "エラー") and left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/position_table.h"

struct IArchive;

namespace DxDraw {
class DxSurface;
}

namespace game {

// The two kinds of character picture: CHR (the character table) and CHL (the overlay table).
enum class CharacterKind { Character = 3, Overlay = 4 };

// One part to draw: the member and its x.
struct CharacterPart {
    std::u16string member;
    int x;
};

// A character name has this many characters; a shorter one draws nothing.
inline constexpr size_t kCharacterNameLength = 7;

// The parts `name` draws, in drawing order (back picture, body, face), with the x looked
// up in `positions`; none for a name shorter than 7 characters.
std::vector<CharacterPart> CharacterPictureParts(std::u16string_view name, const PositionTable& positions);

// Draws the character picture `name` from the script archive onto `target`, placed by the
// current system layout's table of `kind`.
void DrawCharacterPicture(IArchive* scriptArchive, std::u16string_view name, CharacterKind kind,
                          DxDraw::DxSurface* target);

}  // namespace game

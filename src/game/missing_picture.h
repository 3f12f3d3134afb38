// game/missing_picture.h — the picture parts of the compositions (layered and character
// pictures): loaded if present, drawn with their alpha, and reported in a message box when
// absent, after which the composition goes on without them.
#pragma once

#include <string_view>

struct IArchive;

namespace DxDraw {
class DxSurface;
}

namespace game {

// Draws the picture `member` of `archive` onto `target` at (x, 0) with its alpha; when the
// archive has no such picture, shows "<label>画像ファイル <member> がありません。" (caption
// "エラー", an OK button) and draws nothing.  `label` carries its own separator ("GRP:").
void DrawPicturePart(IArchive* archive, std::u16string_view member, DxDraw::DxSurface* target, int x,
                     std::u16string_view label);

}  // namespace game

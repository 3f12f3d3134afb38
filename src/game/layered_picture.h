// game/layered_picture.h — the layered full-screen pictures of GRP and the picture album.
//
// A layered name is a 3-character base and 4 or 6 layer characters: "0" leaves a layer
// out, any other character picks that variant of the layer.  The base picture is the base
// followed by zeros, each layer the base with its character at its own place and zeros
// elsewhere: ABC1020 draws ABC0000, then ABC1000, then ABC0020.  Every part is drawn over
// the target at (0, 0) with its alpha; a part that is missing is shown in a message box
// ("<prefix>画像ファイル <member> がありません。", caption "エラー") and left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct IArchive;

namespace DxDraw {
class DxSurface;
}

namespace game {

// The prefix of the missing-picture message of GRP and the stage restore, and of the album.
inline constexpr std::u16string_view kGrpErrorPrefix = u"GRP:";
inline constexpr std::u16string_view kAlbumErrorPrefix = u"CG-MODE:";

// The members a layered name draws, in drawing order (base first); none for a name that is
// neither 7 nor 9 characters long.
std::vector<std::u16string> LayeredPictureMembers(std::u16string_view name);

// Draws the layered picture `name` from the script archive onto `target`.
void ComposeLayeredPicture(IArchive* scriptArchive, std::u16string_view name, DxDraw::DxSurface* target,
                           std::u16string_view errorPrefix);

}  // namespace game

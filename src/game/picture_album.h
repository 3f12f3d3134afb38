// game/picture_album.h — the picture album of the extras menu: pages of thumbnails of the
// event pictures ("cgalbum" of config.xml, pictures "title/cg_p<n>" and
// "title/cg_thumb1"); a thumbnail is unlocked once its picture base is in the album list
// (any letter case), and clicking it shows its pictures full screen one after another.
#pragma once

#include <string_view>

namespace game {

// Runs the album from its first page until the player leaves it (exit or a right click
// on a page), with the album music on channel 0.  Nothing but a box when config.xml lacks
// the album.  Every sprite is gone when this returns or throws.
void RunPictureAlbum();

// Composes the layered picture `name` full screen (a missing part is reported as
// "CG-MODE:画像ファイル … がありません。" and left out) and waits for a click: true for
// the left button (the next picture), false for the right one (back to the page).
bool ViewLayeredPicture(std::u16string_view name);

}  // namespace game

// game/assets/screen_pictures.h — the pictures of the screens around the story: the turn
// screen (background, banner, route buttons), the album and replay pages with their
// thumbnail strips, the save thumbnails and the ending roll.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "album_layout.h"
#include "canvas.h"

namespace orvessa {

// The full-screen pictures already painted, by member name (thumbnails are made of them).
using PictureLibrary = std::map<std::string, std::unique_ptr<Canvas>>;

void PaintTurnBackground(Canvas& canvas, const PictureLibrary& library);   // "select/selbg"
void PaintTurnBanner(Canvas& canvas);                                       // "turnbg"
// A route button (170 or 356 × 300): the caption over a small view of `scene`, for the
// card's place (left, top) on the turn screen whose background is `backdrop`.
void PaintRouteButton(Canvas& canvas, const char* caption, const Canvas& scene, const Canvas& backdrop, int left,
                      int top, bool lit);

// A page picture of the album or the replay: `heading`, the frames of the page's
// thumbnails and the looks of the buttons the page shows.
void PaintThumbnailPage(Canvas& canvas, const AlbumLayout& layout, size_t page, const char* heading);
// The thumbnail strip: per entry (in global order) its normal and lit look, then the
// locked look.  Each entry shows its first picture name (album) or its text (replay).
void PaintThumbnailStrip(Canvas& canvas, const AlbumLayout& layout, const PictureLibrary& library, bool captions);

// A 140 × 105 save thumbnail of a full-screen picture.
void PaintSaveThumbnail(Canvas& canvas, Canvas& picture);
// Ending roll picture `index` 1..3 with its credits.
void PaintEnding(Canvas& canvas, int index, const PictureLibrary& library);

// The picture of `library` named `name`; throws std::runtime_error when it is missing.
Canvas& Picture(const PictureLibrary& library, const std::string& name);

}  // namespace orvessa

// game/assets/lettering.h — text painted into the generated pictures: glyphs rendered by
// our own text renderer (DxFont through the port's font lookup, anti-aliased coverage),
// taken as a mask and painted with a gradient fill, an outline and a shadow.  Safe to call
// from several threads (the text renderer is shared under a lock).
#pragma once

#include <string_view>

#include "canvas.h"

namespace orvessa {

enum class Face { Mincho, Gothic };

struct TextStyle {
    Face face = Face::Gothic;
    int size = 24;                  // the character cell height in pixels
    Rgba top = Hex(0xFFFFFF);       // fill at the top of the cell
    Rgba bottom = Hex(0xFFFFFF);    // fill at the bottom of the cell
    Rgba outline = Hex(0, 0);       // alpha 0: none
    int outlineWidth = 0;
    Rgba shadow = Hex(0, 0);        // alpha 0: none
    int shadowOffset = 2;
};

// Width in pixels of `text` (UTF-8) in `style`, as Letter paints it.
int TextWidth(std::string_view text, const TextStyle& style);
// Paints `text` with the top-left of its first cell at (x, y).
void Letter(Canvas& canvas, int x, int y, std::string_view text, const TextStyle& style);
// The same centred horizontally on `centreX`.
void LetterCentred(Canvas& canvas, int centreX, int y, std::string_view text, const TextStyle& style);

}  // namespace orvessa

// game/assets/screen_pictures.cpp — turn screen, album and replay pages, save thumbnails
// and the ending roll (see screen_pictures.h).
#include "screen_pictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "interface_pictures.h"
#include "lettering.h"
#include "scenery.h"

namespace orvessa {

namespace {

// Paints the screens around the story by laying drawn shapes and lettering over full-screen
// pictures that already exist. Those pictures come from a library keyed by name, so each one used
// here must be in it before its borrower runs; a missing name throws. The album page and the
// thumbnail strip share one AlbumLayout, which places the frames and buttons of the first and the
// rows of the second. A thumbnail is drawn on a small canvas of its own and then copied into the
// strip, so its drawing coordinates start at zero.
void Darken(Canvas& c, float amount, Rgba tint) {
    c.Fill(RoundedRect(-10, -10, float(c.Width()) + 10, float(c.Height()) + 10, 0), WithAlpha(tint, amount));
}

// Returns a fresh style by value, so a caller can override single fields, as the locked mark and
// the lit route caption do, without changing other headings.
TextStyle Heading(int size) {
    TextStyle style;
    style.face = Face::Mincho;
    style.size = size;
    style.top = Hex(0xFFF8E0);
    style.bottom = Hex(0xE8B860);
    style.outline = Hex(0x1A1030, 0.9f);
    style.outlineWidth = 2;
    return style;
}

// Builds one cell in layers. The warm wash goes under the caption so that the letters keep their
// own colour, and the border comes last so that it also covers the ends of the caption band.
void PaintEntryThumb(Canvas& strip, Canvas& picture, int x, int y, const AlbumLayout& layout, bool lit,
                     const std::string& caption) {
    Canvas small(layout.width, layout.height);
    small.Scaled(picture, 0, 0, layout.width, layout.height);
    if (lit) small.Fill(RoundedRect(-2, -2, float(layout.width) + 2, float(layout.height) + 2, 0), Hex(0xFFE0A0, 0.18f));
    if (!caption.empty()) {
        // The band is the bottom 26 rows: in a cell 105 high it starts at 79, and the text is
        // placed at 83.
        small.Fill(RoundedRect(-2, float(layout.height) - 26, float(layout.width) + 2, float(layout.height) + 2, 0),
                   Hex(0x0A0E28, 0.6f));
        TextStyle text;
        text.size = 16;
        text.top = text.bottom = lit ? Hex(0xFFF0C0) : Hex(0xFFFFFF);
        LetterCentred(small, layout.width / 2, layout.height - 22, caption.c_str(), text);
    }
    const float w = float(layout.width), h = float(layout.height);
    // Cutting the inner rectangle out of the outer one leaves only a ring, three units wide when
    // lit and two otherwise, so the picture inside stays untouched.
    small.Fill(Subtract(RoundedRect(0, 0, w, h, 0), RoundedRect(lit ? 3 : 2, lit ? 3 : 2, w - (lit ? 3 : 2), h - (lit ? 3 : 2), 0)),
               lit ? Hex(0xFFD070) : Hex(0xE8E0D0));
    strip.Copy(small, 0, 0, layout.width, layout.height, x, y);
}

void PaintLockedThumb(Canvas& strip, int x, int y, const AlbumLayout& layout) {
    const float w = float(layout.width), h = float(layout.height);
    Canvas cell(layout.width, layout.height);
    cell.Shade(0, 0, layout.width, layout.height, [&](float px, float py) {
        // The sum px + py is constant along a diagonal, so its remainder by 16 gives slanted
        // stripes: a sum of 18 leaves 2 and falls in one colour, a sum of 13 falls in the other.
        const bool stripe = std::fmod(px + py, 16.0f) < 8;
        return Mix(Hex(0x1A2040), Hex(0x141830), stripe ? 0.0f : 1.0f);
    });
    cell.Fill(Subtract(RoundedRect(0, 0, w, h, 0), RoundedRect(2, 2, w - 2, h - 2, 0)), Hex(0x5A6490));
    TextStyle mark = Heading(40);
    mark.top = mark.bottom = Hex(0x8A94C0);
    LetterCentred(cell, layout.width / 2, layout.height / 2 - 26, "？", mark);
    TextStyle small;
    small.size = 14;
    small.top = small.bottom = Hex(0x8A94C0);
    LetterCentred(cell, layout.width / 2, layout.height - 24, "未開放", small);
    strip.Copy(cell, 0, 0, layout.width, layout.height, x, y);
}

}  // namespace

// The library is const, but that covers the map and its pointers, not the canvases they own, so
// the result can be handed to functions that take a plain Canvas&. The reference holds only as
// long as the library keeps the entry.
Canvas& Picture(const PictureLibrary& library, const std::string& name) {
    const auto found = library.find(name);
    if (found == library.end()) throw std::runtime_error("no picture " + name + " to make a thumbnail of");
    return *found->second;
}

// The darkening must come before the grid, compass and text; painted after them it would dim them
// too.
void PaintTurnBackground(Canvas& c, const PictureLibrary& library) {
    c.Copy(Picture(library, "BGC0000"), 0, 0, 800, 600, 0, 0);
    Darken(c, 0.55f, Hex(0x060A20));
    // A compass rose and a chart grid under the route cards.
    for (float x = 0; x < 800; x += 40) c.Fill(Segment(x, 0, x, 600, 0.5f), Hex(0x8A9AD0, 0.15f));
    for (float y = 0; y < 600; y += 40) c.Fill(Segment(0, y, 800, y, 0.5f), Hex(0x8A9AD0, 0.15f));
    c.Fill(Subtract(Circle(400, 347, 250), Circle(400, 347, 247)), Hex(0xE8D8A0, 0.35f));
    // The needle shares the ring's centre (400, 347) and reaches 267 up and down, 17 beyond the
    // ring's outer radius of 250.
    c.Fill(Polygon({400, 80, 412, 347, 400, 614, 388, 347}), Hex(0xE8D8A0, 0.12f));
    TextStyle title = Heading(40);
    LetterCentred(c, 400, 70, "どこへ向かう？", title);
    TextStyle hint;
    hint.size = 18;
    hint.top = hint.bottom = Hex(0xD0D8F0);
    LetterCentred(c, 400, 530, "行き先をクリックしてください", hint);
}

void PaintTurnBanner(Canvas& c) {
    c.Fill(RoundedRect(-10, 262, 810, 338, 0), [](float x, float) {
        // The fade is 1 in the middle and falls evenly to the sides; the square root keeps the
        // band dark for longer. At x = 190 the fade is 0.5, its root 0.71 and the opacity about
        // 0.6; at x = 0 the opacity is still about 0.19.
        const float fade = std::clamp(1.0f - std::abs(x - 400) / 420.0f, 0.0f, 1.0f);
        return Hex(0x0A0E28, 0.85f * std::sqrt(fade));
    });
    c.Fill(Segment(60, 266, 740, 266, 1.0f), Hex(0xE8C870, 0.9f));
    c.Fill(Segment(60, 334, 740, 334, 1.0f), Hex(0xE8C870, 0.9f));
    for (float x : {240.0f, 560.0f}) c.Fill(Polygon({x, 292, x + 8, 300, x, 308, x - 8, 300}), Hex(0xE8C870));
}

// The backdrop must be finished before this runs, because its pixels are copied into the card. The
// scene is read as an 800 × 600 picture whatever the card's size.
void PaintRouteButton(Canvas& c, const char* caption, const Canvas& scene, const Canvas& backdrop, int left, int top,
                      bool lit) {
    const float w = float(c.Width()), h = float(c.Height());
    // The turn screen draws the card as a plain copy: what lies outside its rounded
    // corners is the turn background of the card's place, opaque.
    c.Copy(backdrop, left, top, c.Width(), c.Height(), 0, 0);
    // The part of the scene with the card's proportions, centred, scaled into the card.
    Canvas view(c.Width() - 16, 200);
    // Cropping to the view's proportions first keeps the scaling from distorting the scene. A card
    // 170 wide has a 154 × 200 view, aspect 0.77, and takes a strip about 462 wide at full height;
    // a card 356 wide has aspect 1.7 and takes the full width but only 470 rows.
    const float aspect = float(view.Width()) / float(view.Height());
    const int cropW = aspect < 800.0f / 600.0f ? int(600 * aspect) : 800;
    const int cropH = aspect < 800.0f / 600.0f ? 600 : int(800 / aspect);
    Canvas crop(cropW, cropH);
    crop.Copy(scene, (800 - cropW) / 2, (600 - cropH) / 2, cropW, cropH, 0, 0);
    view.Scaled(crop, 0, 0, view.Width(), view.Height());
    // The glow goes down before the card's body, which then covers its middle and leaves it
    // showing around the rim and corners.
    if (lit) c.Glow(w / 2, h / 2, w * 0.8f, Hex(0xFFC860, 0.35f));
    c.Fill(RoundedRect(2, 2, w - 2, h - 2, 14), [&](float, float y) {
        return lit ? Mix(Hex(0x6A4A20), Hex(0x2A1A0A), y / h) : Mix(Hex(0x22305E), Hex(0x0A1028), y / h);
    });
    c.Copy(view, 0, 0, view.Width(), view.Height(), 8, 12);
    // This is exactly the rectangle the view was copied to, so an unlit card dims its scene but
    // not its frame or caption.
    if (!lit) c.Fill(RoundedRect(8, 12, w - 8, 212, 0), Hex(0x0A1028, 0.3f));
    c.Fill(Subtract(RoundedRect(2, 2, w - 2, h - 2, 14), RoundedRect(5, 5, w - 5, h - 5, 12)),
           lit ? Hex(0xFFE8A0) : Hex(0x8A9AD0));
    TextStyle text = Heading(30);
    if (lit) text.top = text.bottom = Hex(0xFFFFFF);
    LetterCentred(c, c.Width() / 2, 236, caption, text);
}

// Paints empty frames, not the thumbnails themselves. `page` counts from zero and must be below
// the number of pages, as it indexes them directly.
void PaintThumbnailPage(Canvas& c, const AlbumLayout& layout, size_t page, const char* heading) {
    c.Shade(0, 0, 800, 600, [](float x, float y) {
        const float d = std::hypot(x - 400, y - 250) / 600.0f;
        // The sum of the two distances is constant along a diamond, so a thin line appears
        // wherever it passes a multiple of 48.
        const bool diamond = std::fmod(std::abs(x - 400) + std::abs(y - 300), 48.0f) < 1.0f;
        return Mix(Mix(Hex(0x1C2450), Hex(0x070A1C), std::clamp(d, 0.0f, 1.0f)), Hex(0x8A9AD0), diamond ? 0.1f : 0.0f);
    });
    LetterCentred(c, 400, 40, heading, Heading(40));
    c.Fill(Segment(240, 96, 560, 96, 1.0f), Hex(0xE8C870, 0.8f));
    for (const AlbumEntry& entry : layout.pages[page]) {
        const float x = float(entry.x), y = float(entry.y);
        c.Fill(RoundedRect(x - 8, y - 8, x + layout.width + 8, y + layout.height + 8, 6), Hex(0x3A3020));
        // The ring runs from 8 to 5 units outside the thumbnail, leaving five units of the dark
        // fill as a mat.
        c.Fill(Subtract(RoundedRect(x - 8, y - 8, x + layout.width + 8, y + layout.height + 8, 6),
                        RoundedRect(x - 5, y - 5, x + layout.width + 5, y + layout.height + 5, 4)),
               Hex(0xC8A060));
    }
    TextStyle folio;
    folio.size = 20;
    folio.top = folio.bottom = Hex(0xD0D8F0);
    Letter(c, 40, 546, (std::to_string(page + 1) + " / " + std::to_string(layout.pages.size())).c_str(), folio);
    // The normal looks where the buttons sit; the lit looks under the first thumbnail.
    // The first page hides "previous" and the last "next", so those are not painted.
    const bool first = page == 0, last = page + 1 == layout.pages.size();
    struct Item {
        const PageButton& button;
        const char* caption;
        bool shown;
    };
    // With a single page both flags are true, and the exit is the only button with a normal look.
    const Item items[3] = {{layout.exit, "戻る", true}, {layout.previous, "前へ", !first}, {layout.next, "次へ", !last}};
    for (const Item& item : items) {
        const PageButton& b = item.button;
        // The lit look is a rectangle copied over the button where it sits: its rounded
        // corners must show the page's background of that spot, not the thumbnail frame.
        c.Copy(c, b.x, b.y, b.width, b.height, b.litX, b.litY);
        if (item.shown) PaintButton(c, b.normalX, b.normalY, b.width, b.height, item.caption, false, 18);
        // The lit look is painted even for a button that is not shown; `shown` governs the normal
        // look alone.
        PaintButton(c, b.litX, b.litY, b.width, b.height, item.caption, true, 18);
    }
}

void PaintThumbnailStrip(Canvas& c, const AlbumLayout& layout, const PictureLibrary& library, bool captions) {
    // Counts entries across page borders, so an entry's row depends on its global position and not
    // on its page.
    int g = 0;
    for (const auto& page : layout.pages) {
        for (const AlbumEntry& entry : page) {
            // Must come before front(), which has no defined result on an empty container.
            if (entry.names.empty()) throw std::runtime_error("config.xml: the entry " + entry.flag + " names no picture");
            Canvas& picture = Picture(library, entry.names.front());
            const std::string caption = captions ? entry.title : std::string();
            PaintEntryThumb(c, picture, 0, g * layout.rowStep, layout, false, caption);
            PaintEntryThumb(c, picture, layout.litX, g * layout.rowStep, layout, true, caption);
            ++g;
        }
    }
    // After the loops g equals the number of entries, so the locked look takes the row below them:
    // with 12 entries in rows 0 to 11 it lies in row 12.
    PaintLockedThumb(c, 0, g * layout.rowStep, layout);
}

void PaintSaveThumbnail(Canvas& c, Canvas& picture) { c.Scaled(picture, 0, 0, c.Width(), c.Height()); }

void PaintEnding(Canvas& c, int index, const PictureLibrary& library) {
    struct Credits {
        const char* picture;
        const char* lines[4];
    };
    // Unused lines must be written as "", since the loop below reads the first character of all
    // four.
    static const Credits kRoll[3] = {
        {"EVF0000", {"Orvessa 体験版", "", "物語　tamsel 制作班", "登場人物　ミラ　リオ　ノクス"}},
        {"EVG0000", {"絵と音", "orvessa-assets（素材生成器）", "", "エンジン　tamsel"}},
        {"BGC0000", {"遊んでくれて、ありがとう。", "", "灯りはまた、海へ。", ""}},
    };
    // An index outside 1 to 3 takes the nearest picture: 0 shows the first and 4 the third.
    const Credits& credits = kRoll[std::clamp(index, 1, 3) - 1];
    c.Copy(Picture(library, credits.picture), 0, 0, 800, 600, 0, 0);
    // Opacity is 0.6 at y = 300, 0.3 at 225 and zero at 150 and 450, where the shape ends, so the
    // band has no visible edge.
    c.Fill(RoundedRect(-10, 150, 810, 450, 0), [](float, float y) {
        return Hex(0x04060E, 0.6f * (1.0f - std::abs(y - 300) / 150.0f));
    });
    for (int i = 0; i < 4; ++i) {
        // An empty line is skipped but keeps its place, because the height comes from i: the lines
        // sit at 190, 246, 302 and 358.
        if (credits.lines[i][0] == 0) continue;
        TextStyle style = Heading(i == 0 ? 40 : 28);
        style.shadow = Hex(0, 0.6f);
        LetterCentred(c, 400, 190 + 56 * i, credits.lines[i], style);
    }
}

}  // namespace orvessa

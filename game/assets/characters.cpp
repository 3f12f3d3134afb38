// game/assets/characters.cpp — the character layers (see characters.h).
#include "characters.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// Paints the story's figures as two layers laid over each other, a body and a face of eyes, brows
// and mouth. Both painters take the two people's colours and head position from one lookup, so the
// features land on the head. Nox bypasses that lookup and is drawn at fixed pixels, which its
// body, its face and the portrait crop share. Shapes go on back to front, so the order of calls
// decides what covers what. The portrait runs both layers on a canvas of its own, then crops and
// scales them.
struct Look {
    Rgba skin, hair, hairShade, coat, coatShade, trim, eyes;
    float headX, headY, headRx, headRy;
    bool longHair;
};

// Rio is tested first, so the outfit makes no difference to him. The other two rows differ only in
// coat, coat shade and trim; head and eyes must stay equal in both, because PaintFace looks them
// up with outfit 1 whatever the body wears. The values fill Look by position, so a new field needs
// its place in all three rows.
Look LookOf(Person person, int outfit) {
    if (person == Person::Rio)
        return {Hex(0xF0C8A8), Hex(0x6A3E22), Hex(0x3A2010), Hex(0x3E6A5A), Hex(0x22403A), Hex(0xD8C080),
                Hex(0x4A7A3A), 200, 150, 60, 70, false};
    if (outfit == 2)
        return {Hex(0xF6D8C4), Hex(0x1E4A5A), Hex(0x0E2A36), Hex(0xF4F0EA), Hex(0xC8B8C8), Hex(0xD8405A),
                Hex(0x2A8AA0), 200, 160, 58, 68, true};
    return {Hex(0xF6D8C4), Hex(0x1E4A5A), Hex(0x0E2A36), Hex(0x24305E), Hex(0x141C3A), Hex(0xE0B050),
            Hex(0x2A8AA0), 200, 160, 58, 68, true};
}

void PaintPersonBody(Canvas& c, const Look& k, int outfit) {
    const float hx = k.headX, hy = k.headY;
    // Hair behind the head.
    if (k.longHair)
        c.Fill(Union(Ellipse(hx, hy + 10, k.headRx + 18, k.headRy + 14),
                     Polygon({hx - 76, hy + 10, hx + 76, hy + 10, hx + 84, hy + 230, hx - 84, hy + 230})),
               [&](float, float y) { return Mix(k.hair, k.hairShade, std::clamp((y - hy) / 260.0f, 0.0f, 1.0f)); });
    // Neck and torso.
    c.Fill(RoundedRect(hx - 18, hy + 50, hx + 18, hy + 110, 8), Mix(k.skin, Hex(0x804030), 0.15f));
    // The clothes hang from this line, 256 for Mira (160 + 96) and 246 for Rio, while the hem
    // stays at 600. The neck runs 14 pixels below it, which the coat, painted later, covers.
    const float top = hy + 96;
    // Arms hanging at the sides, behind the coat's front.
    for (int side = -1; side <= 1; side += 2) {
        c.Fill(Segment(hx + side * 112, top + 56, hx + side * 128, 540, 28), k.coatShade);
        c.Fill(Ellipse(hx + side * 130, 560, 20, 26), k.skin);
    }
    c.Fill(Polygon({hx - 70, top, hx + 70, top, hx + 112, top + 40, hx + 104, 600, hx - 104, 600, hx - 112, top + 40}),
           [&](float x, float y) {
               // 0 on the middle line, 1 at the shoulder points. At Mira's hem corner the shade
               // sums to 104 / 112 * 0.8 + 344 / 900, about 1.13, hence the clamp.
               const float side = std::abs(x - hx) / 112.0f;
               Rgba cloth = Mix(k.coat, k.coatShade, std::clamp(side * 0.8f + (y - top) / 900.0f, 0.0f, 1.0f));
               if (outfit == 2) {
                   // Festival clothes: scattered five-petal flowers.
                   const float cell = 46.0f;
                   const float cx = (std::floor(x / cell) + 0.5f) * cell, cy = (std::floor(y / cell) + 0.5f) * cell;
                   // Odd rows shift their flower 11 pixels left and even rows 11 right, which
                   // staggers the pattern. A pixel tests only the flower of its own cell, so shift
                   // plus petal radius (22) must stay under half a cell (23), or the petals would
                   // be cut at the cell's border.
                   const float dx = x - cx + ((int(cy / cell) % 2) ? 11.0f : -11.0f), dy = y - cy;
                   const float r = std::hypot(dx, dy);
                   if (r < 3.5f) return Mix(cloth, Hex(0xF0C040), 0.9f);
                   // The cosine is positive in five sectors around the centre, which gives the
                   // petals.
                   if (r < 11.0f && std::cos(5.0f * std::atan2(dy, dx)) > 0.1f) return Mix(cloth, k.trim, 0.7f);
               }
               return cloth;
           });
    // Collar and trim.
    c.Fill(Polygon({hx - 40, top - 4, hx, top + 60, hx + 40, top - 4, hx + 56, top + 6, hx, top + 90, hx - 56, top + 6}),
           outfit == 2 ? k.trim : Mix(k.coat, Hex(0xFFFFFF), 0.75f));
    if (outfit == 2) {
        // The sash, and the crossing of the collar above it.
        c.Fill(RoundedRect(hx - 104, top + 190, hx + 104, top + 250, 6),
               [&](float, float y) { return Mix(k.trim, Hex(0x801830), (y - top - 190) / 80.0f); });
        c.Fill(RoundedRect(hx - 104, top + 214, hx + 104, top + 222, 2), Hex(0xF0C040));
        c.Fill(Segment(hx - 40, top - 4, hx + 30, top + 190, 3), k.trim);
    } else {
        c.Fill(Segment(hx, top + 90, hx, 600, 3), k.trim);
        for (float y = top + 130; y < 600; y += 70) c.Fill(Circle(hx + 14, y, 6), k.trim);
    }
    // Head, ears, hair in front.
    c.Fill(Ellipse(hx - k.headRx + 2, hy + 8, 9, 14), k.skin);
    c.Fill(Ellipse(hx + k.headRx - 2, hy + 8, 9, 14), k.skin);
    c.Fill(Ellipse(hx, hy, k.headRx, k.headRy), [&](float, float y) {
        return Mix(k.skin, Mix(k.skin, Hex(0xC07060), 0.4f), std::clamp((y - hy) / (k.headRy * 3), 0.0f, 1.0f));
    });
    // The cap of the hair and the strands of the fringe falling to the brows.
    Shape fringe = Subtract(Ellipse(hx, hy - 22, k.headRx + 8, k.headRy - 4), RoundedRect(hx - 200, hy - 30, hx + 200, hy + 200, 0));
    const int strands = k.longHair ? 4 : 3;
    for (int i = -strands; i <= strands; ++i) {
        const float x = hx + i * (k.headRx / strands) * 0.95f;
        // Tips rise towards the temples, with odd strands 6 pixels longer: for i = 0, 1, 2, 3 they
        // end at hy - 6, hy - 5, hy - 16 and hy - 15. A negative odd i gives -1 for i % 2, which
        // still counts as true, so both sides match.
        const float tip = hy - 6 - std::abs(i) * 5.0f + (i % 2 ? 6.0f : 0.0f);
        // Strands start at hy - 40, ten pixels above the straight cut of the cap at hy - 30, so no
        // gap opens between cap and fringe.
        fringe = Union(fringe, Polygon({x - 15, hy - 40, x + 15, hy - 40, x + (i < 0 ? 5.0f : -5.0f), tip}));
    }
    if (k.longHair)
        for (int side = -1; side <= 1; side += 2)
            fringe = Union(fringe, Polygon({hx + side * (k.headRx + 8), hy - 30, hx + side * (k.headRx - 14), hy - 30,
                                            hx + side * (k.headRx - 6), hy + 60, hx + side * (k.headRx + 4), hy + 96}));
    c.Fill(fringe, [&](float x, float y) {
        const float shine = std::exp(-std::pow((y - (hy - 56)) / 6.0f, 2.0f)) * 0.35f * (x < hx ? 1.0f : 0.5f);
        return Mix(Mix(k.hair, k.hairShade, std::clamp((y - hy + 80) / 120.0f, 0.0f, 1.0f)), Hex(0xFFFFFF), shine);
    });
}

// The numbers are absolute pixels with the head at (120, 380). PaintFace sets the eyes and nose,
// and PaintPortrait its crop, to match, so moving the head means changing all three.
void PaintNoxBody(Canvas& c) {
    // A black cat sitting, with a lantern charm on its collar.
    c.Fill(Ellipse(120, 500, 80, 90), [](float, float y) { return Mix(Hex(0x1A1A2A), Hex(0x06060E), (y - 410) / 180.0f); });
    c.Fill(Segment(190, 570, 232, 480, 11), Hex(0x10101C));
    c.Fill(Circle(120, 380, 56), Hex(0x1A1A2A));
    c.Fill(Polygon({76, 360, 78, 300, 112, 336}), Hex(0x1A1A2A));
    c.Fill(Polygon({128, 336, 162, 300, 164, 360}), Hex(0x1A1A2A));
    c.Fill(Polygon({84, 350, 86, 316, 104, 338}), Hex(0x8A4A5A));
    c.Fill(Polygon({136, 338, 154, 316, 156, 350}), Hex(0x8A4A5A));
    c.Fill(Segment(80, 430, 160, 430, 5), Hex(0xC03040));
    c.Glow(120, 446, 24, Hex(0xFFC060, 0.7f));
    c.Fill(RoundedRect(112, 436, 128, 458, 5), Hex(0xFFD080));
}

void PaintEyes(Canvas& c, float hx, float hy, Rgba iris, Expression e, float spacing) {
    for (int side = -1; side <= 1; side += 2) {
        const float ex = hx + side * spacing, ey = hy + 6;
        if (e == Expression::Smile) {
            c.Fill(Polygon({ex - 13, ey + 2, ex, ey - 8, ex + 13, ey + 2, ex + 11, ey + 5, ex, ey - 3, ex - 11, ey + 5}),
                   Hex(0x2A1A1A));
            continue;
        }
        const float open = e == Expression::Surprised ? 15.0f : 11.0f;
        c.Fill(Ellipse(ex, ey, 11, open), Hex(0xFFFFFF));
        // The iris spans ey - open + 3 to ey + open - 1, so the ratio stays within 0 and 1 without
        // a clamp.
        c.Fill(Ellipse(ex, ey + 1, 8, open - 2), [&](float, float y) { return Mix(iris, Hex(0x101020), (y - ey + open) / (2 * open)); });
        c.Fill(Circle(ex - 3, ey - 4, 2.6f), Hex(0xFFFFFF));
        c.Fill(Segment(ex - 12, ey - open, ex + 12, ey - open - (e == Expression::Gentle ? 1.0f : 2.0f), 1.8f), Hex(0x2A1A1A));
        // Gentle brows rise at their inner ends; the others lie level.
        const float lift = e == Expression::Surprised ? 10.0f : (e == Expression::Gentle ? 4.0f : 6.0f);
        const float inner = e == Expression::Gentle ? -3.0f : 0.0f, outer = e == Expression::Gentle ? 1.0f : 0.0f;
        const float browY = ey - open - lift;
        // The segment runs left to right, so the inner end is the second point for the left eye
        // and the first for the right one. y grows downwards: -3 raises the inner end.
        c.Fill(Segment(ex - 11, browY + (side < 0 ? outer : inner), ex + 11, browY + (side < 0 ? inner : outer), 1.6f),
               Hex(0x3A2420));
    }
}

void PaintMouth(Canvas& c, float hx, float y, Expression e) {
    if (e == Expression::Smile) {
        c.Fill(Subtract(Ellipse(hx, y, 12, 8), Ellipse(hx, y - 5, 14, 7)), Hex(0xA83A4A));
    } else if (e == Expression::Surprised) {
        c.Fill(Ellipse(hx, y + 2, 6, 8), Hex(0x8A2A3A));
    } else {
        c.Fill(Segment(hx - 8, y, hx + 8, y + 1, 1.4f), Hex(0xA84A50));
    }
    c.Fill(Ellipse(hx - 34, y - 12, 12, 6), Hex(0xFF8090, 0.35f), 4);
    c.Fill(Ellipse(hx + 34, y - 12, 12, 6), Hex(0xFF8090, 0.35f), 4);
}

}  // namespace

int LayerWidth(Person person) { return person == Person::Nox ? 240 : 400; }
int LayerHeight(Person) { return 600; }

void PaintBody(Canvas& layer, Person person, int outfit) {
    // The cat must leave here, since LookOf would hand it Mira's colours.
    if (person == Person::Nox) {
        PaintNoxBody(layer);
        return;
    }
    PaintPersonBody(layer, LookOf(person, outfit), outfit);
}

void PaintFace(Canvas& layer, Person person, Expression expression) {
    if (person == Person::Nox) {
        const bool narrow = expression == Expression::Gentle;
        for (float x : {100.0f, 140.0f}) {
            layer.Glow(x, 378, 14, Hex(0xFFE060, 0.5f));
            layer.Fill(Ellipse(x, 378, 9, narrow ? 3.0f : 9.0f), Hex(0xFFE060));
            layer.Fill(Ellipse(x, 378, 2.2f, narrow ? 2.0f : 7.5f), Hex(0x101010));
        }
        layer.Fill(Polygon({114, 398, 126, 398, 120, 405}), Hex(0xE07A8A));
        return;
    }
    const Look k = LookOf(person, 1);
    PaintEyes(layer, k.headX, k.headY, k.eyes, expression, person == Person::Rio ? 24.0f : 23.0f);
    PaintMouth(layer, k.headX, k.headY + 40, expression);
}

void PaintPortrait(Canvas& canvas, int x, int y, int size, Person person) {
    Canvas full(LayerWidth(person), LayerHeight(person));
    PaintBody(full, person, 1);
    PaintFace(full, person, Expression::Smile);
    // The head and shoulders: a square around the head, scaled into the cell.
    const int side = person == Person::Nox ? 170 : 220;
    const int left = person == Person::Nox ? 35 : 90;
    const int top = person == Person::Nox ? 290 : 50;
    Canvas crop(side, side);
    crop.Copy(full, left, top, side, side, 0, 0);
    Canvas small(size, size);
    small.Scaled(crop, 0, 0, size, size);
    canvas.Fill(Circle(x + size / 2.0f, y + size / 2.0f, size / 2.0f - 0.5f), Hex(0xE8E0F0));
    canvas.Fill(Circle(x + size / 2.0f, y + size / 2.0f, size / 2.0f - 2.5f),
                [&](float px, float py) {
                    // The callback gets canvas positions, so the cell's origin is taken off again;
                    // the clamp keeps rim pixels inside small.
                    const Rgba face = small.Get(std::clamp(int(px) - x, 0, size - 1), std::clamp(int(py) - y, 0, size - 1));
                    // The figure's alpha only weighs face against plate colour; the result is
                    // opaque, so the disc has no holes around the head.
                    return Mix(Hex(0x4A5A8A), WithAlpha(face, 1.0f), face.a);
                });
}

}  // namespace orvessa

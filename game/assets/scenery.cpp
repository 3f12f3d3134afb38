// game/assets/scenery.cpp — the places of the story (see scenery.h).
#include "scenery.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// Paints the story's places and events in the pixel coordinates of an 800 × 600 picture, y growing
// downwards. Painters work from back to front: sky, distant land, sea, then whatever stands before
// them, so moving a call changes what hides what. The full pictures finish with grain over
// everything, which the layers leave out. Scattered things such as stars, houses and lanterns take
// their places from Hash01 with an index and a fixed seed; a new seed or index rearranges the
// picture.
constexpr int kW = 800, kH = 600;

// Stops run from 0 at the top of the sky to 1 at the horizon. The last one must stay the horizon's
// colour, as PaintHarbourSquare takes it with back() to tint its hills.
std::vector<Stop> SkyStops(TimeOfDay time) {
    switch (time) {
        case TimeOfDay::Morning:
            return {{0, Hex(0x6F9FD8)}, {0.6f, Hex(0xBFD8EE)}, {0.9f, Hex(0xFFE2C4)}, {1, Hex(0xFFF1DC)}};
        case TimeOfDay::Day:
            return {{0, Hex(0x3C7CD0)}, {0.7f, Hex(0x8DBEEA)}, {1, Hex(0xD6ECF8)}};
        case TimeOfDay::Dusk:
            return {{0, Hex(0x24264F)}, {0.35f, Hex(0x5B3F78)}, {0.7f, Hex(0xD9697A)}, {0.9f, Hex(0xF7A25C)},
                    {1, Hex(0xFFD08A)}};
        case TimeOfDay::Night:
            return {{0, Hex(0x050A1E)}, {0.6f, Hex(0x142457)}, {1, Hex(0x2C3F78)}};
    }
    // Reached only by a value outside the enumeration. Two black stops keep the list non-empty,
    // which back() relies on.
    return {{0, Hex(0)}, {1, Hex(0)}};
}

// `depth` runs from 0 at the horizon to 1 at the shore, from the first colour to the second.
Rgba SeaColour(TimeOfDay time, float depth) {
    switch (time) {
        case TimeOfDay::Morning: return Mix(Hex(0x9CC3DE), Hex(0x3C6E9A), depth);
        case TimeOfDay::Day: return Mix(Hex(0x6FB3D8), Hex(0x1F5C8F), depth);
        case TimeOfDay::Dusk: return Mix(Hex(0xC0707A), Hex(0x2A2750), depth);
        case TimeOfDay::Night: return Mix(Hex(0x22356A), Hex(0x060B22), depth);
    }
    return Hex(0);
}

// The sea between `horizon` and `shore`, with glitter lines and a reflection column at
// `glintX` (negative: none).
void PaintSea(Canvas& c, TimeOfDay time, int horizon, int shore, float glintX, Rgba glint, uint32_t seed) {
    // `shore` must lie below `horizon`, because the height between them is the divisor here and in
    // the loop.
    c.Shade(0, horizon, kW, shore, [&](float, float y) { return SeaColour(time, (y - horizon) / float(shore - horizon)); });
    for (int i = 0; i < 140; ++i) {
        const float y = horizon + 3 + Hash01(i, 1, seed) * (shore - horizon - 6);
        const float near = (y - horizon) / float(shore - horizon);
        float x = Hash01(i, 2, seed) * kW;
        // Every second line is gathered around `glintX` as the reflection. The column widens
        // towards the viewer: up to 20 pixels to either side at the horizon, close to 130 at the
        // shore. The other lines stay scattered over the full width, and fainter.
        if (glintX >= 0 && i % 2 == 0) x = glintX + (Hash01(i, 3, seed) - 0.5f) * (40 + 220 * near);
        const float half = 6 + 30 * near * Hash01(i, 4, seed);
        const float a = (glintX >= 0 && i % 2 == 0) ? 0.75f : 0.25f;
        c.Fill(Segment(x - half, y, x + half, y, 0.6f + near), WithAlpha(glint, a));
    }
}

// Builds one polygon: the bottom left corner, a ridge point every 20 pixels, the bottom right
// corner. It fills down to the picture's bottom edge, so sea and ground must be painted after it.
void PaintHills(Canvas& c, int base, Rgba colour, uint32_t seed, float height) {
    std::vector<float> points{0, float(kH)};
    for (int x = 0; x <= kW; x += 20) {
        // The product of two sines lies between -1 and 1, so the bracket lies between 0 and 1 and
        // the ridge between `base` and `height` above it, plus up to 4 pixels of roughness. Base
        // 300 and height 40 give 256 to 300.
        const float y = base - height * (0.5f + 0.5f * std::sin(x * 0.008f + seed) * std::sin(x * 0.0031f + seed * 2.0f)) -
                        Hash01(x, 0, seed) * 4;
        points.push_back(float(x));
        points.push_back(y);
    }
    points.push_back(float(kW));
    points.push_back(float(kH));
    c.Fill(Polygon(points), colour);
}

// Houses standing on `ground`, roofs and windows; `lit` lights the windows.
void PaintTown(Canvas& c, int ground, float left, float right, Rgba wall, Rgba roof, bool lit, uint32_t seed) {
    // Houses are set from left to right, 50 to 110 wide and 60 to 150 high, until one starts past
    // `right`; the last may therefore reach beyond it. A negative `left` lets the picture's edge
    // cut the first house.
    float x = left;
    int n = 0;
    while (x < right) {
        const float w = 50 + Hash01(n, 1, seed) * 60;
        const float h = 60 + Hash01(n, 2, seed) * 90;
        const float top = ground - h;
        const Rgba shade = Mix(wall, Hex(0), Hash01(n, 3, seed) * 0.25f);
        c.Fill(RoundedRect(x, top, x + w, float(ground) + 1, 1), shade);
        // The eaves reach 6 pixels past the walls on both sides, and the roof starts 1 pixel
        // inside the wall so that no gap shows between them.
        c.Fill(Polygon({x - 6, top + 1, x + w / 2, top - 22 - Hash01(n, 4, seed) * 18, x + w + 6, top + 1}), roof);
        // Windows stand 26 apart in height and 20 across, with a margin to the walls' edges. A
        // house 80 wide and 60 high gets three columns (at 9, 29 and 49) and two rows (at 14 and
        // 40).
        for (float wy = top + 14; wy < ground - 18; wy += 26)
            for (float wx = x + 9; wx < x + w - 14; wx += 20) {
                // Hashing the window's own position decides each window separately, and roughly
                // two in three come out lit.
                const bool on = lit && Hash01(int(wx), int(wy), seed) > 0.35f;
                const Rgba glass = on ? Hex(0xFFD98A) : Mix(shade, Hex(0x101830), 0.5f);
                c.Fill(RoundedRect(wx, wy, wx + 9, wy + 13, 2), glass);
                if (on) c.Glow(wx + 4.5f, wy + 6.5f, 16, Hex(0xFFC060, 0.25f));
            }
        x += w + 4 + Hash01(n, 5, seed) * 10;
        ++n;
    }
}

// `w` is half the width of the foot; the top is 0.62 of that. The lamp house and its roof stand on
// top of `height`: a tower of 150 has w = 24 and its tip is 186 above `base`.
void PaintLighthouse(Canvas& c, float x, float base, float height, bool lit) {
    const float w = height * 0.16f;
    c.Fill(Polygon({x - w, base, x - w * 0.62f, base - height, x + w * 0.62f, base - height, x + w, base}),
           [&](float px, float py) {
               // Six bands of equal height, counted from the foot, pale first and then red. On a
               // tower of 150 they are 25 high, so a point 30 up is in band 1 and red.
               const bool band = int((base - py) / (height / 6)) % 2 == 1;
               const Rgba body = band ? Hex(0xB8413C) : Hex(0xE8E2D6);
               // Shades the tower from its left side to its right: no shadow at the foot's left
               // edge, 0.35 in the middle, and capped at 0.7 on the right.
               return Mix(body, Hex(0x1A1A30), std::clamp((px - x) / (w * 2) + 0.35f, 0.0f, 0.7f));
           });
    c.Fill(RoundedRect(x - w * 0.75f, base - height - w * 0.7f, x + w * 0.75f, base - height, 3), Hex(0x2A2A3A));
    c.Fill(Polygon({x - w * 0.8f, base - height - w * 0.7f, x, base - height - w * 1.5f, x + w * 0.8f,
                    base - height - w * 0.7f}),
           Hex(0x3A2A2A));
    if (lit) c.Glow(x, base - height - w * 0.35f, w * 3.5f, Hex(0xFFF0B0, 0.9f));
}

void PaintPavement(Canvas& c, int top, Rgba near, Rgba far) {
    c.Shade(0, top, kW, kH, [&](float x, float y) {
        const float t = (y - top) / float(kH - top);
        // The power below 1 makes rows thin far away and tall close by: the first tenth of the
        // depth already holds about 3.5 of the 14 rows.
        const float row = std::pow(t, 0.6f) * 14;
        // Stones are 12.5 pixels wide at the top and 50 at the bottom, spreading from the middle
        // of the picture. Odd rows are shifted by half a stone.
        const float along = (x - kW / 2.0f) / (1 + t * 3) * 0.08f + (int(row) % 2) * 0.5f;
        // std::floor, not a cast, because `along` is negative left of the middle and the fraction
        // must still lie between 0 and 1.
        const bool joint = row - std::floor(row) < 0.06f || along - std::floor(along) < 0.03f;
        Rgba base = Mix(far, near, t);
        if (joint) base = Mix(base, Hex(0x000000), 0.35f);
        return base;
    });
}

}  // namespace

// Paints only above `horizon`, which must be greater than 0; the caller has to cover the rest. The
// colours are stretched to fit, so a lower horizon gives a slower change.
void PaintSky(Canvas& c, TimeOfDay time, int horizon) {
    const std::vector<Stop> stops = SkyStops(time);
    c.Shade(0, 0, kW, horizon, [&](float, float y) { return Sample(stops, y / float(horizon)); });
}

void PaintStars(Canvas& c, int horizon, int count, uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        const float x = Hash01(i, 11, seed) * kW;
        // The power crowds the stars towards the top of the sky, and the factor 0.95 keeps them
        // off the horizon.
        const float y = std::pow(Hash01(i, 12, seed), 1.4f) * horizon * 0.95f;
        // The fourth power makes large stars rare. Radii run from 0.5 to 2.3, and only about one
        // star in nine passes the 1.6 that earns a glow below.
        const float r = 0.5f + std::pow(Hash01(i, 13, seed), 4.0f) * 1.8f;
        const float a = 0.4f + 0.6f * Hash01(i, 14, seed) * (1 - y / horizon);
        c.Fill(Circle(x, y, r), Hex(0xFFFFF0, a));
        if (r > 1.6f) c.Glow(x, y, r * 5, Hex(0xCFE0FF, 0.35f));
    }
}

// (x, y) is the lantern's centre and every measure scales with `size`: size 10 gives a body 11
// wide and 14 high. `glow` changes only the strength of the halo, which is painted first so that
// the body covers its middle.
void PaintLantern(Canvas& c, float x, float y, float size, float glow) {
    c.Glow(x, y, size * 3.2f, Hex(0xFFB04A, 0.55f * glow));
    c.Fill(RoundedRect(x - size * 0.55f, y - size * 0.7f, x + size * 0.55f, y + size * 0.7f, size * 0.35f),
           [&](float, float py) { return Mix(Hex(0xFFF1B8), Hex(0xF08A2C), (py - (y - size * 0.7f)) / (size * 1.4f)); });
    c.Fill(RoundedRect(x - size * 0.4f, y - size * 0.82f, x + size * 0.4f, y - size * 0.66f, 1), Hex(0x5A3020));
    c.Fill(RoundedRect(x - size * 0.4f, y + size * 0.66f, x + size * 0.4f, y + size * 0.82f, 1), Hex(0x5A3020));
}

void PaintHarbourSquare(Canvas& c, TimeOfDay time) {
    const int horizon = 300;
    PaintSky(c, time, horizon);
    if (time == TimeOfDay::Dusk) c.Glow(560, horizon - 10, 160, Hex(0xFFE0A0, 0.8f));
    if (time == TimeOfDay::Night) PaintStars(c, horizon, 160, 3);
    PaintHills(c, horizon, Mix(SkyStops(time).back().colour, Hex(0x202040), 0.55f), 5, 40);
    const bool dark = time == TimeOfDay::Dusk || time == TimeOfDay::Night;
    // Only dusk has a reflection column, and it stands at 560 under the glow painted above. At
    // other hours the negative value leaves the glitter scattered.
    PaintSea(c, time, horizon, 380, time == TimeOfDay::Dusk ? 560.0f : -1.0f, Hex(0xFFE6B0), 7);
    PaintLighthouse(c, 690, 372, 150, dark);
    // Walls, roofs, the quay's edge and the paving near and far, by the light of the hour.
    struct Palette {
        uint32_t wall, roof, quay, near, far;
    };
    // Morning and Day share the last palette.
    const Palette palette = time == TimeOfDay::Dusk    ? Palette{0x6A4A6A, 0x3A2440, 0x4A3A48, 0x8A6A68, 0x4A3A4A}
                            : time == TimeOfDay::Night ? Palette{0x3A3A5A, 0x22223A, 0x2A2A3C, 0x4A4A62, 0x24243A}
                                                       : Palette{0xD8C8B0, 0x9A4A3A, 0x8A8078, 0xC8B8A0, 0x9A8C80};
    PaintTown(c, 410, -20, 420, Hex(palette.wall), Hex(palette.roof), dark, 9);
    // Painted after the sea and the town: it covers the sea's lower edge, which ends at 380, and
    // the feet of the houses down to 410. The paving then starts 2 pixels inside it, so no seam
    // shows.
    c.Fill(RoundedRect(0, 378, kW, 412, 0), Hex(palette.quay));
    PaintPavement(c, 410, Hex(palette.near), Hex(palette.far));
    // PaintLitLanterns puts its glows at these same three positions and at the same height, 301.
    // Moving a lamp here means moving it there too.
    for (float x : {470.0f, 610.0f, 760.0f}) {
        c.Fill(RoundedRect(x - 4, 300, x + 4, 560, 3), Hex(0x2A2030));
        c.Fill(RoundedRect(x - 14, 286, x + 14, 316, 5), Hex(0x3A3040));
        c.Fill(RoundedRect(x - 9, 291, x + 9, 311, 3), dark ? Hex(0xFFD070) : Hex(0xD8D0C0));
        if (dark) c.Glow(x, 301, 60, Hex(0xFFC060, 0.45f));
    }
    c.Grain(0.015f, 21);
}

// Made to lie over PaintHarbourSquare: the lanterns keep to its right side, x from 430 to 790 and
// y from 120 to 320.
void PaintLitLanterns(Canvas& layer) {
    for (int i = 0; i < 26; ++i) {
        const float x = 430 + Hash01(i, 1, 77) * 360;
        const float y = 120 + Hash01(i, 2, 77) * 200;
        PaintLantern(layer, x, y, 6 + Hash01(i, 3, 77) * 8, 0.8f);
    }
    for (float x : {470.0f, 610.0f, 760.0f}) layer.Glow(x, 301, 110, Hex(0xFFB050, 0.35f));
}

namespace {

// The great lens of the lamp at the top of the tower, catching the daylight.
void PaintLampRoomLens(Canvas& c) {
    c.Glow(640, 230, 260, Hex(0xFFF2D8, 0.3f));
    c.Fill(RoundedRect(560, 120, 720, 340, 60), [](float x, float y) {
        // The distance from the centre, taken modulo 18, repeats the shading in rings 18 pixels
        // wide: 27 pixels out is halfway through the second ring.
        const float ring = std::fmod(std::hypot(x - 640, y - 230), 18.0f) / 18.0f;
        return Mix(Hex(0xF4F8FF, 0.9f), Hex(0xA8C0D8, 0.85f), ring);
    });
    c.Fill(RoundedRect(540, 340, 740, 372, 6), Hex(0x4A3A2A));
    // The foot runs to the bottom edge, but the room's floor is painted over it from 470 down.
    c.Fill(RoundedRect(600, 372, 680, 600, 4), Hex(0x3A2C20));
}

// The keeper's room below the lamp: a sea chart pinned beside the window, a shelf of old
// books and logs, and the fireplace the evenings are spent at.
void PaintChartsBooksAndFire(Canvas& c) {
    // The chart: yellowed paper, a coastline, the lighthouse's beam and pins at its corners.
    c.Fill(RoundedRect(446, 96, 548, 236, 3), [](float x, float y) {
        return Mix(Hex(0xE8D8A8), Hex(0xB89A68), 0.4f * std::abs(std::sin(x * 0.07f + y * 0.05f)));
    });
    c.Fill(Polygon({446, 150, 470, 140, 486, 160, 510, 152, 520, 176, 548, 170, 548, 236, 446, 236}), Hex(0xA8B890, 0.7f));
    c.Fill(Segment(470, 142, 540, 112, 1.2f), Hex(0x8A3A2A, 0.8f));
    for (float x : {452.0f, 542.0f})
        for (float y : {102.0f, 230.0f}) c.Fill(Circle(x, y, 3), Hex(0xC03A2A));
    // The shelf: three boards of book spines in the colours of old cloth bindings.
    const uint32_t bindings[] = {0x7A2A22, 0x2A4A6A, 0x3A5A32, 0x8A6A2A, 0x5A2A4A, 0x6A4A2A};
    c.Fill(RoundedRect(566, 70, 770, 300, 4), Hex(0x3A2216));
    for (int board = 0; board < 3; ++board) {
        const float top = 80 + board * 74.0f, bottom = top + 64;
        float x = 576;
        for (int i = 0; x < 752; ++i) {
            const float width = 10 + Hash01(i, board, 31) * 12;
            const float height = 44 + Hash01(i, board, 32) * 18;
            // Starting two colours further along on each board keeps the shelves from repeating
            // one another, and neighbouring books always differ.
            c.Fill(RoundedRect(x, bottom - height, x + width, bottom, 1.5f), Hex(bindings[(i + board * 2) % 6]));
            c.Fill(RoundedRect(x + 2, bottom - height + 8, x + width - 2, bottom - height + 11, 0.5f), Hex(0xD0A858, 0.7f));
            x += width + 2;
        }
        c.Fill(RoundedRect(566, bottom, 770, bottom + 8, 1), Hex(0x5A3620));
    }
    // The fireplace: a stone surround, the dark hearth and its fire warming the room.
    c.Glow(668, 420, 220, Hex(0xFF9A40, 0.35f));
    c.Fill(RoundedRect(584, 320, 752, 470, 6), Hex(0x6A625A));
    c.Fill(RoundedRect(576, 312, 760, 330, 4), Hex(0x4A3A2A));
    c.Fill(RoundedRect(610, 356, 726, 470, 30), Hex(0x140A06));
    c.Fill(Polygon({630, 470, 646, 420, 658, 444, 668, 396, 682, 440, 694, 414, 706, 470}), Hex(0xFF8A2A, 0.95f), 3);
    c.Fill(Polygon({646, 470, 660, 436, 670, 452, 680, 430, 690, 470}), Hex(0xFFE08A, 0.95f), 3);
}

}  // namespace

// Everything except Night takes the morning branch, so Day and Dusk would show the lens, the low
// sun and the box, with only the sky and sea in their own colours.
void PaintLighthouseRoom(Canvas& c, TimeOfDay time) {
    const bool morning = time != TimeOfDay::Night;
    c.Shade(0, 0, kW, kH, [morning](float x, float y) {
        const float plank = std::fmod(x, 64.0f) < 2 ? 0.3f : 0.0f;
        Rgba wood = Mix(Hex(0x7A4E32), Hex(0x3A2418), y / kH);
        // Morning light from the window warms the boards on its side of the room.
        if (morning) wood = Mix(wood, Hex(0xE8B884), 0.35f * std::clamp(1.0f - std::hypot(x - 260, y - 240) / 520.0f, 0.0f, 1.0f));
        return Mix(wood, Hex(0x1A0E08), plank + 0.15f * std::abs(std::sin(x * 0.05f + y * 0.002f)));
    });
    // A round window onto the sea: the moon at night, the rising sun in the morning.
    Canvas view(kW, kH);
    PaintSky(view, time, 330);
    if (!morning) PaintStars(view, 330, 90, 4);
    PaintSea(view, time, 330, kH, 260, morning ? Hex(0xFFF4DC) : Hex(0xCFE0FF), 8);
    if (morning) {
        view.Glow(300, 320, 120, Hex(0xFFF0C8, 0.9f));
        view.Fill(Circle(300, 322, 26), Hex(0xFFF8E0));
    } else {
        view.Glow(300, 170, 40, Hex(0xFFFFE0, 0.9f));
        view.Fill(Circle(300, 170, 22), Hex(0xFFFBE8));
    }
    const Shape window = Circle(260, 240, 150);
    // Discs of radius 170, 160 and 150, largest first, leave a dark ring and a brass ring of 10
    // pixels each around the glass.
    c.Fill(Circle(260, 240, 170), Hex(0x2A1A12));
    c.Fill(Circle(260, 240, 160), Hex(0xB08A48));
    c.Fill(window, [&](float x, float y) { return view.Get(std::clamp(int(x), 0, kW - 1), std::clamp(int(y), 0, kH - 1)); });
    c.Fill(Segment(110, 240, 410, 240, 4), Hex(0xB08A48));
    c.Fill(Segment(260, 90, 260, 390, 4), Hex(0xB08A48));
    if (morning) PaintLampRoomLens(c);
    else PaintChartsBooksAndFire(c);
    // Floor and a railing.
    c.Shade(0, 470, kW, kH, [](float x, float y) {
        // Boards are 120 long and 30 high, with odd rows shifted by half a board. Rows count from
        // the picture's top, not from the floor's edge.
        const bool joint = std::fmod(x + (int(y / 30) % 2) * 60, 120.0f) < 2 || std::fmod(y, 30.0f) < 1.5f;
        return Mix(Hex(0x6A4028), Hex(0x2A180E), (y - 470) / 130.0f + (joint ? 0.25f : 0));
    });
    c.Fill(RoundedRect(0, 440, kW, 452, 3), Hex(0x2A1A10));
    for (float x = 20; x < kW; x += 46) c.Fill(RoundedRect(x, 452, x + 6, 520, 2), Hex(0x2A1A10));
    c.Fill(RoundedRect(0, 514, kW, 524, 3), Hex(0x2A1A10));
    if (morning) {
        // The keeper's wooden box on a stool under the window, its lid edged in brass.
        c.Fill(RoundedRect(420, 372, 428, 470, 2), Hex(0x2A1A10));
        c.Fill(RoundedRect(512, 372, 520, 470, 2), Hex(0x2A1A10));
        c.Fill(RoundedRect(408, 364, 532, 376, 3), Hex(0x4A3020));
        c.Fill(RoundedRect(414, 310, 526, 364, 4), [](float, float y) { return Mix(Hex(0x9A6A3E), Hex(0x5A3620), (y - 310) / 54.0f); });
        c.Fill(RoundedRect(408, 298, 532, 314, 4), Hex(0x7A4E2C));
        c.Fill(RoundedRect(408, 311, 532, 315, 1), Hex(0xD0A858));
        c.Fill(RoundedRect(462, 318, 478, 334, 3), Hex(0xD0A858));
    }
    c.Grain(0.02f, 22);
}

void PaintNightShore(Canvas& c) {
    const int horizon = 320;
    PaintSky(c, TimeOfDay::Night, horizon);
    PaintStars(c, horizon, 260, 5);
    c.Glow(600, 110, 90, Hex(0xE0ECFF, 0.7f));
    c.Fill(Circle(600, 110, 34), Hex(0xFFFBEA));
    c.Fill(Circle(614, 100, 30), Hex(0xE8E4D0, 0.35f));
    PaintHills(c, horizon, Hex(0x0A1028), 6, 30);
    PaintLighthouse(c, 130, horizon + 4, 110, true);
    c.Fill(Polygon({130, 220, 0, 180, 0, 250}), Hex(0xFFF0C0, 0.18f), 20);
    PaintSea(c, TimeOfDay::Night, horizon, 470, 600, Hex(0xE8F0FF), 9);
    c.Shade(0, 470, kW, kH, [](float x, float y) {
        // The wet sheen fades quickly from the water's edge: 0.6 at y = 470 and about 0.22 only 18
        // pixels lower.
        const float wet = std::exp(-(y - 470) / 18.0f) * 0.6f;
        return Mix(Mix(Hex(0x2A2840), Hex(0x4A4458), (y - 470) / 130.0f), Hex(0x8090B8), wet * (0.6f + 0.4f * std::sin(x * 0.02f)));
    });
    // The foam line runs along the seam between sea and sand.
    c.Fill(Segment(0, 472, kW, 468, 1.5f), Hex(0xE8F0FF, 0.6f));
    c.Grain(0.018f, 23);
}

void PaintLanternRelease(Canvas& c) {
    const int horizon = 360;
    PaintSky(c, TimeOfDay::Night, horizon);
    PaintStars(c, horizon, 140, 6);
    PaintSea(c, TimeOfDay::Night, horizon, kH, 400, Hex(0xFFC070), 10);
    for (int i = 0; i < 60; ++i) {
        // `depth` ties size to height in the picture: lanterns far up are small, about 3, and
        // those low down grow to 15, which makes them look nearer.
        const float depth = Hash01(i, 5, 99);
        const float x = Hash01(i, 6, 99) * kW;
        const float y = 40 + depth * 300 + Hash01(i, 7, 99) * 40;
        PaintLantern(c, x, y, 3 + depth * 12, 0.9f);
        // Lanterns above the horizon get a short reflection at 0.3 of their height: one at y = 260
        // is 100 above the horizon and is mirrored at 390. Lower ones get none.
        if (y < horizon) c.Fill(Segment(x, horizon + (horizon - y) * 0.3f, x, horizon + (horizon - y) * 0.3f + 6, 1.2f),
                                Hex(0xFFB050, 0.5f));
    }
    // The keeper seen from behind, at the water's edge.
    c.Fill(Union(Ellipse(400, 470, 34, 40), Polygon({350, 600, 370, 500, 430, 500, 450, 600})), Hex(0x0A0818));
    c.Fill(Polygon({366, 470, 360, 560, 440, 560, 434, 470}), Hex(0x0C1A28));
    c.Grain(0.015f, 24);
}

// Centred on x = 400 like the figure in PaintLanternRelease, the base picture this layer belongs
// to; the two must be moved together.
void PaintHeldLantern(Canvas& layer) {
    layer.Glow(400, 430, 240, Hex(0xFFB050, 0.55f));
    PaintLantern(layer, 400, 440, 60, 1.0f);
    layer.Fill(Ellipse(330, 520, 40, 26), Hex(0xF2D2BC));
    layer.Fill(Ellipse(470, 520, 40, 26), Hex(0xF2D2BC));
}

void PaintFestivalSky(Canvas& c) {
    const int horizon = 380;
    PaintSky(c, TimeOfDay::Night, horizon);
    PaintStars(c, horizon, 80, 7);
    auto burst = [&](float x, float y, float r, uint32_t rgb, uint32_t seed) {
        c.Glow(x, y, r * 1.4f, Hex(rgb, 0.35f));
        for (int k = 0; k < 48; ++k) {
            // Rays are 7.5 degrees apart and the jitter stays below 6, so they look uneven without
            // changing places.
            const float angle = k * 6.2831853f / 48 + Hash01(k, 1, seed) * 0.1f;
            const float len = r * (0.75f + 0.25f * Hash01(k, 2, seed));
            c.Fill(Segment(x + std::cos(angle) * len * 0.25f, y + std::sin(angle) * len * 0.25f, x + std::cos(angle) * len,
                           y + std::sin(angle) * len, 1.2f),
                   Hex(rgb, 0.85f));
            c.Fill(Circle(x + std::cos(angle) * len, y + std::sin(angle) * len, 2.2f), Hex(0xFFFFFF, 0.9f));
        }
    };
    burst(250, 150, 110, 0xFF7A9A, 1);
    burst(560, 110, 80, 0x8AD8FF, 2);
    PaintHills(c, horizon, Hex(0x10142C), 8, 20);
    PaintTown(c, horizon + 20, -10, kW + 10, Hex(0x2A2040), Hex(0x1A1228), true, 12);
    PaintSea(c, TimeOfDay::Night, horizon + 20, kH, 250, Hex(0xFF9AB0), 11);
    c.Grain(0.015f, 25);
}

void PaintFireworkBurst(Canvas& layer) {
    layer.Glow(650, 240, 150, Hex(0xFFE07A, 0.4f));
    for (int k = 0; k < 64; ++k) {
        const float angle = k * 6.2831853f / 64;
        const float len = 90 + 30 * Hash01(k, 3, 5);
        layer.Fill(Segment(650 + std::cos(angle) * 20, 240 + std::sin(angle) * 20, 650 + std::cos(angle) * len,
                           240 + std::sin(angle) * len + len * 0.15f, 1.4f),
                   Hex(0xFFE07A, 0.9f));
    }
}

void PaintLighthouseBeam(Canvas& c) {
    const int horizon = 400;
    PaintSky(c, TimeOfDay::Night, horizon);
    PaintStars(c, horizon, 200, 8);
    // Both beams start at (400, 170), inside the lamp house that PaintLighthouse puts between
    // about 146 and 180. The tower is painted last and covers the point where they meet.
    c.Fill(Polygon({400, 170, 800, 60, 800, 260}), Hex(0xFFF4C0, 0.35f), 30);
    c.Fill(Polygon({400, 170, 0, 120, 0, 210}), Hex(0xFFF4C0, 0.2f), 30);
    PaintSea(c, TimeOfDay::Night, horizon, kH, 600, Hex(0xFFF0C0), 12);
    c.Fill(Polygon({250, kH, 330, 470, 470, 470, 560, kH}), Hex(0x14141C));
    PaintLighthouse(c, 400, 480, 300, true);
    c.Grain(0.015f, 26);
}

void PaintMorningBoats(Canvas& c) {
    const int horizon = 280;
    PaintSky(c, TimeOfDay::Morning, horizon);
    c.Glow(200, horizon, 200, Hex(0xFFF0D0, 0.8f));
    PaintHills(c, horizon, Hex(0x8AA0B8), 9, 30);
    PaintSea(c, TimeOfDay::Morning, horizon, kH, 200, Hex(0xFFFFFF), 13);
    for (int i = 0; i < 4; ++i) {
        // Boats grow from scale 0.8 to 1.4 towards the right and alternate between two rows, y =
        // 380 and y = 450.
        const float x = 140 + i * 170, y = 380 + (i % 2) * 70, s = 0.8f + 0.2f * i;
        c.Fill(Polygon({x - 60 * s, y, x + 60 * s, y, x + 44 * s, y + 22 * s, x - 44 * s, y + 22 * s}), Hex(0x6A3A2A));
        c.Fill(Segment(x, y, x, y - 90 * s, 2.0f), Hex(0x3A2A20));
        c.Fill(Polygon({x + 2, y - 86 * s, x + 2, y - 10 * s, x + 50 * s, y - 14 * s}), Hex(0xF4ECDC));
        c.Fill(Ellipse(x, y + 26 * s, 70 * s, 5 * s), Hex(0x3A5A7A, 0.4f));
    }
    c.Grain(0.012f, 27);
}

void PaintRooftopCat(Canvas& c) {
    PaintSky(c, TimeOfDay::Night, kH);
    PaintStars(c, 500, 220, 9);
    c.Glow(560, 180, 150, Hex(0xE8F0FF, 0.6f));
    c.Fill(Circle(560, 180, 80), Hex(0xFFFBEA));
    c.Fill(Polygon({0, 600, 0, 470, 380, 400, 800, 470, 800, 600}), Hex(0x1A1426));
    // The seams begin along the roof's outline, which rises to its peak at x = 380: 470 - 380 ×
    // 0.18 is about 402, just under the ridge at 400.
    for (float x = 0; x < 800; x += 28) c.Fill(Segment(x, 470 - (x < 380 ? x : 760 - x) * 0.18f, x, 600, 1.0f), Hex(0x2A2038));
    // Nox on the ridge, against the moon.
    c.Fill(Ellipse(540, 372, 34, 26), Hex(0x060410));
    c.Fill(Circle(540, 336, 20), Hex(0x060410));
    c.Fill(Polygon({524, 326, 528, 302, 538, 322}), Hex(0x060410));
    c.Fill(Polygon({542, 322, 552, 302, 556, 326}), Hex(0x060410));
    c.Fill(Segment(572, 380, 610, 330, 4), Hex(0x060410));
    c.Fill(Circle(533, 336, 3), Hex(0xFFE060));
    c.Fill(Circle(547, 336, 3), Hex(0xFFE060));
    c.Grain(0.015f, 28);
}

void PaintPierFarewell(Canvas& c) {
    const int horizon = 300;
    PaintSky(c, TimeOfDay::Morning, horizon);
    c.Glow(400, horizon, 260, Hex(0xFFE8C0, 0.9f));
    PaintSea(c, TimeOfDay::Morning, horizon, kH, 400, Hex(0xFFFFFF), 14);
    c.Fill(Polygon({250, kH, 380, horizon + 40, 420, horizon + 40, 550, kH}), Hex(0x8A6A50));
    for (float y = horizon + 50; y < kH; y += 18) {
        // `t` goes from 0 at the pier's far end to 1 at the bottom edge, so the lines widen with
        // the pier: halfway down, at y = 470, its sides are at 315 and 485.
        const float t = (y - horizon - 40) / (kH - horizon - 40);
        c.Fill(Segment(380 - 130 * t, y, 420 + 130 * t, y, 0.8f), Hex(0x5A4030));
    }
    c.Fill(Polygon({560, 330, 700, 330, 680, 352, 580, 352}), Hex(0xEAE2D2));
    c.Fill(Segment(630, 330, 630, 250, 2), Hex(0x3A2A20));
    c.Fill(Polygon({632, 252, 632, 322, 676, 318}), Hex(0xF8F4EA));
    c.Grain(0.012f, 29);
}

void PaintStarSea(Canvas& c) {
    const int horizon = 300;
    PaintSky(c, TimeOfDay::Night, horizon);
    PaintStars(c, horizon, 320, 10);
    // The water holds the stars and the drifting lanterns.
    c.Shade(0, horizon, kW, kH, [](float, float y) { return Mix(Hex(0x1C2C60), Hex(0x040818), (y - 300) / 300.0f); });
    for (int i = 0; i < 200; ++i) {
        const float x = Hash01(i, 21, 10) * kW, y = horizon + 4 + Hash01(i, 22, 10) * 296;
        // Reflections grow wider towards the viewer, from about 1.5 to 4 pixels either side, while
        // their height stays the same.
        c.Fill(Ellipse(x, y, 1.5f + (y - horizon) / 120, 0.8f), Hex(0xE8F0FF, 0.6f));
    }
    for (int i = 0; i < 24; ++i) {
        const float depth = Hash01(i, 23, 10);
        PaintLantern(c, Hash01(i, 24, 10) * kW, horizon + 20 + depth * 250, 3 + depth * 9, 0.8f);
    }
    c.Grain(0.012f, 30);
}

void PaintLastLantern(Canvas& c) {
    const int horizon = 240;
    PaintSky(c, TimeOfDay::Night, horizon);
    PaintStars(c, horizon, 200, 11);
    // The lighthouse far off on the left, its beam laid across the sky and the water.
    PaintHills(c, horizon, Hex(0x0A1028), 12, 14);
    PaintLighthouse(c, 120, horizon + 2, 80, true);
    c.Fill(Polygon({120, 172, 800, 90, 800, 240}), Hex(0xFFF2C0, 0.16f), 30);
    PaintSea(c, TimeOfDay::Night, horizon, kH, 430, Hex(0xFFE6A8), 15);
    c.Fill(Polygon({140, horizon + 2, 190, horizon + 2, 620, kH, 300, kH}), Hex(0xFFE8B0, 0.12f), 24);
    // The town's lanterns, already far out and as small as stars.
    for (int i = 0; i < 30; ++i) {
        // Squaring the hash draws most lanterns close to the horizon, between y = 245 and 285, and
        // the size follows from the height, about 1.7 to 3.3.
        const float x = 240 + Hash01(i, 31, 15) * 540, y = horizon + 5 + std::pow(Hash01(i, 32, 15), 2.0f) * 40;
        PaintLantern(c, x, y, 1.5f + (y - horizon) / 25.0f, 0.7f);
    }
    // The brass lantern close by on the water, above the message window, with its light
    // and its reflection.
    const float x = 430, y = 318;
    c.Fill(Ellipse(x, y + 46, 70, 10), Hex(0xFFC060, 0.35f), 8);
    // Five strokes, 12 pixels apart, grow shorter and fainter downwards: half-width 26 to 14,
    // strength 0.5 to 0.18.
    for (int k = 0; k < 5; ++k)
        c.Fill(Segment(x - 26 + k * 3, y + 56 + k * 12, x + 26 - k * 3, y + 56 + k * 12, 1.5f), Hex(0xFFD080, 0.5f - k * 0.08f));
    c.Glow(x, y, 150, Hex(0xFFB050, 0.55f));
    c.Fill(RoundedRect(x - 30, y + 30, x + 30, y + 42, 3), Hex(0x8A6A2A));
    c.Fill(RoundedRect(x - 24, y - 34, x + 24, y + 32, 6), [&](float, float py) {
        return Mix(Hex(0xFFF4C8), Hex(0xF0A040), (py - (y - 34)) / 66.0f);
    });
    // Painted over the glass, 16 pixels apart, with the outer two on its edges.
    for (float bar : {x - 24, x - 8, x + 8, x + 24}) c.Fill(Segment(bar, y - 34, bar, y + 32, 1.6f), Hex(0xB08A3A));
    c.Fill(Polygon({x - 30, y - 34, x, y - 56, x + 30, y - 34}), Hex(0xB08A3A));
    c.Fill(Segment(x, y - 56, x, y - 66, 1.5f), Hex(0xB08A3A));
    c.Fill(Ellipse(x, y - 4, 6, 11), Hex(0xFFFFF0));
    c.Grain(0.015f, 31);
}

}  // namespace orvessa

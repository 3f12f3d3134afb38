// game/assets/canvas.cpp — the painting primitives of the asset generator (see canvas.h).
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Adding 0.5 rounds to the nearest byte, since the cast truncates: 0.5 becomes 127.5 + 0.5 = 128.
// Clamping first keeps the sum below 256.
uint8_t ToByte(float v) { return uint8_t(Clamp01(v) * 255.0f + 0.5f); }

// Squared distance from (x, y) to the segment (ax, ay)-(bx, by).
float SegmentDistance2(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    // t is where the point projects onto the line, clamped so that points past an end measure to
    // that end. A segment of zero length takes t = 0, which avoids dividing by zero and gives the
    // distance to its single point.
    const float t = length2 > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / length2) : 0.0f;
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return px * px + py * py;
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    return std::sqrt(SegmentDistance2(x, y, ax, ay, bx, by));
}

}  // namespace

Rgba Hex(uint32_t rgb, float alpha) {
    return Rgba{float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f,
                alpha};
}

// t is not clamped, so values outside 0..1 extrapolate. Alpha is interpolated separately from the
// colour channels, without weighting them.
Rgba Mix(const Rgba& from, const Rgba& to, float t) {
    return Rgba{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
}

Rgba WithAlpha(Rgba colour, float alpha) {
    colour.a = alpha;
    return colour;
}

// Needs at least one stop. Positions before the first or after the last stop take that stop's
// colour. In between, stops at 0.2 and 0.6 with t = 0.3 mix a quarter of the way. Two stops at the
// same position make a hard edge: t exactly there takes the earlier one, anything above starts
// from the later one.
Rgba Sample(const std::vector<Stop>& stops, float t) {
    if (t <= stops.front().at) return stops.front().colour;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const float span = stops[i].at - stops[i - 1].at;
            return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 1.0f);
        }
    }
    return stops.back().colour;
}

Shape Circle(float cx, float cy, float radius) {
    return Shape{[=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, cx - radius, cy - radius,
                 cx + radius, cy + radius};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    // The distance of the unit circle scaled back by the smaller radius: exact enough for
    // the one-pixel edge of the shapes painted here.
    const float scale = std::min(rx, ry);
    // Along the shorter axis the distance is exact; along the longer one it comes out too small.
    // With rx 20 and ry 10, a point one pixel beyond the tip of the long axis gives (1.05 - 1) *
    // 10 = 0.5, so soft edges look wider there.
    return Shape{[=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * scale; },
                 cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape RoundedRect(float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    // hx and hy are the half sizes of the rectangle shrunk by the radius; the distance to that
    // inner box, less the radius, rounds the corners. The radius should be at most half the
    // shorter side, or these turn negative.
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    return Shape{[=](float x, float y) {
                     const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
                     const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
                     // The first term counts outside the inner box, the second inside it. For 100
                     // x 40 with radius 10 (hx 40, hy 10), the middle of the right edge gives 10 +
                     // 0 - 10 = 0 and the centre gives 0 - 10 - 10 = -20.
                     return outside + std::min(std::max(qx, qy), 0.0f) - radius;
                 },
                 left, top, right, bottom};
}

// Needs at least one point. The box must be worked out before the lambda is built, because
// building it moves the points away.
Shape Polygon(std::vector<float> points) {
    float left = points[0], right = points[0], top = points[1], bottom = points[1];
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        left = std::min(left, points[i]);
        right = std::max(right, points[i]);
        top = std::min(top, points[i + 1]);
        bottom = std::max(bottom, points[i + 1]);
    }
    return Shape{[points = std::move(points)](float x, float y) {
                     const size_t n = points.size() / 2;
                     float nearest = 1e9f;
                     bool inside = false;
                     // j trails i by one and starts at the last point, so the closing edge is
                     // included without repeating the first point. Squared distances are compared,
                     // leaving a single square root for the end.
                     for (size_t i = 0, j = n - 1; i < n; j = i++) {
                         const float xi = points[2 * i], yi = points[2 * i + 1];
                         const float xj = points[2 * j], yj = points[2 * j + 1];
                         nearest = std::min(nearest, SegmentDistance2(x, y, xi, yi, xj, yj));
                         // Each edge crossed by a ray going right from (x, y) flips `inside`. The
                         // first test also rules out horizontal edges, so yj - yi is never zero in
                         // the division.
                         if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
                     }
                     const float distance = std::sqrt(nearest);
                     return inside ? -distance : distance;
                 },
                 left, top, right, bottom};
}

// Equal end points give a disc of radius halfWidth.
Shape Segment(float x0, float y0, float x1, float y1, float halfWidth) {
    return Shape{[=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) - halfWidth; },
                 std::min(x0, x1) - halfWidth, std::min(y0, y1) - halfWidth, std::max(x0, x1) + halfWidth,
                 std::max(y0, y1) + halfWidth};
}

Shape Union(Shape a, Shape b) {
    return Shape{[a = a.distance, b = b.distance](float x, float y) { return std::min(a(x, y), b(x, y)); },
                 std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// Negating b's distance swaps its inside and outside, and the maximum keeps what lies in both a
// and that complement. The result can't reach beyond a, so a's box still holds.
Shape Subtract(Shape a, Shape b) {
    return Shape{[a = a.distance, b = b.distance](float x, float y) { return std::max(a(x, y), -b(x, y)); },
                 a.left, a.top, a.right, a.bottom};
}

float Hash01(int x, int y, uint32_t seed) {
    // Unsigned arithmetic makes the overflow wrap in a defined way, and negative coordinates
    // convert modulo 2^32. Changing any constant or shift changes all grain.
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Just 24 bits are kept because a float holds that many exactly; both 0 and 1 can occur.
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// The 32 passed to CreateDxSurface has to agree with the static_cast, which checks nothing at run
// time.
Canvas::Canvas(int width, int height)
    : m_pSurface(static_cast<DxDraw::DxSurface32*>(DxDraw::CreateDxSurface(32))), m_nWidth(width), m_nHeight(height) {
    m_pSurface->Create(width, height);
    m_pSurface->Fill(nullptr, 0, 0);
}

Canvas::~Canvas() { m_pSurface->Release(); }

Rgba Canvas::Get(int x, int y) const {
    const uint8_t* p = m_pSurface->PixelAddress(x, y);
    // Bytes lie in the order blue, green, red, and the fourth holds transparency, not opacity: 0
    // is opaque and 255 fully transparent. Set mirrors this, so the two must change together.
    // Neither checks the coordinates itself.
    return Rgba{p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, (255 - p[3]) / 255.0f};
}

void Canvas::Set(int x, int y, const Rgba& colour) {
    uint8_t* p = m_pSurface->PixelAddress(x, y);
    p[0] = ToByte(colour.b);
    p[1] = ToByte(colour.g);
    p[2] = ToByte(colour.r);
    p[3] = uint8_t(255 - ToByte(colour.a));
}

void Canvas::Blend(int x, int y, const Rgba& colour, float cover) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    const float a = Clamp01(colour.a * cover);
    if (a <= 0) return;
    const Rgba under = Get(x, y);
    // The colours are weighted by their alphas and divided by the resulting one. Red 1 at alpha
    // 0.5 over red 0 at alpha 0.5 gives outA 0.75 and red 0.5 / 0.75 = 0.67. The early return for
    // a <= 0 keeps outA above zero.
    const float outA = a + under.a * (1 - a);
    auto channel = [&](float top, float bottom) { return (top * a + bottom * under.a * (1 - a)) / outA; };
    Set(x, y, Rgba{channel(colour.r, under.r), channel(colour.g, under.g), channel(colour.b, under.b), outA});
}

void Canvas::Shade(int left, int top, int right, int bottom, const Shader& shader) {
    for (int y = std::max(0, top); y < std::min(bottom, m_nHeight); ++y)
        for (int x = std::max(0, left); x < std::min(right, m_nWidth); ++x) Set(x, y, shader(float(x), float(y)));
}

void Canvas::Fill(const Shape& shape, const Rgba& colour, float softness) {
    Fill(shape, [&](float, float) { return colour; }, softness);
}

void Canvas::Fill(const Shape& shape, const Shader& shader, float softness) {
    // The soft edge reaches softness / 2 beyond the shape's outline, so the box is widened before
    // it is clipped to the canvas.
    const int margin = int(std::ceil(softness)) + 1;
    const int left = std::max(0, int(std::floor(shape.left)) - margin);
    const int top = std::max(0, int(std::floor(shape.top)) - margin);
    const int right = std::min(m_nWidth, int(std::ceil(shape.right)) + margin);
    const int bottom = std::min(m_nHeight, int(std::ceil(shape.bottom)) + margin);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Coverage falls from 1 to 0 across `softness` pixels centred on the outline, where it
            // is 0.5. With softness 4 it is full at distance -2, 0.25 at +1 and gone at +2. The
            // softness must be above zero, as it divides.
            const float cover = Clamp01(0.5f - shape.distance(px, py) / softness);
            if (cover > 0) Blend(x, y, shader(px, py), cover);
        }
    }
}

void Canvas::Glow(float cx, float cy, float radius, const Rgba& colour) {
    const Shape disc = Circle(cx, cy, radius);
    Fill(disc, [&](float x, float y) {
        // Squaring t makes the fade steeper near the centre and gentle at the rim: halfway out, a
        // quarter of the alpha is left.
        const float t = Clamp01(1.0f - std::hypot(x - cx, y - cy) / radius);
        return WithAlpha(colour, colour.a * t * t);
    });
}

void Canvas::Grain(float amount, uint32_t seed) {
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            Rgba c = Get(x, y);
            if (c.a <= 0) continue;
            // Maps the hash from 0..1 to -amount..amount: 0.75 with amount 0.1 adds 0.05. The same
            // step goes to all three channels, so the grain alters brightness rather than tint.
            // Partly transparent pixels get it too.
            const float d = (Hash01(x, y, seed) - 0.5f) * 2.0f * amount;
            Set(x, y, Rgba{Clamp01(c.r + d), Clamp01(c.g + d), Clamp01(c.b + d), c.a});
        }
    }
}

// Blend drops whatever falls outside this canvas, so x and y may be negative.
void Canvas::Draw(const Canvas& source, int x, int y, float opacity) {
    for (int sy = 0; sy < source.Height(); ++sy)
        for (int sx = 0; sx < source.Width(); ++sx) Blend(x + sx, y + sy, source.Get(sx, sy), opacity);
}

// Clips the destination only; the source rectangle has to lie inside `source`. Alpha is copied as
// well, so transparent source pixels erase what was there.
void Canvas::Copy(const Canvas& source, int sx, int sy, int w, int h, int x, int y) {
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < m_nWidth && y + dy < m_nHeight)
                Set(x + dx, y + dy, source.Get(sx + dx, sy + dy));
}

void Canvas::Scaled(Canvas& source, int x, int y, int w, int h) {
    // RECT takes right and bottom edges rather than a size, hence x + w and y + h.
    const DxDraw::RECT dest{x, y, x + w, y + h};
    const DxDraw::RECT whole{0, 0, source.Width(), source.Height()};
    m_pSurface->ScaleBlt(dest, &source.Surface(), whole);
}

}  // namespace orvessa

// game/assets/canvas.h — painting on a 32-bit surface for the asset generator: colours
// with alpha, shapes given as signed distances (anti-aliased by their distance to the
// edge), gradients and deterministic grain.
//
// A Canvas owns its DxSurface32 (released with the canvas).  Painting composes "over"
// with straight alpha, so it works on opaque pictures and on transparent layers alike.
// Everything is deterministic: the grain comes from a hash of the pixel position and a
// seed, never from a clock or a global generator.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dxdraw/dxsurface.h"

namespace orvessa {

// A colour with alpha, each channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha 0..1.
Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(const Rgba& from, const Rgba& to, float t);
Rgba WithAlpha(Rgba colour, float alpha);

// Colour stops of a gradient: position 0..1 and colour, in rising order.
struct Stop {
    float at;
    Rgba colour;
};
Rgba Sample(const std::vector<Stop>& stops, float t);

// A signed distance field (negative inside the shape, positive outside, in pixels) and
// the box outside which the shape certainly has no pixels.
struct Shape {
    std::function<float(float x, float y)> distance;
    float left, top, right, bottom;
};
// A colour per pixel (x, y) for shaded fills.
using Shader = std::function<Rgba(float x, float y)>;

Shape Circle(float cx, float cy, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundedRect(float left, float top, float right, float bottom, float radius);
// A closed polygon (even-odd rule), points as x0, y0, x1, y1, …
Shape Polygon(std::vector<float> points);
// A thick line from (x0, y0) to (x1, y1) with round ends.
Shape Segment(float x0, float y0, float x1, float y1, float halfWidth);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);

// The same pseudo-random value 0..1 for the same (x, y, seed).
float Hash01(int x, int y, uint32_t seed);

class Canvas {
public:
    // A transparent picture of width × height.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    DxDraw::DxSurface32& Surface() { return *m_pSurface; }

    Rgba Get(int x, int y) const;
    void Set(int x, int y, const Rgba& colour);
    // Composes `colour` with coverage `cover` (0..1) over the pixel.
    void Blend(int x, int y, const Rgba& colour, float cover = 1.0f);

    // Every pixel of the rectangle from `shader`, replacing what is there.
    void Shade(int left, int top, int right, int bottom, const Shader& shader);
    // Fills `shape` with a colour or a shader; `softness` widens the anti-aliased edge to
    // a soft one of that many pixels.
    void Fill(const Shape& shape, const Rgba& colour, float softness = 1.0f);
    void Fill(const Shape& shape, const Shader& shader, float softness = 1.0f);
    // A soft round glow: colour at the centre fading to nothing at `radius`.
    void Glow(float cx, float cy, float radius, const Rgba& colour);
    // Adds grain of ± `amount` (0..1) to the colours of the opaque pixels.
    void Grain(float amount, uint32_t seed);
    // Draws `source` over this canvas with its top-left at (x, y).
    void Draw(const Canvas& source, int x, int y, float opacity = 1.0f);
    // Copies (replaces) the rectangle of `source` at (sx, sy, w, h) to (x, y).
    void Copy(const Canvas& source, int sx, int sy, int w, int h, int x, int y);
    // Scales the whole of `source` into the rectangle (x, y, w, h), replacing it.
    void Scaled(Canvas& source, int x, int y, int w, int h);

private:
    DxDraw::DxSurface32* m_pSurface;
    int m_nWidth;
    int m_nHeight;
};

}  // namespace orvessa

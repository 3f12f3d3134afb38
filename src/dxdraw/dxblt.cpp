// dxdraw/dxblt.cpp — the blit front end of DxSurface32 (Blt, BltCell) and the texture-
// mapped shapes (DrawTriangle, DrawQuad).  Clipping happens once per call; the kernels
// then walk rows that are known to lie inside both pictures.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "dxdraw/blend_kernels.h"
#include "dxdraw/dxsurface.h"

namespace DxDraw {

namespace {

// The parameters as the kernels read them: colour mask complete (top byte 0xFF, all ones
// without BLT_COLORMASK), bit 17 cleared, the level clamped into the operation's range.
BLTPARAMS PrepareParams(const BLTPARAMS* given) {
    BLTPARAMS p = given ? *given : BLTPARAMS{};
    p.colorMask |= 0xFF000000u;
    p.flags &= ~BLT_RESERVED17;
    if (!(p.flags & BLT_COLORMASK)) p.colorMask = 0xFFFFFFFFu;
    const int maxLevel = blend::MaxLevel(p.flags & BLT_MODEMASK);
    p.level = int16_t(std::clamp<int>(p.level, 0, maxLevel));
    return p;
}

RECT Bounds(const DxImage& image) { return RECT{0, 0, image.Width(), image.Height()}; }

// The readable part of a source surface: its clip rectangle on its picture.
RECT SourceArea(const DxSurface& source) {
    return IntersectRects(source.ClipRect(), Bounds(source));
}

// The mask image of BLT_WIPE must be a 32-bit picture covering `area` of the source.
bool MaskCovers(const BLTPARAMS& p, const RECT& area) {
    if ((p.flags & BLT_OPMASK) != BLT_WIPE) return true;
    return p.mask && p.mask->BitDepth() == 32 && p.mask->HasPicture() &&
           RectContains(Bounds(*p.mask), area);
}

}  // namespace

// [SECTION] Blt

namespace {

// What one Blt does, worked out before any pixel is touched.
struct BltPlan {
    RECT to{0, 0, 0, 0};         // the pixels written; empty when nothing is written
    int srcX = 0, srcY = 0;      // the source pixel blended onto to.left, to.top
    BLTPARAMS params{};          // as the kernels read them
    blend::RowKernel kernel = nullptr;
    bool wipe = false;           // the mask image is read beside the source
    bool readsTarget = false;    // the source or the mask is the target itself
};

// Blt's answer for its arguments: false for what it refuses; true otherwise, with the
// plan (an empty `to` when it writes nothing).
bool PlanBlt(const DxSurface32& target, int x, int y, const DxSurface* source, const RECT* sourceRect,
             const RECT* clip, const BLTPARAMS* params, BltPlan& plan) {
    if (!source || source->BitDepth() != 32) return false;
    const RECT sourceArea = SourceArea(*source);
    const RECT from = IntersectRects(sourceRect ? *sourceRect : source->ClipRect(), sourceArea);
    if (IsRectEmpty(from)) return false;

    const RECT clipArea = IntersectRects(clip ? *clip : target.ClipRect(), Bounds(target));
    const RECT to = IntersectRects(RECT{x, y, x + RectWidth(from), y + RectHeight(from)}, clipArea);
    if (IsRectEmpty(to)) return true;
    plan.srcX = from.left + (to.left - x);
    plan.srcY = from.top + (to.top - y);
    const int width = RectWidth(to);

    BLTPARAMS& p = plan.params = PrepareParams(params);
    if ((p.flags & BLT_MODEMASK) == BLT_OPACITY && !(p.flags & BLT_NOSHORTCUT)) {
        if (p.level == 0) return true;
        if (p.level == 256) p.flags &= ~BLT_MODEMASK;   // exactly a copy
    }
    const RECT read{plan.srcX, plan.srcY, plan.srcX + width, plan.srcY + RectHeight(to)};
    if (!MaskCovers(p, read)) return false;

    const uint32_t mode = p.flags & BLT_MODEMASK;
    plan.wipe = (mode & BLT_OPMASK) == BLT_WIPE;
    plan.readsTarget = source == &target || (plan.wipe && p.mask == &target);
    // A row that reads its own pixels, shifted along the row: its pixels are taken one at
    // a time, left to right (as rows are taken top to bottom), so that every build gives
    // the same picture; the SIMD builds read several pixels before writing any and copy
    // rows with memcpy, which must not overlap.
    const bool rowReadsItself = plan.readsTarget && plan.srcY == to.top && plan.srcX != to.left &&
                                std::abs(plan.srcX - to.left) < width;
    const blend::KernelSet& kernels = rowReadsItself ? blend::ScalarKernels() : blend::ActiveKernels();
    plan.kernel = kernels.kernel(mode, p.flags & BLT_USEALPHA);
    if (!plan.kernel) return false;
    plan.to = to;
    return true;
}

// What the plan's kernel makes of one destination pixel under one source pixel.  Every
// kernel works pixel by pixel, so a whole rectangle of `destination` under a rectangle
// of `source` becomes a rectangle of this one value.
uint32_t BlendOnePixel(const BltPlan& plan, uint32_t destination, uint32_t source) {
    uint8_t dst[4], src[4];
    std::memcpy(dst, &destination, 4);
    std::memcpy(src, &source, 4);
    plan.kernel(dst, dst, src, nullptr, 1, plan.params, 0, 0, 0, 0, 1);
    std::memcpy(&destination, dst, 4);
    return destination;
}

// `rect` of `to` becomes the pixels of `from` there, `from`'s pixel (0, 0) lying at
// `origin` on `to`; `from` holds all of it.  The caller marks the rectangle modified.
void CopyPixels(DxSurface32& to, const DxSurface32& from, const RECT& rect, POINT origin) {
    if (IsRectEmpty(rect)) return;
    const BLTPARAMS copy = PrepareParams(nullptr);
    const int last = RectHeight(rect) - 1;
    uint8_t* dst = to.PixelAddress(rect.left, rect.top + last);
    blend::ActiveKernels().kernel(BLT_COPY, false)(dst, dst, from.PixelAddress(rect.left - origin.x, rect.top + last - origin.y),
                                                  nullptr, RectWidth(rect), copy, -to.RowStep(), -to.RowStep(),
                                                  -from.RowStep(), 0, RectHeight(rect));
}

// Runs the plan's kernel over its rows, writing from `dst` and reading the destination's
// pixels from `under` (each with its own step), starting at row `first` of the plan's
// rectangle and moving by `sign` rows.
void RunPlan(const BltPlan& plan, const DxSurface& source, uint8_t* dst, ptrdiff_t dstStep, const uint8_t* under,
             ptrdiff_t underStep, int first, int sign) {
    const BLTPARAMS& p = plan.params;
    const int srcY = plan.srcY + first;
    const uint8_t* mask = plan.wipe ? p.mask->PixelAddress(plan.srcX, srcY) : nullptr;
    plan.kernel(dst, under, source.PixelAddress(plan.srcX, srcY), mask, RectWidth(plan.to), p, dstStep, underStep,
                sign * source.RowStep(), plan.wipe ? sign * p.mask->RowStep() : 0, RectHeight(plan.to));
}

}  // namespace

bool DxSurface32::Blt(int x, int y, DxSurface* source, const RECT* sourceRect, const RECT* clip,
                      const BLTPARAMS* params) {
    BltPlan plan;
    if (!PlanBlt(*this, x, y, source, sourceRect, clip, params, plan)) return false;
    if (IsRectEmpty(plan.to)) return true;
    const RECT& to = plan.to;
    const int rows = RectHeight(to);

    // A plain picture blended with a plain source stays plain when the blend covers all
    // of it or leaves its pixel as it was.
    uint32_t plainBefore = 0, plainSource = 0, plainAfter = 0;
    bool staysPlain = !plan.wipe && PlainPixel(plainBefore) && source->PlainPixel(plainSource);
    if (staysPlain) {
        plainAfter = BlendOnePixel(plan, plainBefore, plainSource);
        staysPlain = to == Bounds(*this) || plainAfter == plainBefore;
    }

    // Rows run top to bottom as documented.  When neither the source nor the mask is this
    // picture the order cannot be seen, and bottom to top runs forward through the memory
    // of bottom-up pictures, which the prefetchers like.
    const bool upwards = !plan.readsTarget;
    const int first = upwards ? rows - 1 : 0, sign = upwards ? -1 : 1;
    uint8_t* dst = PixelAddress(to.left, to.top + first);
    RunPlan(plan, *source, dst, sign * RowStep(), dst, sign * RowStep(), first, sign);
    if (staysPlain) MarkPlain(plainAfter);
    AddDirtyRect(&to);
    return true;
}

bool DxSurface32::BltOver(int x, int y, DxSurface* source, const RECT* sourceRect, const RECT* clip,
                          const BLTPARAMS* params, const DxSurface32& under, POINT underOrigin) {
    const RECT area = IntersectRects(clip ? *clip : ClipRect(), Bounds(*this));
    if (&under == this || !under.HasPicture() || !RectContains(Bounds(under), OffsetRect(area, -underOrigin.x, -underOrigin.y)))
        return false;
    BltPlan plan;
    const bool planned = PlanBlt(*this, x, y, source, sourceRect, &area, params, plan);
    if (!planned || plan.readsTarget || IsRectEmpty(plan.to)) {
        // Nothing to blend in one pass: the copy, then whatever Blt makes of it.
        CopyPixels(*this, under, area, underOrigin);
        AddDirtyRect(&area);
        return planned && Blt(x, y, source, sourceRect, &area, params);
    }
    RECT parts[4];
    const int count = RectsOutside(area, plan.to, parts);
    for (int i = 0; i < count; ++i) CopyPixels(*this, under, parts[i], underOrigin);
    // Bottom to top, as Blt runs when the order cannot be seen.
    const RECT from = OffsetRect(plan.to, -underOrigin.x, -underOrigin.y);
    RunPlan(plan, *source, PixelAddress(plan.to.left, plan.to.bottom - 1), -RowStep(),
            under.PixelAddress(from.left, from.bottom - 1), -under.RowStep(), RectHeight(plan.to) - 1, -1);
    AddDirtyRect(&area);
    return true;
}

bool DxSurface32::BltPlain(int x, int y, const DxSurface* source, const RECT* sourceRect, const RECT* clip,
                           const BLTPARAMS* params, const RECT& area, uint32_t& pixel) const {
    BltPlan plan;
    if (!PlanBlt(*this, x, y, source, sourceRect, clip, params, plan)) return true;   // writes nothing
    if (IsRectEmpty(IntersectRects(plan.to, area))) return true;
    uint32_t sourcePixel = 0;
    if (plan.wipe || !RectContains(plan.to, area) || !source->PlainPixel(sourcePixel)) return false;
    pixel = BlendOnePixel(plan, pixel, sourcePixel);
    return true;
}

bool DxSurface32::BltCell(int x, int y, DxSurface* source, const SPRITECELL& cell,
                          const RECT* clip, const BLTPARAMS* params) {
    const RECT rect{cell.left, cell.top, cell.right, cell.bottom};
    return Blt(x - cell.hotX, y - cell.hotY, source, &rect, clip, params);
}

// [SECTION] Texture-mapped shapes

namespace {

struct Vertex {
    double x, y, u, v;
};

// Where a scan line crosses the polygon: the x range and the source point at both ends.
struct Span {
    double xl = 0, xr = 0, ul = 0, vl = 0, ur = 0, vr = 0;
    bool found = false;
};

Span CrossScanLine(const Vertex* vertices, int count, double yc) {
    Span span;
    for (int i = 0; i < count; ++i) {
        const Vertex& a = vertices[i];
        const Vertex& b = vertices[(i + 1) % count];
        if (a.y == b.y || yc < std::min(a.y, b.y) || yc >= std::max(a.y, b.y)) continue;
        const double t = (yc - a.y) / (b.y - a.y);
        const double x = a.x + t * (b.x - a.x), u = a.u + t * (b.u - a.u), v = a.v + t * (b.v - a.v);
        if (!span.found || x < span.xl) span.xl = x, span.ul = u, span.vl = v;
        if (!span.found || x > span.xr) span.xr = x, span.ur = u, span.vr = v;
        span.found = true;
    }
    return span;
}

// Fills a convex polygon of `count` vertices: each pixel whose centre lies inside is
// drawn by the single-pixel kernel with the source pixel found by stepping (u, v) across
// the line in 16.16 fixed point.  Source reads are kept inside the source's clip area.
bool RasterisePolygon(DxSurface32& target, const Vertex* vertices, int count, DxSurface* source,
                      const RECT* clip, const BLTPARAMS* params) {
    if (!source || source->BitDepth() != 32) return false;
    const RECT sourceArea = SourceArea(*source);
    if (IsRectEmpty(sourceArea)) return false;
    const BLTPARAMS p = PrepareParams(params);
    const uint32_t mode = p.flags & BLT_MODEMASK;
    const blend::RowKernel kernel = blend::ScalarKernels().kernel(mode, p.flags & BLT_USEALPHA);
    if (!kernel || !MaskCovers(p, sourceArea)) return false;
    const bool wipe = (mode & BLT_OPMASK) == BLT_WIPE;

    const RECT clipArea = IntersectRects(clip ? *clip : target.ClipRect(), Bounds(target));
    double top = vertices[0].y, bottom = vertices[0].y;
    for (int i = 1; i < count; ++i) top = std::min(top, vertices[i].y), bottom = std::max(bottom, vertices[i].y);
    const int firstRow = std::max(clipArea.top, int(std::ceil(top - 0.5)));
    const int endRow = std::min(clipArea.bottom, int(std::ceil(bottom - 0.5)));
    RECT drawn{0, 0, 0, 0};
    for (int y = firstRow; y < endRow; ++y) {
        const Span s = CrossScanLine(vertices, count, y + 0.5);
        if (!s.found || s.xr <= s.xl) continue;
        const int firstX = std::max(clipArea.left, int(std::ceil(s.xl - 0.5)));
        const int endX = std::min(clipArea.right, int(std::ceil(s.xr - 0.5)));
        if (firstX >= endX) continue;
        const double du = (s.ur - s.ul) / (s.xr - s.xl), dv = (s.vr - s.vl) / (s.xr - s.xl);
        const double offset = firstX + 0.5 - s.xl;
        int64_t u = std::llround((s.ul + offset * du) * 65536.0);
        int64_t v = std::llround((s.vl + offset * dv) * 65536.0);
        const int64_t stepU = std::llround(du * 65536.0), stepV = std::llround(dv * 65536.0);
        for (int x = firstX; x < endX; ++x, u += stepU, v += stepV) {
            const int sx = int(std::clamp<int64_t>(u >> 16, sourceArea.left, sourceArea.right - 1));
            const int sy = int(std::clamp<int64_t>(v >> 16, sourceArea.top, sourceArea.bottom - 1));
            uint8_t* pixel = target.PixelAddress(x, y);
            kernel(pixel, pixel, source->PixelAddress(sx, sy), wipe ? p.mask->PixelAddress(sx, sy) : nullptr, 1, p,
                   0, 0, 0, 0, 1);
        }
        drawn = UnionRects(drawn, RECT{firstX, y, endX, y + 1});
    }
    if (!IsRectEmpty(drawn)) target.AddDirtyRect(&drawn);
    return true;
}

}  // namespace

bool DxSurface32::DrawTriangle(const POINT dest[3], DxSurface* source, const POINT src[3],
                               const RECT* clip, const BLTPARAMS* params) {
    Vertex v[3];
    for (int i = 0; i < 3; ++i) v[i] = Vertex{double(dest[i].x), double(dest[i].y), double(src[i].x), double(src[i].y)};
    return RasterisePolygon(*this, v, 3, source, clip, params);
}

bool DxSurface32::DrawQuad(const POINT dest[4], DxSurface* source, const POINT src[4],
                           const RECT* clip, const BLTPARAMS* params) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex{double(dest[i].x), double(dest[i].y), double(src[i].x), double(src[i].y)};
    return RasterisePolygon(*this, v, 4, source, clip, params);
}

}  // namespace DxDraw

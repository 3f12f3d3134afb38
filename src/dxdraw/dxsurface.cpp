// dxdraw/dxsurface.cpp — the picture store of DxImage, the reference count and clip of
// DxSurface, and the copying, filling, saving and scaling of DxSurface32.
#include "dxdraw/dxsurface.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <fstream>

#include "dxdraw/blend_kernels.h"
#include "lib/assert.h"
#include "lib/ref.h"

namespace DxDraw {

namespace {

constexpr size_t kPixelAlignment = 32;   // the widest SIMD load
int g_liveSurfaces = 0;

bool SideOk(int side) { return side >= 1 && side <= kMaxPictureSide; }

// A 5-bit channel widened to 8 bits.
constexpr uint8_t Widen5(unsigned v) { return uint8_t((v << 3) | (v & 7)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] DxImage

void DxImage::AlignedFree::operator()(uint8_t* p) const { std::free(p); }

DxImage::DxImage(int bitDepth) : m_nBitDepth(bitDepth) {}

DxImage::~DxImage() = default;

void DxImage::FreePicture() {
    m_pixels.reset();
    m_header.clear();
    m_pBits = nullptr;
    m_nPitch = 0;
    m_bPlain = false;
}

bool DxImage::Create(int width, int height) {
    FreePicture();
    const int rows = height < 0 ? -height : height;
    if (!SideOk(width) || !SideOk(rows)) return false;
    const size_t paletteEntries = m_nBitDepth <= 8 ? (size_t{1} << m_nBitDepth) : 0;
    const size_t pitch = DibRowBytes(width, m_nBitDepth);
    const size_t bytes = (pitch * rows + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
    auto* store = static_cast<uint8_t*>(std::aligned_alloc(kPixelAlignment, bytes));
    if (!store) return false;
    std::memset(store, 0, bytes);
    m_pixels.reset(store);
    m_pBits = store;
    m_nPitch = pitch;

    m_header.assign(sizeof(BITMAPINFOHEADER) + paletteEntries * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = uint16_t(m_nBitDepth);
    std::memcpy(m_header.data(), &h, sizeof h);
    if (paletteEntries) {
        const int step = m_nBitDepth == 1 ? 255 : m_nBitDepth == 4 ? 17 : 1;
        RGBQUAD* palette = Palette();
        for (size_t k = 0; k < paletteEntries; ++k) {
            const uint8_t v = uint8_t(k * step);
            palette[k] = RGBQUAD{v, v, v, 0};
        }
    }
    // The store was just zeroed: every 32-bit pixel is 0 (black, T 0).
    if (m_nBitDepth == 32) MarkPlain(0);
    return true;
}

int DxImage::Height() const {
    if (m_header.empty()) return 0;
    const int h = Header().biHeight;
    return h < 0 ? -h : h;
}

ptrdiff_t DxImage::RowStep() const {
    const ptrdiff_t pitch = ptrdiff_t(m_nPitch);
    return (!m_header.empty() && Header().biHeight < 0) ? pitch : -pitch;
}

const BITMAPINFOHEADER& DxImage::Header() const {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(m_header.data());
}

RGBQUAD* DxImage::Palette() {
    m_bPlain = false;
    if (m_header.size() <= sizeof(BITMAPINFOHEADER)) return nullptr;
    return reinterpret_cast<RGBQUAD*>(m_header.data() + sizeof(BITMAPINFOHEADER));
}

uint8_t* DxImage::PixelAddress(int x, int y) {
    m_bPlain = false;
    return const_cast<uint8_t*>(std::as_const(*this).PixelAddress(x, y));
}

const uint8_t* DxImage::PixelAddress(int x, int y) const {
    const int row = Header().biHeight < 0 ? y : Height() - 1 - y;
    return m_pBits + size_t(row) * m_nPitch + size_t(x) * m_nBitDepth / 8;
}

bool DxImage::PlainPixel(uint32_t& pixel) const {
    if (!m_bPlain || m_nBitDepth != 32 || !HasPicture()) return false;
    pixel = m_nPlainPixel;
    return true;
}

void DxImage::MarkPlain(uint32_t pixel) {
    m_bPlain = true;
    m_nPlainPixel = pixel;
}

// [SECTION] DxImage: packed DIBs

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Where the palette and the rows of a packed DIB lie, once its header is known sound.
struct DibLayout {
    const RGBQUAD* palette;
    size_t paletteEntries;
    const uint8_t* rows;
    size_t rowBytes;
    int width, height;
    int bitCount;
};

// Checks a packed DIB against the `bytes` that hold it (or, with `bits`, that hold its
// rows); false for anything whose sizes do not fit its data.
bool ReadDibLayout(const void* dib, const void* bits, size_t bytes, DibLayout& out) {
    if (!dib || (!bits && bytes < sizeof(BITMAPINFOHEADER))) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || !SideOk(h.biWidth) || height < 1 ||
        height > kMaxPictureSide)
        return false;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    // Run-length and embedded compressions would be read as raw rows: refuse them.
    if (h.biCompression != kBiRgb && h.biCompression != kBiBitfields) return false;
    const size_t paletteEntries = DibPaletteEntries(h);
    if (paletteEntries > 256) return false;
    size_t paletteOffset = h.biSize;
    if (h.biCompression == kBiBitfields && h.biSize == sizeof(BITMAPINFOHEADER))
        paletteOffset += 12;   // the three colour masks of a plain header
    const size_t rowsOffset = paletteOffset + paletteEntries * sizeof(RGBQUAD);
    const size_t rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
    const size_t imageBytes = rowBytes * size_t(height);
    if (!bits && (rowsOffset > bytes || imageBytes > bytes - rowsOffset)) return false;
    if (bits && imageBytes > bytes) return false;
    const auto* base = static_cast<const uint8_t*>(dib);
    out = DibLayout{reinterpret_cast<const RGBQUAD*>(base + paletteOffset), paletteEntries,
                    bits ? static_cast<const uint8_t*>(bits) : base + rowsOffset, rowBytes,
                    h.biWidth, int(height), h.biBitCount};
    return true;
}

void ConvertRow(const DibLayout& dib, const uint8_t* in, uint8_t* out) {
    switch (dib.bitCount) {
    case 1:
    case 4:
    case 8: {
        // Palette indices, packed from the high bits of each byte down. A 1- or 4-bit
        // picture is expanded through its palette like an 8-bit one, rather than left
        // black as the old Windows code did, so a two- or sixteen-colour PNG or BMP shows.
        const int bits = dib.bitCount;
        const unsigned mask = (1u << bits) - 1;
        for (int x = 0; x < dib.width; ++x, out += 4) {
            const size_t bit = size_t(x) * bits;
            const size_t index = (in[bit / 8] >> (8 - bits - bit % 8)) & mask;
            // An index past the palette reads as black rather than past the data.
            const RGBQUAD c = index < dib.paletteEntries ? dib.palette[index] : RGBQUAD{};
            out[0] = c.rgbBlue, out[1] = c.rgbGreen, out[2] = c.rgbRed, out[3] = 0;
        }
        break;
    }
    case 16:
        for (int x = 0; x < dib.width; ++x, out += 4) {
            const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
            out[0] = Widen5(v & 31), out[1] = Widen5((v >> 5) & 31),
            out[2] = Widen5((v >> 10) & 31), out[3] = (v & 0x8000) ? 255 : 0;
        }
        break;
    case 24: {
        // Four bytes are read at a time and the fourth (the next pixel's blue) dropped; the
        // last pixel is read byte by byte so nothing past the row is touched.
        int x = 0;
        for (; x + 1 < dib.width; ++x, out += 4, in += 3) {
            uint32_t v;
            std::memcpy(&v, in, 4);
            v &= 0x00FFFFFFu;
            std::memcpy(out, &v, 4);
        }
        out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 0;
        break;
    }
    case 32:
        for (int x = 0; x < dib.width; ++x, out += 4, in += 4) {
            uint32_t v;
            std::memcpy(&v, in, 4);
            v ^= 0xFF000000u;   // alpha to T
            std::memcpy(out, &v, 4);
        }
        break;
    }
}

}  // namespace

bool DxImage::CreateFromDib(const void* dib, const void* bits, size_t bytes) {
    DibLayout layout;
    if (m_nBitDepth != 32 || !ReadDibLayout(dib, bits, bytes, layout)) return false;
    if (!Create(layout.width, layout.height)) return false;
    // Memory row r of the source becomes memory row r here: both are read bottom-up, so
    // a top-down source ends up flipped.  Written through Bits: the picture is no longer
    // the plain one Create made.
    uint8_t* const store = Bits();
    for (int r = 0; r < layout.height; ++r)
        ConvertRow(layout, layout.rows + size_t(r) * layout.rowBytes, store + size_t(r) * m_nPitch);
    return true;
}

// [SECTION] DxImage: BMP files

namespace {

bool WriteBmp(const std::string& path, const DxImage& image, int bitCount,
              const std::vector<uint8_t>& rows) {
    BITMAPFILEHEADER file{kBmpSignature, uint32_t(rows.size() + 54), 0, 0, 54};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = image.Width();
    info.biHeight = image.Header().biHeight;
    info.biPlanes = 1;
    info.biBitCount = uint16_t(bitCount);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size()));
    out.close();
    return bool(out);
}

}  // namespace

bool DxImage::SaveBmp24(const std::string& path) {
    if (m_nBitDepth != 32 || !HasPicture()) return false;
    const size_t outPitch = DibRowBytes(Width(), 24);
    std::vector<uint8_t> rows(outPitch * Height(), 0);
    for (int r = 0; r < Height(); ++r) {
        const uint8_t* in = m_pBits + size_t(r) * m_nPitch;
        uint8_t* out = rows.data() + size_t(r) * outPitch;
        for (int x = 0; x < Width(); ++x, in += 4, out += 3)
            out[0] = in[0], out[1] = in[1], out[2] = in[2];
    }
    return WriteBmp(path, *this, 24, rows);
}

bool DxImage::SaveBmp32(const std::string& path) {
    if (m_nBitDepth != 32 || !HasPicture()) return false;
    std::vector<uint8_t> rows(m_pBits, m_pBits + m_nPitch * Height());
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = uint8_t(~rows[i]);   // T to alpha
    return WriteBmp(path, *this, 32, rows);
}

// [SECTION] DxImage: drawing context

DxDC* DxImage::GetDC() {
    if (!HasPicture()) return nullptr;
    m_bPlain = false;   // the text renderer writes through the context
    ++m_nDcCount;
    return &m_dc;
}

int DxImage::ReleaseDC() {
    if (m_nDcCount > 0) --m_nDcCount;
    return m_nDcCount;
}

// ---------------------------------------------------------------------------------------
// [SECTION] DxSurface

DxSurface::DxSurface(int bitDepth) : DxImage(bitDepth) {}

bool DxSurface::Create(int width, int height) {
    if (!DxImage::Create(width, height)) {
        m_rcClip = RECT{0, 0, 0, 0};
        return false;
    }
    m_rcClip = RECT{0, 0, width, height < 0 ? -height : height};
    return true;
}

DxSurface* DxSurface::Duplicate(DuplicateKind kind, const RECT* rect) {
    if (kind == DuplicateKind::SameSurface) {
        AddRef();
        return this;
    }
    if (kind != DuplicateKind::Blank && kind != DuplicateKind::Copy) return nullptr;
    const RECT whole{0, 0, Width(), Height()};
    const RECT area = (kind == DuplicateKind::Copy && rect) ? *rect : whole;
    lib::Ref<DxSurface> copy(CreateDxSurface(BitDepth()));
    if (!copy || !copy->Create(RectWidth(area), RectHeight(area))) return nullptr;
    if (kind == DuplicateKind::Copy) copy->Blt(0, 0, this, &area, nullptr, nullptr);
    return copy.Detach();
}

void DxSurface::ScaleBlt(const RECT&, DxSurface*, const RECT&) {}

bool DxSurface::DrawChar(DxTextData&, uint32_t) { return false; }

// ---------------------------------------------------------------------------------------
// [SECTION] DxSurface32

DxSurface32::DxSurface32() : DxSurface(32) { ++g_liveSurfaces; }

DxSurface32::~DxSurface32() { --g_liveSurfaces; }

int DxSurface32::LiveCount() { return g_liveSurfaces; }

void DxSurface32::AddDirtyRect(const RECT* rect) {
    m_rcModified = rect ? UnionRects(m_rcModified, *rect) : RECT{0, 0, Width(), Height()};
    m_rcModified = IntersectRects(m_rcModified, ClipRect());
    const RECT picture{0, 0, Width(), Height()};
    m_rcWritten = rect ? UnionRects(m_rcWritten, IntersectRects(*rect, picture)) : picture;
}

bool DxSurface32::Create(int width, int height) {
    m_rcWritten = RECT{0, 0, kMaxPictureSide, kMaxPictureSide};
    return DxSurface::Create(width, height);
}

namespace {

// The part of `rect` (null: everything) that lies on the picture.
RECT OnPicture(const DxImage& image, const RECT* rect) {
    const RECT whole{0, 0, image.Width(), image.Height()};
    return rect ? IntersectRects(*rect, whole) : whole;
}

}  // namespace

void DxSurface32::Fill(const RECT* rect, uint32_t color, int alpha) {
    const RECT area = OnPicture(*this, rect);
    if (IsRectEmpty(area)) return;
    const uint32_t pixel = (color & 0xFFFFFF) | (uint32_t(255 - (alpha & 255)) << 24);
    // A fill of the whole picture, or of part of one that is plain with this very pixel,
    // leaves it plain.
    uint32_t before = 0;
    const bool staysPlain = area == OnPicture(*this, nullptr) || (PlainPixel(before) && before == pixel);
    // Bottom row first: forward through the memory of a bottom-up picture.
    blend::ActiveKernels().fillRows(PixelAddress(area.left, area.bottom - 1), pixel, RectWidth(area), -RowStep(),
                                    RectHeight(area));
    if (staysPlain) MarkPlain(pixel);
    AddDirtyRect(&area);
}

void DxSurface32::FillRectXYWH(int x, int y, int width, int height, uint32_t color, int alpha) {
    const RECT rect{x, y, x + width, y + height};
    Fill(&rect, color, alpha);
}

void DxSurface32::FillAlpha(const RECT* rect, int alpha) {
    const RECT area = OnPicture(*this, rect);
    if (IsRectEmpty(area)) return;
    const uint8_t t = uint8_t(255 - (alpha & 255));
    for (int y = area.top; y < area.bottom; ++y) {
        uint8_t* p = PixelAddress(area.left, y);
        for (int x = area.left; x < area.right; ++x, p += 4) p[3] = t;
    }
    AddDirtyRect(&area);
}

// [SECTION] DxSurface32: scaling

namespace {

// Resamples `count` lines of pixels from `srcLen` to `dstLen` pixels along each line.
// `along` is the byte step between neighbours on a line, `across` between lines.
void ResampleLines(const uint8_t* src, ptrdiff_t srcAlong, ptrdiff_t srcAcross, int srcLen,
                   uint8_t* dst, ptrdiff_t dstAlong, ptrdiff_t dstAcross, int dstLen, int count) {
    for (int line = 0; line < count; ++line, src += srcAcross, dst += dstAcross) {
        for (int j = 0; j < dstLen; ++j) {
            uint8_t* out = dst + j * dstAlong;
            if (dstLen >= srcLen) {   // equal or enlarging: take the pixel j × s / d
                std::memcpy(out, src + ptrdiff_t(int64_t(j) * srcLen / dstLen) * srcAlong, 4);
                continue;
            }
            const int first = int(int64_t(j) * srcLen / dstLen);
            const int last = int(int64_t(j + 1) * srcLen / dstLen);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int i = first; i < last; ++i)
                for (int c = 0; c < 4; ++c) sum[c] += src[i * srcAlong + c];
            for (int c = 0; c < 4; ++c) out[c] = uint8_t(sum[c] / unsigned(last - first));
        }
    }
}

}  // namespace

void DxSurface32::ScaleBlt(const RECT& dest, DxSurface* source, const RECT& sourceRect) {
    if (!source || source->BitDepth() != 32) return;
    const RECT from = OnPicture(*source, &sourceRect);
    const int dw = RectWidth(dest), dh = RectHeight(dest);
    const int sw = RectWidth(from), sh = RectHeight(from);
    if (IsRectEmpty(from) || dw <= 0 || dh <= 0) return;
    lib::Ref<DxSurface> wide(CreateDxSurface(32));
    lib::Ref<DxSurface> scaled(CreateDxSurface(32));
    if (wide->Create(dw, sh) && scaled->Create(dw, dh)) {
        // Rows run downwards with RowStep; pixels of a row lie 4 bytes apart.
        ResampleLines(std::as_const(*source).PixelAddress(from.left, from.top), 4, source->RowStep(), sw,
                      wide->PixelAddress(0, 0), 4, wide->RowStep(), dw, sh);
        ResampleLines(wide->PixelAddress(0, 0), wide->RowStep(), 4, sh,
                      scaled->PixelAddress(0, 0), scaled->RowStep(), 4, dh, dw);
        Blt(dest.left, dest.top, scaled.get(), nullptr, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] Factory

DxSurface* CreateDxSurface(int bpp) {
    TAMSEL_ASSERT(bpp != 16, "dxdraw/dxsurface", 1253);
    if (bpp != 32) return nullptr;
    return new DxSurface32();
}

}  // namespace DxDraw

// dxdraw/dxsurface.h — 32-bit pictures in memory and the operations on them.
//
// Pixel format: bytes blue, green, red, T with T = 255 - alpha (T = 0 opaque), so a pixel
// read as a little-endian word is 0xTTRRGGBB.  Rows are stored bottom-up: the top row
// (y = 0) is the last one in memory, the pitch is the row size padded to 4 bytes and the
// step from a row to the row below it is minus the pitch (top-down images, made from a
// negative height, step by plus the pitch).  Colours passed in are 0xRRGGBB with a
// separate alpha (255 opaque).
//
// Ownership: an image owns its header and its pixels.  Surfaces are shared through a
// plain (not atomic) reference count that starts at 1 (lib/counted_object.h); whoever
// creates one releases it, best by holding it in a lib::Ref.
// Everything here runs on the main thread.  Drawing on an image without pixels (a failed
// Create) draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dxdraw/blt.h"
#include "dxdraw/dib.h"
#include "dxdraw/rect.h"
#include "lib/counted_object.h"

struct IArchive;

namespace DxDraw {

class DxTextData;
class DxImage;

// What GetDC hands out: the drawing context through which the text renderer reaches the
// pixels of an image.  It exists while the image's DC count is above 0.
struct DxDC {
    DxImage* image;
};

// A picture of 8, 16 or 32 bits per pixel (the depth is fixed at construction).
class DxImage {
public:
    explicit DxImage(int bitDepth);
    virtual ~DxImage();
    DxImage(const DxImage&) = delete;
    DxImage& operator=(const DxImage&) = delete;

    // Slot 1: replaces the picture by a zeroed one of width × height (negative height:
    // top-down rows).  False, leaving no picture, for sizes outside 1..16,384.
    virtual bool Create(int width, int height);
    // Slot 2: copies a packed DIB (header, palette, rows) into this image.  `bits` null:
    // the rows follow the header and palette.  `dibBytes` is how many bytes lie at `dib`
    // (and at `bits` when given); a DIB whose sizes do not fit in them is refused.
    virtual bool CreateFromDib(const void* dib, const void* bits, size_t dibBytes);
    // Slot 3: reads the whole member `path` of `archive` (a disk file when `archive` is
    // null) and loads it by its first bytes: "BM" a BMP file, "PNG" at byte 1 a PNG
    // picture.  False for anything else or a bad picture.
    virtual bool LoadFromArchive(IArchive* archive, const std::u16string& path, int reserved = 0);
    // LoadFromArchive's work on bytes already read.
    bool LoadFromMemory(const uint8_t* bytes, size_t size);
    // Slots 4 and 5: write a BMP file of 24 or 32 bits; false when it cannot be written.
    virtual bool SaveBmp24(const std::string& path);
    virtual bool SaveBmp32(const std::string& path);
    // Slot 6: the drawing context (made by the first call, counted by the later ones);
    // null when the image has no picture.
    virtual DxDC* GetDC();
    // Slot 7: counts down; at 0 the context is dropped.  Returns the remaining count.
    virtual int ReleaseDC();

    bool HasPicture() const { return m_pBits != nullptr; }
    int Width() const { return m_header.empty() ? 0 : Header().biWidth; }
    // The number of rows (always positive).
    int Height() const;
    int BitDepth() const { return m_nBitDepth; }
    size_t Pitch() const { return m_nPitch; }
    // Signed byte step from a row to the row below it on screen.
    ptrdiff_t RowStep() const;
    const BITMAPINFOHEADER& Header() const;
    RGBQUAD* Palette();
    // The bytes of pixel (x, y), y counted from the top.  The caller keeps x, y inside.
    // The writable forms (this one, Bits, Palette, GetDC) forget that the picture is
    // plain (see PlainPixel): a pointer they give is good for writing until the next call
    // on the image.  Whoever only reads takes the const forms.
    uint8_t* PixelAddress(int x, int y);
    const uint8_t* PixelAddress(int x, int y) const;
    // The pixel store: the first byte in memory (the bottom row of a bottom-up image).
    uint8_t* Bits() {
        m_bPlain = false;
        return m_pBits;
    }
    const uint8_t* Bits() const { return m_pBits; }
    int DcCount() const { return m_nDcCount; }

    // True, with the pixel word (0xTTRRGGBB) in `pixel`, when every pixel of the 32-bit
    // picture is known to hold that one value.  The knowledge comes from how the picture
    // was made (a new zeroed picture, a fill or a blend that covered all of it) and is
    // dropped by anything that may write otherwise, so it never needs the pixels read.
    bool PlainPixel(uint32_t& pixel) const;

protected:
    // Frees the picture (header, palette and pixels).
    void FreePicture();
    // Every pixel now holds `pixel` (the caller has just made it so).
    void MarkPlain(uint32_t pixel);

private:
    struct AlignedFree {
        void operator()(uint8_t* p) const;
    };

    std::unique_ptr<uint8_t[], AlignedFree> m_pixels;  // owned pixel store
    std::vector<uint8_t> m_header;   // BITMAPINFOHEADER followed by the palette
    uint8_t* m_pBits = nullptr;      // first byte of the pixel store
    size_t m_nPitch = 0;
    DxDC m_dc{this};
    int m_nDcCount = 0;
    int m_nBitDepth;
    bool m_bPlain = false;           // every pixel holds m_nPlainPixel
    uint32_t m_nPlainPixel = 0;
};

// What Duplicate makes.
enum class DuplicateKind : int {
    SameSurface = 0,   // the surface itself, with one more reference
    Blank = 1,         // a new zeroed surface of the same size
    Copy = 2,          // a new surface holding a copy of a rectangle (null: the whole)
};

class DxSurface : public DxImage, public lib::CountedObject {
public:
    explicit DxSurface(int bitDepth);

    // Slot 1 also sets the clip rectangle to the whole picture.
    bool Create(int width, int height) override;

    // Slots 8 and 9, AddRef and Release, are CountedObject's: Release destroys the
    // surface when the count reaches 0 (a count of 0 stays 0).
    // Slot 10: see DuplicateKind; `rect` counts for a copy only.  Null for any other
    // kind or when the new surface cannot be made.
    virtual DxSurface* Duplicate(DuplicateKind kind, const RECT* rect);
    // Slots 11-14: blending, see DxSurface32.
    virtual bool BltCell(int x, int y, DxSurface* source, const SPRITECELL& cell,
                         const RECT* clip, const BLTPARAMS* params) = 0;
    virtual bool Blt(int x, int y, DxSurface* source, const RECT* sourceRect,
                     const RECT* clip, const BLTPARAMS* params) = 0;
    virtual bool DrawQuad(const POINT dest[4], DxSurface* source, const POINT src[4],
                          const RECT* clip, const BLTPARAMS* params) = 0;
    virtual bool DrawTriangle(const POINT dest[3], DxSurface* source, const POINT src[3],
                              const RECT* clip, const BLTPARAMS* params) = 0;
    // Slot 15: nothing at this level.
    virtual void ScaleBlt(const RECT& dest, DxSurface* source, const RECT& sourceRect);
    // Slots 16-18: fills, see DxSurface32.
    virtual void FillRectXYWH(int x, int y, int width, int height, uint32_t color,
                              int alpha) = 0;
    virtual void Fill(const RECT* rect, uint32_t color, int alpha) = 0;
    virtual void FillAlpha(const RECT* rect, int alpha) = 0;
    // Slot 19: false at this level.
    virtual bool DrawChar(DxTextData& text, uint32_t character);

    const RECT& ClipRect() const { return m_rcClip; }
    void SetClipRect(const RECT& clip) { m_rcClip = clip; }

protected:
    ~DxSurface() override = default;   // surfaces end through Release

private:
    RECT m_rcClip{0, 0, 0, 0};
};

class DxSurface32 : public DxSurface {
public:
    DxSurface32();

    // A new picture counts as written all over (see WrittenRect).
    bool Create(int width, int height) override;

    // BltCell: Blt at (x - hot x, y - hot y) of the cell's source rectangle.
    bool BltCell(int x, int y, DxSurface* source, const SPRITECELL& cell, const RECT* clip,
                 const BLTPARAMS* params) override;
    // Blends `sourceRect` of `source` (null: its clip rectangle) with its top-left at
    // (x, y), clipped to `clip` (null: this surface's clip rectangle).  False without a
    // source, for an empty source rectangle and for a mode without kernel; true (and
    // nothing drawn) when the clipped destination is empty.
    bool Blt(int x, int y, DxSurface* source, const RECT* sourceRect, const RECT* clip,
             const BLTPARAMS* params) override;
    // Copying the pixels of `under` over `clip` (null: this surface's clip rectangle),
    // `under`'s pixel (0, 0) lying at `underOrigin` on this picture, and then Blt with
    // these arguments, made in one pass where the blend reaches (it reads the
    // destination's pixels from `under` and writes only here); the rest of `clip` is
    // copied.  Answers as Blt would; false with nothing drawn when `under` is this
    // picture or does not hold all of `clip` that lies on this picture.  Whether the
    // picture is plain (PlainPixel) is not known afterwards.
    bool BltOver(int x, int y, DxSurface* source, const RECT* sourceRect, const RECT* clip, const BLTPARAMS* params,
                 const DxSurface32& under, POINT underOrigin);
    // What Blt with these arguments would make of `area` when every pixel there holds
    // `pixel`, told without drawing: true when the result is known to be one value over
    // all of `area` (in `pixel`, left as it is when Blt writes nothing there), false
    // when only drawing would tell (a source that is not plain, a write over part of
    // `area`, a mask).
    bool BltPlain(int x, int y, const DxSurface* source, const RECT* sourceRect, const RECT* clip,
                  const BLTPARAMS* params, const RECT& area, uint32_t& pixel) const;
    // Texture-mapped shapes: the destination polygon is filled with the source mapped
    // affinely from the matching source points.
    bool DrawQuad(const POINT dest[4], DxSurface* source, const POINT src[4], const RECT* clip,
                  const BLTPARAMS* params) override;
    bool DrawTriangle(const POINT dest[3], DxSurface* source, const POINT src[3],
                      const RECT* clip, const BLTPARAMS* params) override;
    // Scales `sourceRect` of `source` to the size of `dest` (horizontally, then
    // vertically; reductions average, enlargements repeat) and copies it there.
    void ScaleBlt(const RECT& dest, DxSurface* source, const RECT& sourceRect) override;
    void FillRectXYWH(int x, int y, int width, int height, uint32_t color, int alpha) override;
    // Every pixel of `rect` (null: the whole surface) becomes `color` with T = 255 - alpha.
    void Fill(const RECT* rect, uint32_t color, int alpha) override;
    // Sets T = 255 - alpha in `rect` (null: the whole surface), keeping the colours.
    void FillAlpha(const RECT* rect, int alpha) override;
    // Draws one character of `text` at its cursor (wrapping, scrolling and the callback
    // events included).  False when the surface has no picture.
    bool DrawChar(DxTextData& text, uint32_t character) override;

    // Null sets the modified area to the whole surface; otherwise `rect` is merged into
    // it.  The result is clipped to the clip rectangle.
    void AddDirtyRect(const RECT* rect);
    const RECT& ModifiedRect() const { return m_rcModified; }
    void ClearModifiedRect() { m_rcModified = RECT{0, 0, 0, 0}; }
    // Every area marked modified since ClearWrittenRect (the whole picture before the
    // first call), on the picture.  Unlike the modified area it outlives the frame's
    // commit: an owner that knows what the surface held at that call learns from it
    // where the pixels may differ since.
    RECT WrittenRect() const { return IntersectRects(m_rcWritten, RECT{0, 0, Width(), Height()}); }
    void ClearWrittenRect() { m_rcWritten = RECT{0, 0, 0, 0}; }

    // Surfaces alive now (for diagnostics).
    static int LiveCount();

protected:
    ~DxSurface32() override;

private:
    RECT m_rcModified{0, 0, 0, 0};
    RECT m_rcWritten{0, 0, kMaxPictureSide, kMaxPictureSide};   // as large as any picture
};

// A new 32-bit surface loaded by LoadFromArchive.  When that fails the surface is released
// and ExceptionHandleT "LoadSurfaceArchive_Dx: file not found '<path>'.\n" is thrown.
DxSurface32* LoadSurfaceArchive_Dx(IArchive* archive, const std::u16string& path);

// A new empty surface of `bitDepth` bits (no picture yet): 32 gives a DxSurface32; 16
// raises the assertion "bpp != 16" and gives null; other depths give null.
DxSurface* CreateDxSurface(int bitDepth);

}  // namespace DxDraw

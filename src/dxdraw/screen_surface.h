// dxdraw/screen_surface.h — the root of what is shown: DxScreenSurface32, the 800 × 600
// back buffer with its dirty-rectangle list and frame skipping.
//
// Once per frame the tree reaches Draw: on a drawn frame the screen collects the changed
// rectangles, repaints each of them in the back buffer (cleared to transparent black,
// then the background sprite and the children, back to front; or, for a rectangle inside
// a sprite that keeps what lies under it, those kept pixels and the tree from that sprite
// up, which comes out the same), hands exactly those rectangles to port::Present, and
// commits.  A frame without a changed rectangle presents nothing; nor does a rectangle
// known to come out exactly as the window shows it already (its picture one plain
// pixel, the one the whole back buffer holds).  Frame skipping draws one frame in
// (reload + 1); whatever changed in the skipped frames is repainted at the next drawn one.
#pragma once

#include <memory>

#include "dxdraw/draw_tree.h"
#include "lib/ref.h"
#include "port/port.h"

namespace DxDraw {

class DxScreenSurface : public DxDrawGroup {
public:
    explicit DxScreenSurface(int tag = 0) : DxDrawGroup(tag) {}
    virtual bool CreateBackBuffer(int width, int height) = 0;
    virtual DxSurface32* CaptureScreen() = 0;
};

class DxScreenSurface32 : public DxScreenSurface {
public:
    DxScreenSurface32();
    ~DxScreenSurface32() override;

    // Makes the back buffer (its drawing context is kept for its whole life).
    bool CreateBackBuffer(int width, int height) override;
    // A new surface holding a copy of the whole back buffer (save thumbnails).
    DxSurface32* CaptureScreen() override;

    // The per-frame present (see the banner).
    void Draw(PaintContext& context) override;
    // What a repaint of context.clip makes there: the cleared pixel under the background
    // and the tree.
    bool ComposePlain(const PaintContext& context, uint32_t& pixel) override;
    int OnMessage(int code, intptr_t arg1, intptr_t arg2) override;

    // Collects, repaints and (with `present`) presents; `full` repaints the whole screen.
    void Redraw(bool full, PaintContext& context, bool present);
    // After a repaint: VM_COMMIT to the background and the tree, the list reset.
    void CommitFrame();
    // The window must show `rect` again now (the port's expose event): VM_PAINTNOW.
    void PaintNow(const port::Rect& rect);
    // Shows the frame again without copying a rectangle (what is drawn over the picture,
    // the menu bar, is drawn anew).
    void PresentUnchanged();
    // The next drawn frame repaints the whole screen.
    void InvalidateAll() {
        m_bFullRedraw = true;
        m_bWindowCurrent = false;
    }

    // Shows `surface` below all children (null removes it); the screen does not own it.
    void SetBackground(DxSurface32* surface);

    void SetFrameSkip(int counter, int reload) {
        m_nSkipCounter = counter;
        m_nSkipReload = reload;
    }
    int FrameSkipCounter() const { return m_nSkipCounter; }
    int FrameSkipReload() const { return m_nSkipReload; }

    PaintContext MakePaintContext(DxDisplay* display);
    DxSurface32* BackBuffer() const { return m_pBackBuffer.get(); }
    const RECT& ScreenRect() const { return m_rcScreen; }
    DirtyRectList& DirtyRects() { return m_dirty; }
    // Frames that were drawn, and rectangles presented so far (for the tests and the
    // benchmarks).
    uint64_t DrawnFrames() const { return m_nDrawnFrames; }
    uint64_t PresentedRects() const { return m_nPresentedRects; }
    // The time spent in port::Present so far, in port::HighResCounter ticks: a present
    // may wait for the display refresh, which the automatic frame skip must not count as
    // drawing.
    uint64_t PresentTicks() const { return m_nPresentTicks; }

private:
    // Repaints context.clip from the cache of what lies under a sprite (see
    // dxdraw/under_cache.h); false when it cannot, nothing then being drawn that counts.
    bool RepaintFromCache(PaintContext& context);
    void PresentRects(int count);
    void TimedPresent(const port::Rect* rects, size_t count);
    port::PixelView Picture() const;

    lib::Ref<DxSurface32> m_pBackBuffer;   // its drawing context held while it is ours
    std::unique_ptr<DxSprite> m_pBackground;
    DirtyRectList m_dirty{0};
    RECT m_rcScreen{0, 0, 0, 0};
    int m_nSkipCounter = 0;
    int m_nSkipReload = 0;
    bool m_bFullRedraw = false;
    // The window shows what the back buffer holds: every repaint since the last one of
    // the whole screen was presented, and nothing asked for the window's picture again.
    bool m_bWindowCurrent = false;
    port::Rect m_present[DirtyRectList::kScreenCapacity];   // rectangles of one present
    uint64_t m_nDrawnFrames = 0;
    uint64_t m_nPresentedRects = 0;
    uint64_t m_nPresentTicks = 0;
};

// Whether WriteSurfacePng keeps the surface's alpha (8-bit RGBA) or drops it (8-bit RGB).
enum class PngAlpha { Drop, Keep };
// Writes the whole surface as a PNG; false when it cannot be written.
bool WriteSurfacePng(const DxSurface32& surface, const std::string& path, PngAlpha alpha = PngAlpha::Drop);

}  // namespace DxDraw

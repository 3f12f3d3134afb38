#include "dxdraw/screen_surface.h"

#include <utility>

#include "dxdraw/screen_display.h"

namespace DxDraw {
namespace {

// Mode word of the background sprite.
constexpr uint32_t kBackgroundMode = 0x10000;
// What a repainted rectangle starts from: colour 0 with alpha 0 (T 255).
constexpr uint32_t kClearedPixel = 0xFF000000u;
constexpr uint32_t kColourBits = 0xFFFFFFu;

}  // namespace

DxScreenSurface32::DxScreenSurface32() = default;

DxScreenSurface32::~DxScreenSurface32() {
    DestroyChildren();
    m_pBackground.reset();
    if (m_pBackBuffer != nullptr) m_pBackBuffer->ReleaseDC();
}

bool DxScreenSurface32::CreateBackBuffer(int width, int height) {
    lib::Ref<DxSurface32> buffer(new DxSurface32());
    if (!buffer->Create(width, height)) return false;
    buffer->GetDC();
    if (m_pBackBuffer != nullptr) m_pBackBuffer->ReleaseDC();
    m_pBackBuffer = std::move(buffer);
    m_rcScreen = RECT{0, 0, width, height};
    SetSize(width, height);
    return true;
}

DxSurface32* DxScreenSurface32::CaptureScreen() {
    if (m_pBackBuffer == nullptr) return nullptr;
    return static_cast<DxSurface32*>(m_pBackBuffer->Duplicate(DuplicateKind::Copy, nullptr));
}

void DxScreenSurface32::SetBackground(DxSurface32* surface) {
    if (m_pBackground) {
        RECT painted = m_pBackground->PreviousRect();
        m_dirty.Add(painted);
        m_pBackground.reset();
    }
    if (surface == nullptr) return;
    m_pBackground = std::make_unique<DxSprite>(surface, nullptr, kBackgroundMode);
    // The background joins the screen as a child would, so it is painted at the next
    // frame whatever the state of its surface's modified area.
    m_pBackground->OnMessage(VM_ATTACHED, 0, 0);
}

PaintContext DxScreenSurface32::MakePaintContext(DxDisplay* display) {
    PaintContext context;
    context.display = display;
    context.present = display == nullptr || display->PresentFlag();
    context.target = m_pBackBuffer.get();
    context.owner = this;
    return context;
}

port::PixelView DxScreenSurface32::Picture() const {
    return port::PixelView{std::as_const(*m_pBackBuffer).Bits(), m_pBackBuffer->Width(), m_pBackBuffer->Height(),
                           static_cast<ptrdiff_t>(m_pBackBuffer->Pitch())};
}

void DxScreenSurface32::PresentRects(int count) {
    if (count == 0 || m_pBackBuffer == nullptr) return;
    TimedPresent(m_present, static_cast<size_t>(count));
    m_nPresentedRects += static_cast<uint64_t>(count);
}

void DxScreenSurface32::PresentUnchanged() {
    if (m_pBackBuffer != nullptr) TimedPresent(nullptr, 0);
}

void DxScreenSurface32::TimedPresent(const port::Rect* rects, size_t count) {
    uint64_t start = port::HighResCounter();
    port::Present(Picture(), rects, count);
    m_nPresentTicks += port::HighResCounter() - start;
}

bool DxScreenSurface32::ComposePlain(const PaintContext& context, uint32_t& pixel) {
    pixel = kClearedPixel;
    if (m_pBackground && !m_pBackground->ComposePlain(context, pixel)) return false;
    return DxDrawGroup::ComposePlain(context, pixel);
}

// A rectangle whose picture is known to be one plain pixel is filled with it instead of
// painted; when the back buffer already holds that pixel everywhere and the window shows
// the back buffer, the rectangle would come out as it is and is neither repainted nor
// presented (a fade of a black picture over black, a plain colour held).
void DxScreenSurface32::Redraw(bool full, PaintContext& context, bool present) {
    if (m_pBackBuffer == nullptr) return;
    if (full || m_bFullRedraw) {
        m_dirty.Reset(m_dirty.Mode());
        m_dirty.Add(m_rcScreen);
        m_bFullRedraw = false;
        m_bWindowCurrent = false;
    }
    if (m_pBackground) m_pBackground->OnMessage(VM_COLLECTDIRTY, 0, MessageArg(&m_dirty));
    OnMessage(VM_COLLECTDIRTY, 0, MessageArg(&m_dirty));
    int presented = 0;
    for (int i = 0; i < m_dirty.Count(); ++i) {
        RECT rect = IntersectRects(m_dirty[i], m_rcScreen);
        if (IsRectEmpty(rect)) continue;
        context.clip = rect;
        context.target = m_pBackBuffer.get();
        if (!RepaintFromCache(context)) {
            uint32_t pixel = 0, held = 0;
            if (ComposePlain(context, pixel)) {
                if (m_bWindowCurrent && m_pBackBuffer->PlainPixel(held) && held == pixel) continue;
                m_pBackBuffer->Fill(&rect, pixel & kColourBits, 255 - int(pixel >> 24));
            } else {
                m_pBackBuffer->Fill(&rect, 0, 0);
                if (m_pBackground) m_pBackground->Draw(context);
                DxDrawGroup::Draw(context);
            }
        }
        if (present) {
            m_present[presented++] = port::Rect{rect.left, rect.top, rect.right, rect.bottom};
            if (rect == m_rcScreen) m_bWindowCurrent = true;
        } else {
            m_bWindowCurrent = false;
        }
    }
    PresentRects(presented);
}

// The tree is drawn from the caching sprite up, the sprite writing the whole rectangle
// from what lies under it and itself.  Should the drawing not reach the sprite after all,
// the rectangle is left to the full repaint, which overwrites all of it.
bool DxScreenSurface32::RepaintFromCache(PaintContext& context) {
    UnderLayerCache* cache = m_dirty.UnderCache();
    if (cache == nullptr || !cache->Holds(context.clip)) return false;
    context.resumeAt = &cache->Sprite();
    DxDrawGroup::Draw(context);
    const bool reached = context.resumeAt == nullptr;
    context.resumeAt = nullptr;
    return reached;
}

void DxScreenSurface32::Draw(PaintContext& context) {
    if (m_nSkipCounter == 0) {
        Redraw(false, context, context.present);
        CommitFrame();
        ++m_nDrawnFrames;
    }
    if (m_nSkipCounter != 0) {
        --m_nSkipCounter;
    } else {
        m_nSkipCounter = m_nSkipReload;
    }
}

void DxScreenSurface32::CommitFrame() {
    if (m_pBackground) m_pBackground->OnMessage(VM_COMMIT, 0, 0);
    OnMessage(VM_COMMIT, 0, 0);
    m_dirty.Reset(m_dirty.Mode());
}

void DxScreenSurface32::PaintNow(const port::Rect& rect) {
    RECT area{rect.left, rect.top, rect.right, rect.bottom};
    // The window lost this part of its picture: it is presented again whatever it holds.
    m_bWindowCurrent = false;
    OnMessage(VM_PAINTNOW, MessageArg(&area), 0);
}

int DxScreenSurface32::OnMessage(int code, intptr_t arg1, intptr_t arg2) {
    switch (code) {
        case VM_DIRTYRECT: m_dirty.Add(*MessagePointer<const RECT>(arg1)); return 1;
        case VM_PAINTNOW: {
            m_dirty.Add(*MessagePointer<const RECT>(arg1));
            PaintContext context = MakePaintContext(nullptr);
            Redraw(false, context, true);
            // What was just painted need not be painted again by the next frame.
            m_dirty.Reset(m_dirty.Mode());
            return 1;
        }
        default: return DxScreenSurface::OnMessage(code, arg1, arg2);
    }
}

}  // namespace DxDraw

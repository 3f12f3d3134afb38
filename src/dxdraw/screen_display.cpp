/*
 * Checks a requested display mode against the modes of one display, then puts the port's window in
 * full screen or window state. OpenDisplay picks the display, loads its mode list, passes the
 * request through ValidateMode and gives the surviving full-screen flag to InitMode. The
 * validation works on a copy of the request and may tell the player what changed. SwitchMode
 * reuses InitMode later, and ReleaseDisplay undoes only an OpenDisplay that succeeded.
 */
#include "dxdraw/screen_display.h"

#include "lib/message_box.h"
#include "lib/text.h"
#include "port/port.h"

namespace DxDraw {
namespace {

constexpr char16_t kInitTitle[] = u"DirectDraw 初期化";
constexpr char16_t kErrorTitle[] = u"DirectDraw Initialize";

void Tell(const char16_t* title, const std::u16string& text) {
    lib::ShowMessageBox(title, text, port::MsgButtons::Ok, port::MsgIcon::Information);
}

bool OffersSize(const port::DisplayMode& mode, int width, int height) {
    return mode.width >= width && mode.height >= height;
}

// The depths tried after the requested one, and the number of its window-mode message.
struct DepthFallback {
    int requested;
    int order[3];
    char16_t messageDigit;
};
// order[0] repeats the requested depth, which has already been looked up, so the fallbacks are
// read from index 1: a request for 16 goes on to 32, then 24.
constexpr DepthFallback kDepthFallbacks[] = {
    {16, {16, 32, 24}, u'1'},
    {32, {32, 24, 16}, u'2'},
    {24, {24, 32, 16}, u'3'},
};

const DepthFallback* FallbackFor(int depth) {
    for (const DepthFallback& fallback : kDepthFallbacks) {
        if (fallback.requested == depth) return &fallback;
    }
    return nullptr;
}

std::u16string WindowModeMessage(char16_t digit) {
    return std::u16string(u"ウィンドウモードに変更します(") + digit + u")。";
}

}  // namespace

// Reports the closest miss over the whole list, so a size match in one entry outlives later
// entries that are too small. A refresh of 0 accepts any rate. With only 1920 × 1080, 32 bits, 60
// Hz listed, 800 × 600 at 16 bits gives DepthMissing, and at 32 bits and 75 Hz RefreshMissing.
ModeLookup LookupMode(const std::vector<port::DisplayMode>& modes, int width, int height,
                      int depth, int refresh) {
    bool sizeFound = false;
    bool depthFound = false;
    for (const port::DisplayMode& mode : modes) {
        if (!OffersSize(mode, width, height)) continue;
        sizeFound = true;
        if (mode.bitsPerPixel != depth) continue;
        depthFound = true;
        if (refresh != 0 && mode.refreshRate == refresh) return ModeLookup::Found;
    }
    if (depthFound) return refresh == 0 ? ModeLookup::Found : ModeLookup::RefreshMissing;
    return sizeFound ? ModeLookup::DepthMissing : ModeLookup::SizeMissing;
}

// The loop ends because each retry uses something up: refresh becomes 0, which cannot be missing
// again, and at most two other depths are tried. A dropped refresh stays 0 for later depths. When
// all depths fail, the returned request keeps the last one tried, 24 for a request of 16.
ModeRequest ValidateMode(const std::vector<port::DisplayMode>& modes, ModeRequest request) {
    const DepthFallback* fallback = FallbackFor(request.depth);
    int tried = 0;
    for (;;) {
        switch (LookupMode(modes, request.width, request.height, request.depth, request.refresh)) {
            case ModeLookup::Found: return request;
            case ModeLookup::RefreshMissing:
                if (request.fullScreen) Tell(kInitTitle, u"リフレッシュレートをデフォルトに変更します。");
                request.refresh = 0;
                continue;
            case ModeLookup::DepthMissing:
                if (fallback != nullptr && ++tried < 3) {
                    request.depth = fallback->order[tried];
                    continue;
                }
                if (request.fullScreen && fallback != nullptr) Tell(kInitTitle, WindowModeMessage(fallback->messageDigit));
                request.fullScreen = false;
                return request;
            case ModeLookup::SizeMissing:
                if (request.fullScreen) Tell(kInitTitle, WindowModeMessage(u'4'));
                request.fullScreen = false;
                return request;
        }
    }
}

int DxDisplay::OpenDisplay(int width, int height, int depth, bool fullScreen,
                           DriverChooser chooser, int refreshRate) {
    m_nDisplay = 0;
    if (chooser != nullptr) {
        std::vector<std::u16string> names;
        for (const std::string& name : port::DisplayNames()) names.push_back(lib::Utf8ToUtf16(name));
        int chosen = chooser(names);
        m_nDisplay = chosen < 0 ? 0 : chosen;
    }
    m_modes = port::DisplayModes(m_nDisplay);
    ModeRequest mode = ValidateMode(m_modes, ModeRequest{width, height, depth, refreshRate, fullScreen});
    m_nWidth = mode.width;
    m_nHeight = mode.height;
    m_nDepth = mode.depth;
    m_nRefresh = mode.refresh;
    // An error can come only from a full-screen request; m_bOpen is then not set, though the size
    // and mode list are already stored.
    int error = InitMode(mode.fullScreen);
    if (error != 0) {
        port::SetFullScreen(false);
        m_bWindowed = true;
        return error;
    }
    m_bOpen = true;
    return 0;
}

int DxDisplay::InitMode(bool fullScreen) {
    m_bWindowed = !port::SetFullScreen(fullScreen);
    if (fullScreen && m_bWindowed) {
        Tell(kErrorTitle, u"フルスクリーンに設定できませんでした。");
        return kDisplayErrorFullScreen;
    }
    return 0;
}

void DxDisplay::SwitchMode(bool fullScreen) {
    if (fullScreen == !m_bWindowed) return;
    if (InitMode(fullScreen) != 0) {
        // The failed switch leaves the display counted as full screen; the switch back
        // to the window follows at once.
        m_bWindowed = false;
        // The guard above would return at once if m_bWindowed were still true from InitMode.
        // InitMode(false) returns 0, so the recursion goes one level deep.
        SwitchMode(false);
    }
}

void DxDisplay::ClearBackBuffer(uint32_t color) {
    if (m_nWidth <= 0 || m_nHeight <= 0) return;
    uint32_t pixel = color & 0xFFFFFF;
    // The cast comes first so that the product is computed in size_t rather than int.
    std::vector<uint32_t> picture(static_cast<size_t>(m_nWidth) * m_nHeight, pixel);
    port::PixelView view{reinterpret_cast<const uint8_t*>(picture.data()), m_nWidth, m_nHeight,
                         static_cast<ptrdiff_t>(m_nWidth) * 4};
    port::Rect whole{0, 0, m_nWidth, m_nHeight};
    port::Present(view, &whole, 1);
}

void DxDisplay::ReleaseDisplay() {
    // A second call does nothing; width, height and depth keep their values after the release.
    if (!m_bOpen) return;
    if (!m_bWindowed) port::SetFullScreen(false);
    m_bWindowed = true;
    m_modes.clear();
    m_bOpen = false;
}

uint32_t GetDirectXVersion() { return port::VideoBackendWorks() ? 0x800 : 0; }

}  // namespace DxDraw

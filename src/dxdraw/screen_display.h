// dxdraw/screen_display.h — the display: the mode list of the display the game runs on,
// the validation of the requested mode with its fallbacks and messages, and the switch
// between window and full screen over the port's window.
//
// Full screen is the desktop full screen of the port with the 800 × 600 picture scaled
// to fit (aspect kept), so no display mode is ever set: a mode "offers" the game size
// when it is at least that large, and the validation decides only whether full screen
// may be used, with the messages the players know.  Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/display_modes.h"

namespace DxDraw {

// Result of looking a mode up in the list.
enum class ModeLookup { Found, RefreshMissing, DepthMissing, SizeMissing };

ModeLookup LookupMode(const std::vector<port::DisplayMode>& modes, int width, int height,
                      int depth, int refresh);

struct ModeRequest {
    int width, height, depth, refresh;
    bool fullScreen;
};

// The mode to use for `request`: the refresh rate dropped to the default, other depths
// tried in the fixed order, window mode as the last fallback.  The messages (title
// "DirectDraw 初期化") appear only when full screen was requested.
ModeRequest ValidateMode(const std::vector<port::DisplayMode>& modes, ModeRequest request);

// Chooses a display from their names; returns its index or -1 (the first).
using DriverChooser = int (*)(const std::vector<std::u16string>& names);

class DxDisplay {
public:
    // 0 on success; otherwise an error code after the player was told.
    int OpenDisplay(int width, int height, int depth, bool fullScreen, DriverChooser chooser,
                    int refreshRate);
    // To full screen or back to the window; a failed switch to full screen ends in window
    // mode.
    void SwitchMode(bool fullScreen);
    // Fills the whole window picture with `color` (0xRRGGBB) and shows it.
    void ClearBackBuffer(uint32_t color);
    // Back to window mode and forget the display.
    void ReleaseDisplay();

    bool IsWindowed() const { return m_bWindowed; }
    bool PresentFlag() const { return m_bPresent; }
    void SetPresentFlag(bool present) { m_bPresent = present; }
    bool Inactive() const { return m_bInactive; }
    void SetInactive(bool inactive) { m_bInactive = inactive; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Depth() const { return m_nDepth; }
    int RefreshRate() const { return m_nRefresh; }
    int DisplayIndex() const { return m_nDisplay; }
    const std::vector<port::DisplayMode>& Modes() const { return m_modes; }

private:
    // 0 on success, else an error code after the message.
    int InitMode(bool fullScreen);

    std::vector<port::DisplayMode> m_modes;
    int m_nDisplay = 0;
    int m_nWidth = 0, m_nHeight = 0, m_nDepth = 0, m_nRefresh = 0;
    bool m_bWindowed = true;
    bool m_bInactive = false;
    bool m_bPresent = true;
    bool m_bOpen = false;
};

// Error code of a failed full-screen set-up.
inline constexpr int kDisplayErrorFullScreen = 1;

// 0x800 when the video and render back end work, 0 when they do not.
uint32_t GetDirectXVersion();

}  // namespace DxDraw

// port/display_modes.h — the displays and display modes the video back end reports, and
// the probe of the video and render back end (what the game once asked of DirectX).
#pragma once

#include <string>
#include <vector>

namespace port {

struct DisplayMode {
    int width;
    int height;
    int bitsPerPixel;
    int refreshRate;   // Hz; 0 when the back end does not know it
};

// The names of the displays, in the back end's order.
std::vector<std::string> DisplayNames();
// The modes of display `index` (0 the first).  Empty when there is no such display.
std::vector<DisplayMode> DisplayModes(int index);
// True when a window with a renderer can be shown: the video and render back end work.
bool VideoBackendWorks();

}  // namespace port

// The headless answers of port/display_modes.h: one virtual display whose modes are
// those of a common monitor, 800 × 600 among them at 16 and 32 bits.
#include <vector>

#include "port/display_modes.h"

namespace port::headless {

std::vector<std::string> DisplayNames() { return {"Headless display"}; }

std::vector<DisplayMode> DisplayModes(int index) {
    if (index != 0) return {};
    return {
        {1920, 1080, 32, 60}, {1280, 1024, 32, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60},
        {800, 600, 16, 60},   {640, 480, 32, 60},   {640, 480, 16, 60},
    };
}

}  // namespace port::headless

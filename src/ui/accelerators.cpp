/*
 * Maps a pressed key and its modifiers to one command; F10 is tested first and needs none.
 */
#include "ui/accelerators.h"

namespace ui {

MenuCommand TranslateAccelerator(const AcceleratorKeys& keys) {
    if (keys.f10) return kCmdF10;
    if (keys.enter && keys.alt) return kCmdToggleFullScreen;
    if (keys.z && keys.ctrl) return kCmdStepBack;
    return MenuCommand{};
}

}  // namespace ui

#include "game/interface_resources.h"

#include "dxdraw/dxsurface.h"

namespace game {
namespace {

DxDraw::DxSurface32* g_pSystemPicture = nullptr;
std::vector<std::u16string> g_fonts;

}  // namespace

DxDraw::DxSurface32* SystemPicture() { return g_pSystemPicture; }
const std::vector<std::u16string>& FontList() { return g_fonts; }

void SetSystemPicture(DxDraw::DxSurface32* picture) {
    if (g_pSystemPicture != nullptr) g_pSystemPicture->Release();
    g_pSystemPicture = picture;
}

void SetFontList(std::vector<std::u16string> fonts) { g_fonts = std::move(fonts); }

}  // namespace game

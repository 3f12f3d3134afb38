/*
 * Holds the system picture and a font list that is made on first request and kept until a lister
 * is set again.
 */
#include "game/interface_resources.h"

#include "dxdraw/dxsurface.h"

namespace game {
namespace {

DxDraw::DxSurface32* g_pSystemPicture = nullptr;
FontLister g_listFonts = nullptr;
std::vector<std::u16string> g_fonts;
bool g_fontsListed = false;

}  // namespace

DxDraw::DxSurface32* SystemPicture() { return g_pSystemPicture; }
const std::vector<std::u16string>& FontList() {
    // The flag, not emptiness, marks the list as made, so a lister that finds nothing still runs
    // once.
    if (!g_fontsListed && g_listFonts != nullptr) {
        g_fonts = g_listFonts();
        g_fontsListed = true;
    }
    return g_fonts;
}

void SetSystemPicture(DxDraw::DxSurface32* picture) {
    if (g_pSystemPicture != nullptr) g_pSystemPicture->Release();
    g_pSystemPicture = picture;
}

void SetFontList(FontLister listFonts) {
    g_listFonts = listFonts;
    g_fonts.clear();
    g_fontsListed = false;
}

}  // namespace game

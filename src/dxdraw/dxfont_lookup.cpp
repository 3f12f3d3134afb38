// dxdraw/dxfont_lookup.cpp — DxFont::SetFont by face name: the fonts service of the port
// maps the name ("ＭＳ 明朝", "ＭＳ ゴシック", any installed family) to a font file.
#include "dxdraw/dxfont.h"

#include "lib/assert.h"
#include "lib/diag.h"
#include "lib/text.h"

namespace DxDraw {

bool DxFont::SetFont(const std::u16string& face, int height) {
    const port::FontFile file = port::FindFont(face);
    if (file.path.empty()) {
        lib::DebugPrintf("DxFont: no font file for '%s'\n", lib::Utf16ToUtf8(face).c_str());
        TAMSEL_ASSERT(m_nBeginCount == 0, "dxdraw/dxdraw", 684);
        FreeFont();
        return false;
    }
    return SetFontFile(file, face, height);
}

}  // namespace DxDraw

// dxdraw/png_messages.cpp — the default handler of the PNG decoder's messages: a message
// box titled "libpng error" (error icon) or "libpng warning" (warning icon).
#include "dxdraw/decode.h"
#include "lib/message_box.h"

namespace DxDraw {

void ShowPngMessageBox(bool isError, const std::u16string& text) {
    lib::ShowMessageBox(isError ? u"libpng error" : u"libpng warning", text, port::MsgButtons::Ok,
                        isError ? port::MsgIcon::Error : port::MsgIcon::Warning);
}

}  // namespace DxDraw

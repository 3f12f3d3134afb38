/*
 * Draws one part of a composed picture onto the caller's surface, or names the absent file in a
 * message and returns normally, so the caller's composition continues.
 */
#include "game/missing_picture.h"

#include <string>

#include "dxdraw/blt.h"
#include "dxdraw/dxsurface.h"
#include "game/script_picture.h"
#include "lib/message_box.h"
#include "lib/ref.h"

namespace game {

void DrawPicturePart(IArchive* archive, std::u16string_view member, DxDraw::DxSurface* target, int x,
                     std::u16string_view label) {
    // A missing file comes back as null here; the Ref keeps a loaded surface alive through the Blt
    // below.
    lib::Ref<DxDraw::DxSurface32> picture(LoadScriptPicture(archive, member, /*mayBeMissing=*/true));
    if (picture == nullptr) {
        std::u16string text(label);
        text.append(u"画像ファイル ").append(member).append(u" がありません。");
        lib::ShowMessageBox(u"エラー", text, port::MsgButtons::Ok, port::MsgIcon::None);
        return;
    }
    const DxDraw::BLTPARAMS withAlpha{DxDraw::BLT_COPY | DxDraw::BLT_USEALPHA, 0, {}, 0, 0, nullptr};
    target->Blt(x, 0, picture.get(), nullptr, nullptr, &withAlpha);
}

}  // namespace game

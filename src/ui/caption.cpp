/*
 * Turns UTF-16 captions with mnemonic marks into UTF-8; PlainCaption trims its ending, then shares
 * ShownCaption's '&' handling.
 */
#include "ui/caption.h"

#include "lib/text.h"

namespace ui {

std::string ShownCaption(std::u16string_view caption) {
    std::u16string shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') shown += u'&', ++i;
            continue;
        }
        shown += caption[i];
    }
    return lib::Utf16ToUtf8(shown);
}

std::string PlainCaption(std::u16string_view caption) {
    constexpr std::u16string_view kOpen = u"(&";
    // "削除(&D)" has six characters; the last four match, leaving "削除". The letter itself is not
    // checked.
    if (caption.size() >= 4 && caption.substr(caption.size() - 4, 2) == kOpen && caption.back() == u')') {
        caption.remove_suffix(4);
    }
    return ShownCaption(caption);
}

}  // namespace ui

// port/sdl/message_box.cpp — message boxes through SDL_ShowMessageBox, with the button
// texts of the Japanese system the game was made for, left to right in the usual order.
// Enter picks the default button; Escape picks the cancelling one where the original's
// box had one (OK and OK/Cancel boxes), and a box closed by the window manager answers
// the same harmless choice.
#include <vector>

#include "port/sdl/sdl_backend.h"

namespace port::internal {
namespace {

struct ButtonText {
    MsgAnswer answer;
    const char* text;
};

std::vector<ButtonText> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return {{MsgAnswer::Ok, "OK"}};
    case MsgButtons::OkCancel: return {{MsgAnswer::Ok, "OK"}, {MsgAnswer::Cancel, "ｷｬﾝｾﾙ"}};
    case MsgButtons::YesNo: return {{MsgAnswer::Yes, "はい"}, {MsgAnswer::No, "いいえ"}};
    case MsgButtons::AbortRetryIgnore:
        return {{MsgAnswer::Abort, "中止"}, {MsgAnswer::Retry, "再試行"}, {MsgAnswer::Ignore, "無視"}};
    }
    return {{MsgAnswer::Ok, "OK"}};
}

// The answer of Escape and of a closed box.
MsgAnswer CancellingAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkCancel: return MsgAnswer::Cancel;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Ignore;
    }
    return MsgAnswer::Ok;
}

bool EscapeAllowed(MsgButtons buttons) { return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel; }

Uint32 IconFlag(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MsgIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MsgIcon::None:
    case MsgIcon::Information:
    case MsgIcon::Question: return SDL_MESSAGEBOX_INFORMATION;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

MsgAnswer SdlBackend::MessageBox(const std::u16string& title, const std::u16string& text,
                                 MsgButtons buttons, MsgIcon icon, int defaultIndex) {
    std::vector<ButtonText> choices = ButtonsOf(buttons);
    if (defaultIndex < 0 || defaultIndex >= static_cast<int>(choices.size())) defaultIndex = 0;
    MsgAnswer cancelling = CancellingAnswer(buttons);
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < choices.size(); ++i) {
        Uint32 flags = 0;
        if (static_cast<int>(i) == defaultIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (EscapeAllowed(buttons) && choices[i].answer == cancelling) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(i), choices[i].text});
    }
    std::string titleUtf8 = ToUtf8(title), textUtf8 = ToUtf8(text);
    SDL_MessageBoxData box{};
    box.flags = IconFlag(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = m_window;
    box.title = titleUtf8.c_str();
    box.message = textUtf8.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // No way to ask: the default button stands, and the reason is on record.
        Report("cannot show the message box \"%s\" (%s): %s", titleUtf8.c_str(), textUtf8.c_str(), SDL_GetError());
        return choices[defaultIndex].answer;
    }
    if (pressed < 0 || pressed >= static_cast<int>(choices.size())) return cancelling;
    return choices[pressed].answer;
}

}  // namespace port::internal

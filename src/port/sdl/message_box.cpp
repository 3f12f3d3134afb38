// port/sdl/message_box.cpp — message boxes, drawn in the game window or shown by
// SDL_ShowMessageBox, with the button texts of the Japanese system the game was made for, left to right in the usual order.
// Enter picks the default button; Escape picks the cancelling one where the original's
// box had one (OK and OK/Cancel boxes), and a box closed by the window manager answers
// the same harmless choice.
//
// While the game window is open, the box is drawn with Dear ImGui inside it (the Japanese
// face of the fonts service, the same buttons and keys), and SDL_ShowMessageBox serves
// only the boxes before the window opens (and any asked from inside an ImGui frame, which
// cannot run a frame of its own).  SDL's own X11 box cannot be relied on for the
// game's questions: it draws with X core fonts, so Japanese text comes out garbled or the
// box fails outright ("No message system available") where those fonts lack it; and it
// runs in a child process that a terminate signal cannot end.  A failed box answers its
// default button, which for the close question ("no") would leave the player no way to
// end the game.  The box in the window always comes up, and a terminate signal during it
// answers the box's cancelling choice and stays queued, so the game still ends.
#include <imgui.h>

#include <vector>

#include "port/imgui_host.h"
#include "port/sdl/sdl_backend.h"
#include "port/utf8.h"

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

// The box of AskInWindow, drawn by the ImGui frame: centred, sized to its text.
struct WindowBox {
    const std::string& title;
    const std::string& text;
    const std::vector<std::string>& buttons;
    int defaultIndex;
    int pressed = -1;
};

constexpr float kButtonWidth = 96.0f;

void DrawWindowBox(void* user) {
    WindowBox& box = *static_cast<WindowBox*>(user);
    imgui::DrawHookDisabled();   // the menu bar stays in view, inactive, as a modal box's owner
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowFocus();
    // "###" keeps the window's identity apart from its title, which may hold any text.
    std::string label = box.title + "###message box";
    ImGui::Begin(label.c_str(), nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushTextWrapPos(display.x * 0.7f);
    ImGui::TextUnformatted(box.text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        // The default button (Enter's) is framed, as the system frames its box's default.
        bool isDefault = static_cast<int>(i) == box.defaultIndex;
        if (isDefault) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
        if (ImGui::Button(box.buttons[i].c_str(), ImVec2(kButtonWidth, 0))) box.pressed = static_cast<int>(i);
        if (isDefault) ImGui::PopStyleVar();
    }
    ImGui::End();
}

bool IsEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

std::optional<int> SdlBackend::AskInWindow(const std::string& title, const std::string& text,
                                           const std::vector<std::string>& buttons, int defaultIndex,
                                           int escapeIndex, int terminateIndex) {
    if (!m_window || !imgui_host::Available() || imgui::InFrame()) return std::nullopt;
    WindowBox box{title, text, buttons, defaultIndex};
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            imgui::ProcessEvent(event);
            switch (event.type) {
            case SDL_QUIT:
                m_pending.push_back(Event{EventType::Terminate});
                return terminateIndex;
            case SDL_WINDOWEVENT:
                // The window's close box does nothing while the box is up, as the owner of
                // a modal box is disabled; activation and repaints still reach the game.
                if (event.window.event != SDL_WINDOWEVENT_CLOSE) QueueForGame(event);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                QueueForGame(event);
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat) break;  // a key held from before the box is no answer
                if (IsEnter(event.key.keysym.sym)) return defaultIndex;
                if (event.key.keysym.sym == SDLK_ESCAPE && escapeIndex >= 0) return escapeIndex;
                break;
            }
        }
        DrawGame();
        imgui::RenderFrameWith(DrawWindowBox, &box);
        SDL_RenderPresent(m_renderer);
        if (box.pressed >= 0) return box.pressed;
        WaitNextFrame();
    }
}

MsgAnswer SdlBackend::MessageBox(const std::u16string& title, const std::u16string& text,
                                 MsgButtons buttons, MsgIcon icon, int defaultIndex) {
    std::vector<ButtonText> choices = ButtonsOf(buttons);
    if (defaultIndex < 0 || defaultIndex >= static_cast<int>(choices.size())) defaultIndex = 0;
    MsgAnswer cancelling = CancellingAnswer(buttons);
    int cancelIndex = 0;
    std::vector<std::string> texts;
    for (size_t i = 0; i < choices.size(); ++i) {
        texts.push_back(choices[i].text);
        if (choices[i].answer == cancelling) cancelIndex = static_cast<int>(i);
    }
    std::string titleUtf8 = Utf16ToUtf8(title), textUtf8 = Utf16ToUtf8(text);
    if (auto answered = AskInWindow(titleUtf8, textUtf8, texts, defaultIndex,
                                    EscapeAllowed(buttons) ? cancelIndex : -1, cancelIndex))
        return choices[*answered].answer;

    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < choices.size(); ++i) {
        Uint32 flags = 0;
        if (static_cast<int>(i) == defaultIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (EscapeAllowed(buttons) && static_cast<int>(i) == cancelIndex) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(i), choices[i].text});
    }
    SDL_MessageBoxData box{};
    box.flags = IconFlag(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = titleUtf8.c_str();
    box.message = textUtf8.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // No window and no message system: the default button stands, and the box is on
        // record.  No question of the game is asked before its window is open.
        Report("cannot show the message box \"%s\" (%s): %s", titleUtf8.c_str(), textUtf8.c_str(), SDL_GetError());
        return choices[defaultIndex].answer;
    }
    if (pressed < 0 || pressed >= static_cast<int>(choices.size())) return cancelling;
    return choices[pressed].answer;
}

}  // namespace port::internal

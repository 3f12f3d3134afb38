/*
 * Gives dialog views their window, keys and text edits on top of ImGui, and keeps no state of its
 * own. The key helpers read the current window's focus or the last item, so a view calls them
 * between BeginDialogWindow and ImGui::End. For edits, CopyToEditBuffer fills the view's buffer
 * and LimitedInputText then trims what is typed through the LimitUnits callback.
 */
#include "ui/dialog_window.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "lib/text.h"
#include "port/imgui_host.h"

namespace ui {
namespace {

// Key repeat stays at ImGui's default, on, so a held key reports again.
bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); }

bool DialogHasKeys() {
    return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::GetIO().WantTextInput;
}

// The limit counts UTF-16 units but DeleteChars wants bytes, so the shortened text goes back to
// UTF-8 to find the cut. With a limit of 8, ten kana of 3 bytes each give keep = 24, and the last
// 6 bytes are deleted.
int LimitUnits(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
    const size_t maxUnits = *static_cast<const size_t*>(data->UserData);
    const std::u16string text = lib::Utf8ToUtf16(std::string_view(data->Buf, data->BufTextLen));
    if (text.size() <= maxUnits) return 0;
    const int keep = static_cast<int>(lib::Utf16ToUtf8(lib::CutUtf16(text, maxUnits)).size());
    data->DeleteChars(keep, data->BufTextLen - keep);
    return 0;
}

}  // namespace

float Scaled(float pixels) { return pixels * static_cast<float>(port::imgui_host::InterfaceScale()); }

bool LimitedInputText(const char* id, char* buffer, size_t size, size_t maxUnits) {
    // The address of the parameter is good enough, since ImGui runs the callback only within this
    // call.
    return ImGui::InputText(id, buffer, size, ImGuiInputTextFlags_CallbackEdit, &LimitUnits, &maxUnits);
}

// Needs a size of at least 1 for the NUL. Cutting two 3-byte characters to a size of 6 starts at
// length 5, steps back over continuation bytes to 3, and keeps one whole character.
void CopyToEditBuffer(const std::string& utf8, char* buffer, size_t size) {
    size_t length = std::min(utf8.size(), size - 1);
    while (length > 0 && length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer, utf8.data(), length);
    buffer[length] = '\0';
}

void BeginDialogWindow(const std::string& title, bool* closeBox, bool appearing) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Set on every frame, because the auto-sized window may change its size; the pivot of 0.5 puts
    // its middle on the centre.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (appearing) ImGui::SetNextWindowFocus();
    ImGui::Begin(title.c_str(), closeBox,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
}

bool DialogEnterPressed() {
    return DialogHasKeys() && (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter));
}

// Unlike Enter, Escape is reported even while a text edit wants the keyboard.
bool DialogEscapePressed() { return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && KeyPressed(ImGuiKey_Escape); }

// Judges the item submitted last, so call it straight after the slider.
const char* VerticalSliderKey() {
    if (!ImGui::IsItemFocused()) return "";
    if (KeyPressed(ImGuiKey_UpArrow)) return "lineup";
    if (KeyPressed(ImGuiKey_DownArrow)) return "linedown";
    if (KeyPressed(ImGuiKey_PageUp)) return "pageup";
    if (KeyPressed(ImGuiKey_PageDown)) return "pagedown";
    if (KeyPressed(ImGuiKey_Home)) return "top";
    if (KeyPressed(ImGuiKey_End)) return "bottom";
    return "";
}

const char* HorizontalSliderKey() {
    if (!ImGui::IsItemFocused()) return "";
    if (KeyPressed(ImGuiKey_LeftArrow)) return "lineleft";
    if (KeyPressed(ImGuiKey_RightArrow)) return "lineright";
    if (KeyPressed(ImGuiKey_PageUp)) return "pageleft";
    if (KeyPressed(ImGuiKey_PageDown)) return "pageright";
    if (KeyPressed(ImGuiKey_Home)) return "leftmost";
    if (KeyPressed(ImGuiKey_End)) return "rightmost";
    return "";
}

}  // namespace ui

#include "ui/dialog_window.h"

#include <imgui.h>

namespace ui {
namespace {

bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); }

bool DialogHasKeys() {
    return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::GetIO().WantTextInput;
}

}  // namespace

void BeginDialogWindow(const std::string& title, bool* closeBox, bool appearing) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (appearing) ImGui::SetNextWindowFocus();
    ImGui::Begin(title.c_str(), closeBox,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
}

bool DialogEnterPressed() {
    return DialogHasKeys() && (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter));
}

bool DialogEscapePressed() { return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && KeyPressed(ImGuiKey_Escape); }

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

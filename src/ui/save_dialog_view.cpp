// The save and load dialog's ImGui view (ui/save_dialog_view.h).  It keeps only what
// ImGui needs between frames (the edit's buffer, the preview texture, the focus it saw
// last); everything the dialog shows comes from the model's SaveDialogScreen.
#include <imgui.h>

#include <cstring>

#include "lib/text.h"
#include "port/imgui_host.h"
#include "ui/caption.h"
#include "ui/dialog_window.h"
#include "ui/save_dialog_view.h"

namespace ui {
namespace {

using Texts = SaveDialogTexts;

constexpr int kCommentChars = 32;   // the edit takes 32 characters
constexpr int kVisibleRows = 16;
// Columns of the list lines where the headings stand: the slot heading over the marker
// and number, the time heading after it (the heading is eight columns wide, the date
// starts at column 4), the comment heading over the comment.
constexpr int kTimeHeadingColumn = 9;
constexpr int kCommentColumn = 24;

// Keeps the edit at 32 characters (code points), as the edit control's limit does.
int LimitComment(ImGuiInputTextCallbackData* data) {
    int chars = 0;
    for (int i = 0; i < data->BufTextLen; ++i) {
        if ((static_cast<unsigned char>(data->Buf[i]) & 0xC0) == 0x80) continue;
        if (++chars > kCommentChars) {
            data->DeleteChars(i, data->BufTextLen - i);
            break;
        }
    }
    return 0;
}

// The font of the list, pushed for the lifetime of the object.
class ListFont {
public:
    ListFont() : m_pFont(static_cast<ImFont*>(port::imgui_host::FixedPitchFont())) {
        if (m_pFont != nullptr) ImGui::PushFont(m_pFont);
    }
    ~ListFont() {
        if (m_pFont != nullptr) ImGui::PopFont();
    }

private:
    ImFont* m_pFont;
};

}  // namespace

SaveDialogView::SaveDialogView(DialogModel& model, const SaveDialogScreen& screen)
    : m_model(model), m_screen(screen) {
    // The list's face is loaded on first use, which has to be outside the ImGui frame.
    port::imgui_host::FixedPitchFont();
}

SaveDialogView::~SaveDialogView() { port::imgui_host::DestroyTexture(m_pTexture); }

void SaveDialogView::Draw() {
    if (m_model.Closed()) return;
    const std::string title = ShownCaption(m_screen.loadMode ? Texts::kLoadCaption : Texts::kSaveCaption) + "###save";
    if (!ImGui::IsPopupOpen("###save")) ImGui::OpenPopup("###save");
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(title.c_str(), nullptr,
                                ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings)) {
        return;
    }
    m_bEditTookEnter = false;
    DrawList();
    ImGui::SameLine();
    ImGui::BeginGroup();
    DrawPreview();
    DrawCommentEdit();
    DrawButtons();
    ImGui::EndGroup();
    DrawDialogKeys();
    ImGui::EndPopup();
}

// As in any dialog, Enter presses the default button and Escape cancels, wherever the
// focus is (Enter in the comment edit is the edit's own, see DrawCommentEdit).
void SaveDialogView::DrawDialogKeys() {
    if (m_bEditTookEnter || ImGui::IsAnyItemActive() || !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) return;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) && m_screen.okEnabled) {
        Queue([this] { m_model.Press(PlainCaption(Texts::kOk)); });
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        Queue([this] { m_model.Press(PlainCaption(Texts::kCancel)); });
    }
}

void SaveDialogView::DrawList() {
    ListFont font;
    const float cell = ImGui::CalcTextSize(" ").x;
    ImGui::BeginGroup();
    // The lines start inside the list's border and padding; the headings line up with them.
    const float left = ImGui::GetCursorPosX() + ImGui::GetStyle().WindowPadding.x + 1;
    ImGui::SetCursorPosX(left);
    ImGui::TextUnformatted(ShownCaption(Texts::kSlotHeading).c_str());
    ImGui::SameLine(left + cell * kTimeHeadingColumn);
    ImGui::TextUnformatted(ShownCaption(Texts::kTimeHeading).c_str());
    ImGui::SameLine(left + cell * kCommentColumn);
    ImGui::TextUnformatted(ShownCaption(Texts::kCommentHeading).c_str());
    const float width = ImGui::CalcTextSize(std::string(kCommentColumn + 32, ' ').c_str()).x +
                        ImGui::GetStyle().ScrollbarSize + 2 * ImGui::GetStyle().WindowPadding.x;
    ImGui::BeginChild("##list", ImVec2(width, ImGui::GetTextLineHeightWithSpacing() * kVisibleRows), true);
    for (int row = 0; row < static_cast<int>(m_screen.lines.size()); ++row) {
        ImGui::PushID(row);
        const bool selected = row == m_screen.selected;
        const ImVec2 at = ImGui::GetCursorPos();
        // The line is drawn as plain text: a comment may hold "##", which a label would hide.
        if (ImGui::Selectable("##row", selected, ImGuiSelectableFlags_AllowDoubleClick)) {
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
                Queue([this] { m_model.Press(Texts::kDoubleClick); });
            } else if (!selected) {
                Queue([this, row] { m_model.Select(row); });
            }
        }
        if (selected && m_bFocusList) {
            ImGui::SetScrollHereY();
            m_bFocusList = false;
        }
        ImGui::SetCursorPos(at);
        ImGui::TextUnformatted(m_screen.lines[row].c_str());
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::EndGroup();
}

void SaveDialogView::DrawPreview() {
    const ImVec2 size(Scaled(SaveDialogScreen::kPreviewWidth), Scaled(SaveDialogScreen::kPreviewHeight));
    if (m_pTexture == nullptr) m_pTexture = port::imgui_host::CreateTexture(SaveDialogScreen::kPreviewWidth,
                                                                          SaveDialogScreen::kPreviewHeight);
    if (m_nShownPreview != m_screen.previewRevision) {
        port::imgui_host::UpdateTexture(m_pTexture, m_screen.preview.data(),
                                        SaveDialogScreen::kPreviewWidth * 4);
        m_nShownPreview = m_screen.previewRevision;
    }
    if (m_pTexture != nullptr) {
        ImGui::Image(m_pTexture, size);
    } else {
        ImGui::Dummy(size);
    }
}

void SaveDialogView::DrawCommentEdit() {
    // The model's text replaces the edit's whenever the model changed it: a new selection
    // (whose click has taken the focus from the edit) or the echo of the edit's own text.
    if (m_nShownComment != m_screen.commentRevision) {
        std::strncpy(m_comment, m_screen.comment.c_str(), sizeof m_comment - 1);
        m_nShownComment = m_screen.commentRevision;
    }
    ImGui::TextUnformatted(ShownCaption(Texts::kCommentLabel).c_str());
    ImGui::SetNextItemWidth(Scaled(SaveDialogScreen::kPreviewWidth + 40));
    const bool enter = ImGui::InputText("##comment", m_comment, sizeof m_comment,
                                        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackEdit,
                                        LimitComment);
    const bool active = ImGui::IsItemActive();
    if (m_screen.comment != m_comment) {
        Queue([this, text = std::string(m_comment)] { m_model.Set(Texts::kCommentControl, text); });
    }
    if (enter) {
        // Enter presses the default button with the focus still on the edit.
        if (!m_bCommentActive) Queue([this] { m_model.Set(Texts::kFocusControl, Texts::kFocusComment); });
        Queue([this] { m_model.Press(PlainCaption(Texts::kOk)); });
        m_bCommentActive = false;
        m_bFocusList = true;
        m_bEditTookEnter = true;
        return;
    }
    if (active != m_bCommentActive) {
        Queue([this, active] { m_model.Set(Texts::kFocusControl, active ? Texts::kFocusComment : Texts::kFocusList); });
        m_bCommentActive = active;
    }
}

void SaveDialogView::DrawButtons() {
    auto button = [this](std::u16string_view caption, bool enabled) {
        ImGui::BeginDisabled(!enabled);
        if (ImGui::Button(ShownCaption(caption).c_str())) Queue([this, caption] { m_model.Press(PlainCaption(caption)); });
        ImGui::EndDisabled();
    };
    button(Texts::kDelete, m_screen.deleteEnabled);
    if (m_screen.loadMode) {
        ImGui::SameLine();
        button(Texts::kFixComment, m_screen.fixEnabled);
    }
    ImGui::Spacing();
    ImGui::BeginDisabled(!m_screen.okEnabled);
    // In save mode the default button reads "セーブ"; it is the same OK.
    const std::string ok = ShownCaption(m_screen.loadMode ? Texts::kOk : Texts::kSaveOk);
    if (ImGui::Button(ok.c_str())) Queue([this] { m_model.Press(PlainCaption(Texts::kOk)); });
    ImGui::EndDisabled();
    ImGui::SameLine();
    button(Texts::kCancel, true);
}

}  // namespace ui

/*
 * Lets a developer look at and change script variables, see the stage's state and request a jump
 * to a label. DebugWindowModel holds the edits and carries out the buttons, while the view shows
 * the model's screen data. Line number and stage state are read once, when the model is made. A
 * jump is only noted in the script group and the window closed; TakeDebugJump carries it out
 * later. The list buttons likewise leave a request, which the callback in ShowDebugWindow turns
 * into a nested modal list.
 */
#include "game/debug_window.h"

#include <charconv>
#include <optional>

#include "game/script_state_app.h"
#include "game/stage_state.h"
#include "lib/errors.h"
#include "lib/message_box.h"
#include "lib/text.h"
#include "script/variables.h"
#include "ui/caption.h"
#include "ui/dialog_stack.h"

namespace game {
namespace {

using T = ui::DebugWindowTexts;

constexpr char16_t kErrorCaption[] = u"エラー";
constexpr char16_t kNoName[] = u"変数名を入力してください";
constexpr char16_t kNoValue[] = u"数値を入力してください";
constexpr char16_t kNoVariable[] = u"変数がありません";
constexpr char16_t kInsertQuestion[] = u"変数がありません。新たに現在の数値で追加しますか？";
constexpr char16_t kChanged[] = u"変更しました";
constexpr char16_t kChangedCaption[] = u"変数";
constexpr char16_t kNoLabel[] = u"ラベル名を入力してください";
constexpr char16_t kLabelMissing[] = u"指定したラベルがありません";
constexpr char16_t kNone[] = u"-----";
constexpr char16_t kLoopSuffix[] = u" (Loop)";
constexpr size_t kNameColumn = 8;

// Returns nothing, so the button handlers can report and leave in one statement, return
// ShowBox(…).
void ShowBox(const char16_t* text, const char16_t* caption = kErrorCaption) {
    lib::ShowMessageBox(caption, text, port::MsgButtons::Ok, port::MsgIcon::None);
}

// The number of the value edit: an optional sign and decimal digits that make an int32
// (blanks around it allowed).  Anything else is no number.
std::optional<int32_t> ReadInt32(std::u16string_view text) {
    const std::string ascii = lib::Utf16ToUtf8(text);
    size_t begin = ascii.find_first_not_of(" \t");
    size_t end = ascii.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    // from_chars takes a minus sign but no plus, so a plus is stepped over here. For " +12 " begin
    // moves from 1 to 2, end is 3, and the digits "12" are read.
    if (ascii[begin] == '+') ++begin;
    int32_t value = 0;
    const char* last = ascii.data() + end + 1;
    auto [stop, error] = std::from_chars(ascii.data() + begin, last, value);
    // Both tests are needed: 2147483648 sets the error for being out of range, while "12a" reads
    // 12 without an error but stops short of the end.
    if (error != std::errc() || stop != last) return std::nullopt;
    return value;
}

std::u16string NameOr(int record, bool shown) { return shown ? StageRecordName(record) : std::u16string(kNone); }

// A loop record of another kind than kLoopLooping counts as silent and gives the dashes.
std::u16string LoopText(int record) {
    if (StageRecord(record).kind != kLoopLooping) return kNone;
    return StageRecordName(record) + kLoopSuffix;
}

}  // namespace

std::u16string VariableListLine(std::u16string_view name, int32_t value) {
    std::u16string line;
    // Pads short names on the left so that the colons line up: "hp" gets six blanks in front. The
    // test also keeps the unsigned subtraction from wrapping for names longer than eight units,
    // which are written in full.
    if (name.size() < kNameColumn) line.assign(kNameColumn - name.size(), u' ');
    line.append(name).append(u" : ").append(lib::Utf8ToUtf16(std::to_string(value)));
    return line;
}

std::array<std::u16string, 6> StageStateTexts() {
    const uint8_t background = StageRecord(kStageBackground).kind;
    // One background record feeds the first two texts, and its kind decides which of them carries
    // the name. A layered picture gives its name and dashes, a character background dashes and its
    // name, a black one "Black" and dashes.
    std::u16string grp = background == kBackgroundBlack   ? u"Black"
                         : background == kBackgroundWhite ? u"White"
                                                          : NameOr(kStageBackground, background == kBackgroundLayered);
    return {grp,
            NameOr(kStageBackground, background == kBackgroundCharacter),
            NameOr(kStageOverlay, StageRecord(kStageOverlay).kind != 0),
            NameOr(kStageMusic, StageRecord(kStageMusic).kind != 0),
            LoopText(kStageLoop1),
            LoopText(kStageLoop2)};
}

ListDialogModel::ListDialogModel(std::u16string_view caption, const std::vector<std::u16string>& lines)
    : m_lines(lines) {
    m_screen.caption = lib::Utf16ToUtf8(caption);
    for (const std::u16string& line : m_lines) m_screen.lines.push_back(lib::Utf16ToUtf8(line));
}

ui::DialogInput ListDialogModel::OnSelect(int row) {
    // A row outside the list, or any row of an empty list, is refused and the earlier selection
    // stays.
    if (row < 0 || row >= static_cast<int>(m_lines.size())) return ui::DialogInput::BadValue;
    m_screen.selected = row;
    return ui::DialogInput::Done;
}

ui::DialogInput ListDialogModel::OnPress(std::string_view caption) {
    // The result is 1 for OK and 2 for Cancel; ShowList below ignores it, as its lists are only
    // for reading.
    if (caption == ui::PlainCaption(ui::ListDialogTexts::kOk)) {
        Close(1);
    } else if (caption == ui::PlainCaption(ui::ListDialogTexts::kCancel)) {
        Close(2);
    } else {
        return ui::DialogInput::NoSuchControl;
    }
    return ui::DialogInput::Done;
}

DebugWindowModel::DebugWindowModel(ScriptStateGroup_App& group) : m_group(group) {
    const int line = group.CurrentNode != nullptr ? group.CurrentNode->m_nLine : 0;
    m_screen.line = std::to_string(line - 1);
    const std::array<std::u16string, 6> stage = StageStateTexts();
    for (int i = 0; i < 6; ++i) m_screen.stage[i] = lib::Utf16ToUtf8(stage[i]);
}

void DebugWindowModel::SetEdit(int edit, std::u16string text) {
    // The text is cut first and the screen copy made from the cut text, so what is shown is what
    // the buttons work on. The revision rises with every call, even when the text stays the same.
    m_edits[edit] = lib::CutUtf16(text, T::kEditLimit);
    m_screen.edits[edit] = lib::Utf16ToUtf8(m_edits[edit]);
    ++m_screen.revision;
}

DebugWindowModel::List DebugWindowModel::TakeListRequest() {
    // Reading the request also clears it; otherwise the same list would open again at the next
    // call.
    List request = m_listRequest;
    m_listRequest = List::None;
    return request;
}

std::vector<std::u16string> DebugWindowModel::VariableLines() {
    std::vector<std::u16string> lines;
    // Built anew for each request, so a variable just added by ChangeVariable is in the next list.
    for (const auto& [key, record] : TextScript::VariableStore()) lines.push_back(VariableListLine(record->Name(), record->m_nValue));
    return lines;
}

std::vector<std::u16string> DebugWindowModel::SceneLines() const { return m_group.SceneList; }

void DebugWindowModel::ShowVariable() {
    if (m_edits[0].empty()) return ShowBox(kNoName);
    const TextScript::VariableRecord* record = TextScript::VariableStore().Find(m_edits[0]);
    if (record == nullptr) return ShowBox(kNoVariable);
    SetEdit(1, lib::Utf8ToUtf16(std::to_string(record->m_nValue)));
}

// A value that is no int32 changes nothing (rather than storing whatever number the
// start of the text makes), and is told before the question of a new variable.
void DebugWindowModel::ChangeVariable() {
    if (m_edits[0].empty()) return ShowBox(kNoName);
    if (m_edits[1].empty()) return ShowBox(kNoValue);
    const std::optional<int32_t> value = ReadInt32(m_edits[1]);
    if (!value) return ShowBox(kNoValue);
    TextScript::VariableTable& variables = TextScript::VariableStore();
    TextScript::VariableRecord* record = variables.Find(m_edits[0]);
    if (record == nullptr) {
        port::MsgAnswer answer = lib::ShowMessageBox(kErrorCaption, kInsertQuestion, port::MsgButtons::YesNo,
                                                     port::MsgIcon::Question);
        // Any answer but Yes leaves the variable table untouched.
        if (answer != port::MsgAnswer::Yes) return;
        // Inserted as 0 only to get a record; the store below then sets the value for new and
        // existing variables alike.
        record = variables.Insert(m_edits[0], 0);
    }
    record->m_nValue = *value;
    ShowBox(kChanged, kChangedCaption);
}

// A label that exists without a page break in front of it cannot be jumped to either.
void DebugWindowModel::Jump() {
    if (m_edits[2].empty()) return ShowBox(kNoLabel);
    bool found = false;
    try {
        // A trial lookup, whose node is not kept. It is made now so that a mistyped label is told
        // in the window and not when the script tries to jump.
        found = m_group.FindLabel(m_edits[2]) != nullptr;
    } catch (const ScriptError2&) {
        found = false;
    }
    if (!found) return ShowBox(kLabelMissing);
    m_group.DebugJumpLabel = lib::CutUtf16(m_edits[2], ScriptStateGroup_App::kDebugJumpLabelLength);
    // The flag alone does not cause a jump: DebugJumpPending also asks for a debug level other
    // than 0.
    m_group.DebugJumpPending = 1;
    Close(kJumped);
}

ui::DialogInput DebugWindowModel::OnSet(std::string_view name, std::string_view utf8Value) {
    // The position in kEditControls is the edit's index: 0 the variable name, 1 its value, 2 the
    // label.
    for (int i = 0; i < 3; ++i) {
        if (name != T::kEditControls[i]) continue;
        SetEdit(i, lib::Utf8ToUtf16(utf8Value));
        return ui::DialogInput::Done;
    }
    return ui::DialogInput::NoSuchControl;
}

ui::DialogInput DebugWindowModel::OnPress(std::string_view caption) {
    if (caption == ui::PlainCaption(T::kShow)) {
        ShowVariable();
    } else if (caption == ui::PlainCaption(T::kChange)) {
        ChangeVariable();
    } else if (caption == ui::PlainCaption(T::kJump)) {
        Jump();
    } else if (caption == ui::PlainCaption(T::kVariableList)) {
        // Only noted here, since the list is a modal dialog of its own and is opened from the
        // callback of ShowDebugWindow. A later press before the request is taken replaces it.
        m_listRequest = List::Variables;
    } else if (caption == ui::PlainCaption(T::kSceneList)) {
        m_listRequest = List::Scenes;
    } else if (caption == ui::PlainCaption(T::kClose)) {
        Close(kClosed);
    } else {
        // An unknown caption is reported back and changes nothing.
        return ui::DialogInput::NoSuchControl;
    }
    return ui::DialogInput::Done;
}

namespace {

void ShowList(std::u16string_view caption, const std::vector<std::u16string>& lines) {
    // The model is declared before the view built on it, so it is destroyed after it.
    ListDialogModel model(caption, lines);
    ui::ActionQueue actions;
    ui::ListDialogView view(model, model.Screen(), actions);
    ui::RunModal(model, view, actions);
}

}  // namespace

int ShowDebugWindow() {
    ScriptStateGroup_App* group = CurrentScriptGroup();
    // With no script group there is nothing to inspect, and the caller gets the same result as
    // from a window closed without a jump.
    if (group == nullptr) return DebugWindowModel::kClosed;
    DebugWindowModel model(*group);
    ui::ActionQueue actions;
    ui::DebugWindowView view(model, model.Screen(), actions);
    // The callback captures the model by reference, which holds because RunModal returns its
    // result before the locals go.
    return ui::RunModal(model, view, actions, [&] {
        switch (model.TakeListRequest()) {
            case DebugWindowModel::List::Variables:
                ShowList(ListDialogModel::kVariablesCaption, DebugWindowModel::VariableLines());
                break;
            case DebugWindowModel::List::Scenes: ShowList(ListDialogModel::kScenesCaption, model.SceneLines()); break;
            case DebugWindowModel::List::None: break;
        }
    });
}

}  // namespace game

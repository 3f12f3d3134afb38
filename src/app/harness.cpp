#include "app/harness.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/input.h"
#include "dxdraw/screen_surface.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/message_box.h"
#include "lib/text.h"
#include "lib/trace.h"
#include "ui/dialog_stack.h"
#include "ui/menu_model.h"

namespace app {
namespace {

// Line the quit at the end of an input script names in the trace of reports.
constexpr int kQuitLineScriptEnd = 0;

void SetRaw(int rawKey, bool down) {
    if (rawKey >= kRawLeftButton) {
        port::headless::SetButton(rawKey - kRawLeftButton, down);
    } else {
        port::headless::SetKey(rawKey, down);
    }
}

// The character the window receives when the key goes down, as with the SDL backend:
// Enter types a carriage return and Esc an escape; the other keys of the script type
// nothing.
char16_t TypedControl(int rawKey) {
    switch (rawKey) {
        case dik::kReturn:
        case dik::kNumpadEnter: return u'\r';
        case dik::kEscape: return u'\x1B';
        default: return 0;
    }
}

// Control characters come with the key that typed them, which the recording holds.
bool IsControlCharacter(char16_t ch) { return ch < 0x20 || ch == 0x7F; }

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] Input-script runner

InputScriptRunner::InputScriptRunner(std::string fileName, std::vector<InputCommand> commands)
    : m_fileName(std::move(fileName)), m_commands(std::move(commands)) {}

void InputScriptRunner::Stop(const InputCommand& command, ExitCode exitCode, const std::string& message) {
    throw HarnessExit{exitCode, m_fileName + ":" + std::to_string(command.line) + ": " + message};
}

void InputScriptRunner::SetRawKey(int rawKey, bool down) {
    SetRaw(rawKey, down);
    if (char16_t ch = down ? TypedControl(rawKey) : 0) {
        port::Event event{port::EventType::Char};
        event.ch = ch;
        port::headless::PushEvent(event);
    }
    m_nInputFrame = port::FrameCount();
}

void InputScriptRunner::BeforeFrame() {
    while (m_nNext < m_commands.size()) {
        const InputCommand& command = m_commands[m_nNext];
        if (!m_bStarted) {
            m_bStarted = true;
            m_nProgress = 0;
            m_nWaitStart = port::Milliseconds();
            // Converted once: a long text types one character a frame.
            if (command.kind == InputCommandKind::Type) m_typing = lib::Utf8ToUtf16(command.text);
        }
        if (!Apply(command)) return;
        ++m_nNext;
        m_bStarted = false;
    }
    // The frame after the last command still runs, so that its input takes effect.
    if (!m_bEndReached) {
        m_bEndReached = true;
        return;
    }
    ThrowQuit(kQuitLineScriptEnd);
}

bool InputScriptRunner::RunFrames(const InputCommand& command) {
    if (m_nProgress >= command.a) return true;
    ++m_nProgress;
    return false;
}

bool InputScriptRunner::RunSync(const InputCommand& command) {
    if (lib::WaitingForPlayer() && port::FrameCount() != m_nInputFrame) return true;
    if (m_nProgress >= command.a) {
        Stop(command, kExitNoWait, "the game did not wait for the player within " +
                             std::to_string(command.a) + " frames");
    }
    ++m_nProgress;
    return false;
}

bool InputScriptRunner::RunWait(const InputCommand& command) {
    return lib::MillisecondsElapsed(m_nWaitStart, port::Milliseconds(),
                                    static_cast<uint32_t>(command.a));
}

// click, rclick and tap: down for one frame, up for the next.
bool InputScriptRunner::RunTwoPhase(const InputCommand& command) {
    int rawKey = command.kind == InputCommandKind::Click    ? kRawLeftButton
                 : command.kind == InputCommandKind::RClick ? kRawRightButton
                                                            : command.a;
    switch (m_nProgress++) {
        case 0:
            if (command.hasPosition) port::headless::SetCursor(command.a, command.b);
            SetRawKey(rawKey, true);
            return false;
        case 1:
            SetRawKey(rawKey, false);
            return false;
        default:
            return true;
    }
}

// The action goes to the model of the innermost open dialog, as its view would send it.
void InputScriptRunner::RunDialog(const InputCommand& command) {
    ui::DialogModel* dialog = ui::TopDialog();
    if (dialog == nullptr) Stop(command, kExitUsage, "dialog: no dialog is open");
    ui::DialogInput outcome = ui::DialogInput::Done;
    std::string what;
    switch (command.dialog) {
        case DialogCommand::Select:
            outcome = dialog->Select(command.a);
            what = "row " + std::to_string(command.a);
            break;
        case DialogCommand::Set:
            outcome = dialog->Set(command.text, command.value);
            what = "control '" + command.text + "'";
            break;
        case DialogCommand::Press:
            outcome = dialog->Press(command.text);
            what = "button '" + command.text + "'";
            break;
    }
    const std::string name = std::string("the dialog \"") + dialog->Name() + "\"";
    if (outcome == ui::DialogInput::NoSuchControl) Stop(command, kExitUsage, "dialog: " + name + " has no " + what);
    if (outcome == ui::DialogInput::BadValue) {
        Stop(command, kExitUsage, "dialog: " + name + " cannot take " +
                                      (command.dialog == DialogCommand::Set ? "'" + command.value + "' for " : "") + what);
    }
}

// One character per frame, so that the game reads every one of them.
bool InputScriptRunner::RunType() {
    if (m_nProgress >= static_cast<int>(m_typing.size())) return true;
    port::Event event{port::EventType::Char};
    event.ch = m_typing[m_nProgress++];
    port::headless::PushEvent(event);
    m_nInputFrame = port::FrameCount();
    return false;
}

namespace {

// The `menus` trace: which items of the window's menu are grey now, and whether a dialog
// is open (then the menu sends nothing at all), so that a test can read the states the
// player sees at any point of a run.
void TraceMenuItems(const std::vector<ui::MenuItem>& items, std::string& greyed, std::string& enabled) {
    for (const ui::MenuItem& item : items) {
        TraceMenuItems(item.children, greyed, enabled);
        if (item.id == 0) continue;
        std::string& list = item.grayed ? greyed : enabled;
        list += (list.empty() ? "" : ",") + std::to_string(item.id);
    }
}

void TraceMenuState() {
    std::string greyed, enabled;
    TraceMenuItems(ui::Menu().Description(), greyed, enabled);
    lib::TraceEvent("menus").Str("greyed", greyed).Str("enabled", enabled).Bool("dialog", ui::TopDialog() != nullptr);
}

}  // namespace

bool InputScriptRunner::Apply(const InputCommand& command) {
    switch (command.kind) {
        case InputCommandKind::Sync: return RunSync(command);
        case InputCommandKind::Wait: return RunWait(command);
        case InputCommandKind::Frames: return RunFrames(command);
        case InputCommandKind::Click:
        case InputCommandKind::RClick:
        case InputCommandKind::Tap: return RunTwoPhase(command);
        case InputCommandKind::Type: return RunType();
        case InputCommandKind::Move:
            port::headless::SetCursor(command.a, command.b);
            m_nInputFrame = port::FrameCount();
            return true;
        case InputCommandKind::Press: SetRawKey(command.a, true); return true;
        case InputCommandKind::Release: SetRawKey(command.a, false); return true;
        case InputCommandKind::Wheel:
            port::headless::AddWheel(command.a);
            m_nInputFrame = port::FrameCount();
            return true;
        case InputCommandKind::Menu:
            Frame().PostCommand(command.a);
            m_nInputFrame = port::FrameCount();
            return true;
        case InputCommandKind::Menus: TraceMenuState(); return true;
        case InputCommandKind::Answer: port::headless::QueueAnswer(command.answer); return true;
        case InputCommandKind::Dialog:
            RunDialog(command);
            m_nInputFrame = port::FrameCount();
            return true;
        case InputCommandKind::Shot:
            if (!SaveScreenshot(command.text)) Stop(command, kExitUsage, "cannot write the screenshot " + command.text);
            return true;
        case InputCommandKind::Close:
            port::headless::PushEvent(port::Event{port::EventType::CloseRequest});
            m_nInputFrame = port::FrameCount();
            return true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Session recorder

SessionRecorder::~SessionRecorder() {
    if (m_pFile != nullptr) std::fflush(m_pFile);
}

void SessionRecorder::OnRawInput(const port::RawInput& raw) {
    if (!m_bHaveLast) {
        m_last = port::RawInput{};
        m_last.cursorX = -1;
        m_last.cursorY = -1;
        m_bHaveLast = true;
    }
    if (raw.cursorX != m_last.cursorX || raw.cursorY != m_last.cursorY) {
        m_actions.push_back("move " + std::to_string(raw.cursorX) + " " + std::to_string(raw.cursorY));
    }
    for (int key = 0; key < kRawKeyCount; ++key) {
        bool before = key < 256 ? (m_last.keys[key] & 0x80) != 0 : (m_last.buttons[key - 256] & 0x80) != 0;
        bool now = key < 256 ? (raw.keys[key] & 0x80) != 0 : (raw.buttons[key - 256] & 0x80) != 0;
        const char* name = InputKeyName(key);
        if (before == now || name == nullptr) continue;
        m_actions.push_back(std::string(now ? "press " : "release ") + name);
    }
    if (raw.wheel != 0) m_actions.push_back("wheel " + std::to_string(raw.wheel));
    m_last = raw;
}

void SessionRecorder::OnEvent(const port::Event& event) {
    if (event.type == port::EventType::CloseRequest) m_actions.push_back("close");
    if (event.type == port::EventType::Char && !IsControlCharacter(event.ch)) m_typed += event.ch;
}

void SessionRecorder::OnCommand(int id) { m_actions.push_back("menu " + std::to_string(id)); }

void SessionRecorder::OnDialogAction(const std::string& action) { m_actions.push_back("dialog " + action); }

void SessionRecorder::OnAnswer(port::MsgAnswer answer) {
    m_answers.push_back(std::string("answer ") + lib::MsgAnswerName(answer));
}

// Typed characters and the close request are delivered during the frame's pump, before
// its devices are read, so in the replay they belong to the same frame as the keys.
void SessionRecorder::EndFrame(bool waitedForPlayer) {
    ++m_nFrame;
    if (!m_typed.empty()) {
        m_actions.push_back("type " + lib::Utf16ToUtf8(m_typed));
        m_typed.clear();
    }
    if (m_actions.empty() && m_answers.empty()) return;
    if (waitedForPlayer) {
        std::fputs("sync\n", m_pFile);
    } else {
        // The replay's `frames N` counts the frame that got the previous input as its
        // first; before the first input, frames 1 .. n-1 pass.
        uint64_t between = m_nLastInputFrame == 0 ? m_nFrame - 1 : m_nFrame - m_nLastInputFrame;
        if (between > 0) std::fprintf(m_pFile, "frames %llu\n", static_cast<unsigned long long>(between));
    }
    for (const std::string& line : m_answers) std::fprintf(m_pFile, "%s\n", line.c_str());
    for (const std::string& line : m_actions) std::fprintf(m_pFile, "%s\n", line.c_str());
    std::fflush(m_pFile);
    m_answers.clear();
    m_actions.clear();
    m_nLastInputFrame = m_nFrame;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Harness

// The frame that ended the run (a confirmed close, F12) never reached AfterFrame; its
// inputs are written now.
Harness::~Harness() {
    if (m_pRecorder) {
        lib::SetMessageBoxListener(nullptr, nullptr);
        ui::SetDialogActionListener(nullptr, nullptr);
        m_pRecorder->EndFrame(m_bWaitedThisFrame);
    }
    m_pRecorder.reset();
    if (m_pRecordFile != nullptr) std::fclose(m_pRecordFile);
}

bool Harness::LoadInputScript(const std::string& path) {
    // A folder opens as a stream and reads as empty: it would pass for a script of no
    // commands.
    std::error_code status;
    if (std::filesystem::is_directory(path, status)) {
        std::fprintf(stderr, "%s: is a directory\n", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open the input script: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        std::fprintf(stderr, "%s: cannot read the input script\n", path.c_str());
        return false;
    }
    std::optional<InputScriptError> error;
    std::vector<InputCommand> commands = ParseInputScript(text.str(), error);
    if (error) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error->line, error->message.c_str());
        return false;
    }
    m_pRunner = std::make_unique<InputScriptRunner>(path, std::move(commands));
    return true;
}

bool Harness::StartRecording(const std::string& path) {
    m_pRecordFile = std::fopen(path.c_str(), "wb");
    if (m_pRecordFile == nullptr) return false;
    std::fputs("# recorded by tamsel --record; replay with tamsel --headless --input FILE\n", m_pRecordFile);
    m_pRecorder = std::make_unique<SessionRecorder>(m_pRecordFile);
    lib::SetMessageBoxListener(
        [](void* user, port::MsgAnswer answer) { static_cast<SessionRecorder*>(user)->OnAnswer(answer); },
        m_pRecorder.get());
    ui::SetDialogActionListener(
        [](void* user, const std::string& action) { static_cast<SessionRecorder*>(user)->OnDialogAction(action); },
        m_pRecorder.get());
    return true;
}

void Harness::BeforeFrame() {
    m_bWaitedThisFrame = lib::WaitingForPlayer();
    if (m_bEndWhenWaiting && m_bWaitedThisFrame)
        throw HarnessExit{kExitNoWait, "the game waits for the player and nothing gives it input (no --input script)"};
    if (m_pRunner) m_pRunner->BeforeFrame();
}

void Harness::OnRawInput(const port::RawInput& raw) {
    if (m_pRecorder) m_pRecorder->OnRawInput(raw);
}

void Harness::OnEvent(const port::Event& event) {
    if (m_pRecorder) m_pRecorder->OnEvent(event);
}

void Harness::OnCommand(int id) {
    if (m_pRecorder) m_pRecorder->OnCommand(id);
}

void Harness::AfterFrame() {
    if (m_pRecorder) m_pRecorder->EndFrame(m_bWaitedThisFrame);
    if (m_nMaxFrames != 0 && port::FrameCount() >= m_nMaxFrames) {
        throw HarnessExit{kExitFrameLimit, "stopped after " + std::to_string(m_nMaxFrames) + " frames"};
    }
}

bool SaveScreenshot(const std::string& path) {
    DxDraw::DxScreenSurface32* screen = Frame().Screen();
    return screen != nullptr && screen->BackBuffer() != nullptr &&
           DxDraw::WriteSurfacePng(*screen->BackBuffer(), path);
}

}  // namespace app

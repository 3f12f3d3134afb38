// app/harness.h — the test harness around the frame step: the input-script runner of the
// headless backend, the session recorder of the SDL backend, and the frame limit.
//
// The runner carries out the script between frames: at the start of each frame step it
// applies the commands that take no time (press, move, answer …) until it meets one that
// lets frames pass (sync, wait, frames, and the two frames of click, rclick and tap).
// `frames N` runs the next N frames, the one about to run included; `sync` runs frames
// until one in which the game waits for the player, and never counts the frame that
// already received the script's last input.  One frame after the last command the game
// ends as by the quit request.  Pressing Enter or Esc also types its control character,
// as the key does in the window.
//
// The recorder writes the session's input as a script the runner replays: for each frame
// with input, a `sync` when the game waited for the player in that frame and `frames N`
// (the frames since the previous input) otherwise, then the inputs of the frame, the
// player's actions in dialogs among them (as `dialog` commands).  Typed
// control characters are left out: they come back with the key that typed them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/exit_codes.h"
#include "app/frame.h"
#include "app/input_script.h"

namespace app {

class InputScriptRunner {
public:
    InputScriptRunner(std::string fileName, std::vector<InputCommand> commands);
    // Applies commands until one lets a frame pass.  May throw HarnessExit and the quit
    // request (end of the script).
    void BeforeFrame();
    bool Finished() const { return m_nNext >= m_commands.size(); }

private:
    // True when the command is done and the next one may follow in the same frame.
    bool Apply(const InputCommand& command);
    bool RunFrames(const InputCommand& command);
    bool RunSync(const InputCommand& command);
    bool RunWait(const InputCommand& command);
    bool RunTwoPhase(const InputCommand& command);
    bool RunType();
    void RunDialog(const InputCommand& command);
    void SetRawKey(int rawKey, bool down);
    [[noreturn]] void Stop(const InputCommand& command, ExitCode exitCode, const std::string& message);

    std::string m_fileName;
    std::vector<InputCommand> m_commands;
    size_t m_nNext = 0;              // the command being carried out
    bool m_bStarted = false;         // the current command has begun
    bool m_bEndReached = false;      // every command was carried out
    int m_nProgress = 0;             // frames run / phase / characters typed
    uint32_t m_nWaitStart = 0;       // clock at the start of `wait`
    uint64_t m_nInputFrame = UINT64_MAX;   // frame that received the last input
    std::u16string m_typing;         // the text of the `type` being carried out
};

class SessionRecorder {
public:
    explicit SessionRecorder(std::FILE* file) : m_pFile(file) {}
    ~SessionRecorder();

    void OnRawInput(const port::RawInput& raw);
    void OnEvent(const port::Event& event);
    void OnCommand(int id);
    void OnAnswer(port::MsgAnswer answer);
    // An action the player took in a dialog's view, as the `dialog` command that repeats it.
    void OnDialogAction(const std::string& action);
    // Writes the frame's inputs, if any.
    void EndFrame(bool waitedForPlayer);

private:
    std::FILE* m_pFile;
    std::vector<std::string> m_answers;    // answers come first: they are queued ahead
    std::vector<std::string> m_actions;
    port::RawInput m_last{};
    bool m_bHaveLast = false;
    uint64_t m_nFrame = 0;                 // frames ended so far
    uint64_t m_nLastInputFrame = 0;        // frame number (from 1) of the last input
    std::u16string m_typed;                // characters of this frame
};

class Harness : public FrameObserver {
public:
    // Loads and checks the input script; on a malformed line prints "FILE:LINE: …" and
    // returns false (the program then exits with code 2).
    bool LoadInputScript(const std::string& path);
    bool StartRecording(const std::string& path);
    // 0: no limit; else the run ends with exit code 3 after that many frames.
    void SetMaxFrames(uint64_t frames) { m_nMaxFrames = frames; }
    // For a headless run that nothing gives input to: once the game waits for the player
    // without a time limit it would wait for ever, so the run ends there with exit code 4.
    void EndWhenWaitingForPlayer() { m_bEndWhenWaiting = true; }
    bool Active() const { return m_pRunner || m_pRecorder || m_nMaxFrames != 0 || m_bEndWhenWaiting; }

    void BeforeFrame() override;
    void OnRawInput(const port::RawInput& raw) override;
    void OnEvent(const port::Event& event) override;
    void OnCommand(int id) override;
    void AfterFrame() override;

    ~Harness() override;

private:
    std::unique_ptr<InputScriptRunner> m_pRunner;
    std::unique_ptr<SessionRecorder> m_pRecorder;
    std::FILE* m_pRecordFile = nullptr;
    uint64_t m_nMaxFrames = 0;
    bool m_bEndWhenWaiting = false;
    bool m_bWaitedThisFrame = false;
};

// Writes the screen's back buffer as an 800 × 600 PNG; false when it cannot.
bool SaveScreenshot(const std::string& path);

}  // namespace app

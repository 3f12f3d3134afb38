// The input-script runner and the session recorder, driving a small game loop built in
// the test on the headless backend: every command, the exit codes, and a recorded session
// replayed to the same result.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "app/frame.h"
#include "app/harness.h"
#include "app/input.h"
#include "ui/menu_model.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "port/port.h"
#include "../common/scratch_folder.h"
#include "headless_game_frame.h"
#include "ui/dialog_stack.h"
#include "ui/driver_dialog.h"

namespace app {
namespace {

// A dialog's view where no ImGui draws: the script and the player's stand-in act on the
// model directly.
struct NoView final : ui::View {
    void Draw() override {}
};

// What the little game saw, one line per event.
struct GameLog {
    // gtest builds a new fixture for each test, so the list starts empty. Within one test it keeps
    // growing, which is why the record-and-replay tests copy or check it and then clear it before
    // the second run.
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

// A player in front of a recording harness: `act` sets the headless keys, buttons and
// events of each frame (counted from 1), as the SDL backend would see them.
struct ScriptedPlayer : FrameObserver {
    ScriptedPlayer(Harness& recorder, std::function<void(int frame)> act) : recorder(recorder), act(std::move(act)) {}
    // The order matters: `act` changes the headless state first, and only then does the recorder
    // start the frame, so the recorder meets the input in the frame it is meant for. `frame` is
    // raised before the call, so the first frame is 1.
    void BeforeFrame() override {
        act(++frame);
        recorder.BeforeFrame();
    }
    void OnRawInput(const port::RawInput& raw) override { recorder.OnRawInput(raw); }
    void OnEvent(const port::Event& event) override { recorder.OnEvent(event); }
    void OnCommand(int id) override { recorder.OnCommand(id); }
    void AfterFrame() override { recorder.AfterFrame(); }

    // Held by reference: the recorder has to outlive the player. The tests declare the Harness
    // first, so it is destroyed last.
    Harness& recorder;
    std::function<void(int frame)> act;
    int frame = 0;
};

class HarnessTest : public ::testing::Test, protected HeadlessScreen {
protected:
    // If the backend does not start, the macro returns from SetUp; gtest then skips the test body
    // but still calls TearDown. The input state is shared by the whole process, so it is reset
    // here, or a key or character left by an earlier test would show up in this one's log.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartHeadlessGameFrame());
        lib::Input() = lib::InputState{};
        dir = scratch.Path();
    }
    // The observer goes first, so that no later frame calls into a harness that no longer exists,
    // and the screen is detached while the backend still runs. Tests that never called
    // AttachScreen pass through here too: DetachScreen then deletes a null root, which does
    // nothing.
    void TearDown() override {
        Frame().SetObserver(nullptr);
        DetachScreen();
        port::Stop();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the path is handed to LoadInputScript. Writing the same name again replaces
        // the old text.
        std::ofstream(path) << text;
        return path;
    }
    // Runs the game under the script; returns how the run ended ("quit", "exit N: …",
    // "code N").
    std::string Run(Harness& harness, const std::function<void()>& game = {}) {
        // The game loops never return, so a run ends by an exception: ExceptionHandleT becomes
        // "quit" and HarnessExit gives its code and message. A ScriptException is not caught here;
        // Game handles it inside its own loop. With no `game` argument the std::function is empty
        // and Game runs.
        Frame().SetObserver(&harness);
        std::string end;
        try {
            if (game) game(); else Game();
        } catch (const ExceptionHandleT& e) {
            end = "quit";
        } catch (const HarnessExit& e) {
            end = "exit " + std::to_string(e.exitCode) + ": " + e.message;
        }
        Frame().SetObserver(nullptr);
        return end;
    }
    // The game: waits for clicks and keys and notes what each wait returned; a menu
    // request is noted and the game goes on.
    void Game() {
        // The try block sits inside the loop, so a ScriptException costs one turn and the next
        // wait follows. ExceptionHandleT and HarnessExit pass through to the caller and are the
        // only way out.
        for (;;) {
            try {
                uint32_t bits = lib::WaitClick();
                const lib::InputState& in = lib::Input();
                log.Add("click " + std::to_string(bits) + " at " + std::to_string(in.cursorX) + "," +
                        std::to_string(in.cursorY));
                if (in.typedChar != 0) log.Add("typed " + std::to_string(in.typedChar));
                // Cleared once it is logged; otherwise a later mouse click would log the same
                // character a second time.
                lib::Input().typedChar = 0;
                // Escape leads into a second wait, one for the skip key. In the first test `tap
                // Esc` logs "click 32" and "typed 27", and the LCtrl press that follows ends this
                // inner wait with "skip 65536" and not as a click.
                if (bits & lib::kInputEscape) {
                    uint32_t skip = lib::WaitInput(0, lib::kWaitOnSkipKey);
                    log.Add("skip " + std::to_string(skip));
                }
            } catch (const ScriptException& e) {
                log.Add("code " + std::to_string(e.code));
            }
        }
    }

    testing_common::ScratchFolder scratch{"tamsel-harness"};   // of this process: checkouts test at once
    std::filesystem::path dir;
    GameLog log;
};

TEST_F(HarnessTest, ClicksKeysMovesAndTheEndOfTheScript) {
    Harness harness;
    ASSERT_TRUE(harness.LoadInputScript(Write("a.txt",
        "sync\nclick 10 20\nsync\nrclick\nsync\nmove 30 40\ntap Enter\n"
        "sync\ntap Esc\nsync\npress LCtrl\nframes 2\nrelease LCtrl\n"
        "sync\npress LButton\nframes 3\nrelease LButton\nframes 1\n")));
    EXPECT_EQ(Run(harness), "quit");
    // `rclick` has no coordinates and stays at 10,20, where the click before it left the pointer;
    // after `move 30 40` all later lines carry 30,40. The left button held for three frames at the
    // end gives one click, not three.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
        "click 4096 at 10,20", "click 8192 at 10,20", "click 16 at 30,40", "typed 13",
        "click 32 at 30,40", "typed 27", "skip 65536", "click 4096 at 30,40"}));
}

TEST_F(HarnessTest, MenuTypeAnswerAndClose) {
    Harness harness;
    ASSERT_TRUE(harness.LoadInputScript(Write("b.txt",
        "sync\nmove 1 2\nmenu 40003\nframes 1\nsync\ntype ab\nsync\ntap Enter\nsync\n"
        "answer no\nclose\nsync\nanswer yes\nclose\nframes 5\n")));
    // The characters a and b do not end WaitClick, so they leave no line of their own; the wait
    // returns only for Enter, with bits 16. The menu command arrives as the ScriptException that
    // Game logs as "code 0".
    EXPECT_EQ(Run(harness), "quit");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"code 0", "click 16 at 1,2", "typed 13"}))
        << "the last character typed before the Enter key's own is replaced by it";
    EXPECT_EQ(port::headless::QueuedAnswers(), 0u) << "both answers must have been used";
}

TEST_F(HarnessTest, WheelAndTypedTextReachTheFramesAfterTheCommand) {
    Harness harness;
    ASSERT_TRUE(harness.LoadInputScript(Write("w.txt", "sync\nwheel -2\nsync\ntype xy\nsync\ntap Enter\nsync\n")));
    // This loop looks at the input after every single frame, where Game sees only what ends a
    // wait. It has to mark each frame as waiting for the player, since `sync` holds the script
    // until the game does so.
    auto game = [&] {
        for (;;) {
            lib::MarkWaitingForPlayer();
            FrameStep();
            const lib::InputState& in = lib::Input();
            if (in.wheel != 0) log.Add("wheel " + std::to_string(in.wheel));
            if (in.Held & lib::kInputCharTyped) log.Add("char " + std::to_string(in.typedChar));
        }
    };
    EXPECT_EQ(Run(harness, game), "quit");
    // The wheel shows up in one frame only, so its value does not linger into the next. The text
    // "xy" arrives as 120 and 121 in separate frames, because one frame can show the game only one
    // typed character.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"wheel -2", "char 120", "char 121", "char 13"}))
        << "Enter types a carriage return, as the window's key does";
}

TEST_F(HarnessTest, FramesAndWaitLetTimePass) {
    Harness harness;
    ASSERT_TRUE(harness.LoadInputScript(Write("c.txt", "frames 10\nwait 1000\n")));
    // The count is taken as a difference, so frames stepped before the run do not matter. Neither
    // command needs the game to wait for the player.
    uint64_t frames = port::FrameCount();
    EXPECT_EQ(Run(harness), "quit");
    EXPECT_EQ(port::FrameCount() - frames, 71u) << "10 frames, 60 frames for 1000 ms, and the frame after the last command";
}

TEST_F(HarnessTest, ExitCodesForAGameThatNeverWaitsAndTheFrameLimit) {
    {
        Harness harness;
        ASSERT_TRUE(harness.LoadInputScript(Write("d.txt", "frames 1\nsync 5\n")));
        Frame().SetObserver(&harness);
        std::string end;
        try {
            for (;;) FrameStep();   // never waits for the player
        } catch (const HarnessExit& e) {
            end = std::to_string(e.exitCode) + " " + e.message;
        }
        EXPECT_EQ(end, "4 " + (dir / "d.txt").string() + ":2: the game did not wait for the player within 5 frames");
    }
    Harness limited;
    // The limit is an absolute frame count, so the current count is added. The first two steps
    // finish and the third throws before `++run` is reached, which leaves `run` at 2. No script is
    // loaded: the limit works without one.
    limited.SetMaxFrames(port::FrameCount() + 3);
    Frame().SetObserver(&limited);
    int run = 0;
    try {
        for (;; ++run) FrameStep();
    } catch (const HarnessExit& e) {
        EXPECT_EQ(e.exitCode, 3);
    }
    EXPECT_EQ(run, 2);
}

// The `dialog` commands drive the open dialog's model between frames, as its view would;
// a command without a dialog or without the control stops the run with code 2.
TEST_F(HarnessTest, DialogCommandsDriveTheOpenDialog) {
    // Rows count from 0, so with the names A and B row 1 is B and row 2 is refused. Cancelling
    // gives -1 even after a choice was made. The starting value -2 is neither a row nor the cancel
    // value, so it shows that RunModal never returned.
    struct Case {
        const char* script;
        const char* end;         // with FILE for the script's path
        int result;              // the dialog's result; -2 when it never closed
    } cases[] = {
        {"sync\ndialog select 1\ndialog press OK\nframes 1\n", "quit", 1},
        {"sync\ndialog set display B\ndialog press ｷｬﾝｾﾙ\nframes 1\n", "quit", -1},
        {"sync\ndialog press Nope\n", "exit 2: FILE:2: dialog: the dialog \"driver\" has no button 'Nope'", -2},
        {"sync\ndialog set speed 3\n", "exit 2: FILE:2: dialog: the dialog \"driver\" has no control 'speed'", -2},
        {"sync\ndialog select 2\n", "exit 2: FILE:2: dialog: the dialog \"driver\" cannot take row 2", -2},
        {"sync\ndialog set display C\n",
         "exit 2: FILE:2: dialog: the dialog \"driver\" cannot take 'C' for control 'display'", -2},
        {"dialog press OK\n", "exit 2: FILE:1: dialog: no dialog is open", -2},
    };
    for (const Case& c : cases) {
        Harness harness;
        const std::string path = Write("dialog.txt", c.script);
        ASSERT_TRUE(harness.LoadInputScript(path));
        int result = -2;
        std::string end = Run(harness, [&] {
            ui::DriverDialogModel model({u"A", u"B"});
            NoView view;
            // The last script does not begin with `sync`, and for it no dialog is opened, which
            // brings out the "no dialog is open" error.
            if (std::string_view(c.script).substr(0, 4) == "sync") result = ui::RunModal(model, view);
            // Once the dialog has closed, the game must go on stepping frames so that the rest of
            // the script, here `frames 1`, can run out and end the run.
            for (;;) lib::WaitClick();
        });
        std::string expected = c.end;
        // The script's path is known only at run time, so the table holds the word FILE, and its
        // first occurrence is replaced. Lines that expect "quit" have none and stay as they are.
        if (size_t at = expected.find("FILE"); at != std::string::npos) expected.replace(at, 4, path);
        EXPECT_EQ(end, expected) << c.script;
        EXPECT_EQ(result, c.result) << c.script;
        // The model is a local of the game lambda, so it must be off the dialog stack even when
        // HarnessExit unwinds through RunModal; otherwise the next case would start with a pointer
        // to a destroyed model.
        EXPECT_EQ(ui::TopDialog(), nullptr);
    }
}

TEST_F(HarnessTest, MalformedScriptIsRefusedBeforeTheRun) {
    Harness harness;
    ::testing::internal::CaptureStderr();
    // `click` takes either no argument or both coordinates, so a single number fails. The error
    // comes from loading alone, with file and line on stderr, before any frame is stepped.
    EXPECT_FALSE(harness.LoadInputScript(Write("e.txt", "sync\nclick 1\n")));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, (dir / "e.txt").string() + ":2: click takes no argument or X Y\n");
}

TEST_F(HarnessTest, ShotWritesTheBackBufferAsPng) {
    AttachScreen();
    auto* sprite = new DxDraw::DxSurfaceSprite32(4, 4);
    sprite->Fill(nullptr, 0x00FF00, 255);
    // The test never deletes the sprite: it now hangs below `screen`, and DetachScreen deletes the
    // root of that tree in TearDown.
    screen->AddChild(sprite);
    std::string png = (dir / "shot.png").string();
    Harness harness;
    ASSERT_TRUE(harness.LoadInputScript(Write("f.txt", "frames 1\nshot " + png + "\n")));
    EXPECT_EQ(Run(harness), "quit");
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // A PNG begins with an 8-byte signature, then the length and the type of the IHDR chunk, 4
    // bytes each, so the width starts at byte 16 and the height at byte 20, both big-endian:
    // 0x0320 is 800 and 0x0258 is 600. The explicit length 8 keeps the zero bytes in the expected
    // string.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8)) << "800 × 600";
}

TEST_F(HarnessTest, RecordedSessionReplaysToTheSameGame) {
    std::string recorded = (dir / "rec.txt").string();
    {
        Harness recorder;
        ASSERT_TRUE(recorder.StartRecording(recorded));
        // The "player": keys and clicks at fixed frames, as the SDL backend would see them.
        ScriptedPlayer player(recorder, [](int frame) {
            // The pointer jumps at frame 20, between the click at frame 10 and the Enter key at
            // frame 30, so the two land at different places: 5,7 and 50,7. A replay that lost the
            // move or its order would log other coordinates.
            port::headless::SetCursor(frame < 20 ? 5 : 50, 7);
            port::headless::SetButton(0, frame >= 10 && frame < 12);
            port::headless::SetKey(dik::kReturn, frame >= 30 && frame < 40);
            if (frame == 30) port::headless::PushEvent(port::Event{port::EventType::Char, {}, u'\r'});
            if (frame == 50) {
                // The answer is queued before the close request, so it is already there when the
                // game asks whether to quit.
                port::headless::QueueAnswer(port::MsgAnswer::Yes);
                port::headless::PushEvent(port::Event{port::EventType::CloseRequest});
            }
        });
        Frame().SetObserver(&player);
        EXPECT_THROW(Game(), ExceptionHandleT);
        Frame().SetObserver(nullptr);
    }
    std::vector<std::string> played = log.lines;
    log.lines.clear();
    std::ifstream in(recorded);
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(script.find("type"), std::string::npos) << "the key's carriage return comes back with the key:\n" << script;
    port::headless::SetButton(0, false);
    port::headless::SetKey(dik::kReturn, false);
    Frame().QuitRequested = false;   // a new run of the game
    Harness replay;
    ASSERT_TRUE(replay.LoadInputScript(recorded));
    EXPECT_EQ(Run(replay), "quit");
    EXPECT_EQ(log.lines, played);
    // The three lines are the mouse click, the Enter key and its typed 13. The fixed count keeps
    // the comparison above from passing on two empty logs.
    EXPECT_EQ(played.size(), 3u);
}

// What the player does in a dialog's view is recorded as `dialog` commands, which the
// replay sends to the same dialog.
TEST_F(HarnessTest, RecordedDialogActionsReplayToTheSameResult) {
    auto game = [&] {
        ui::DriverDialogModel model({u"A", u"B", u"C"});
        NoView view;
        log.Add("chose " + std::to_string(ui::RunModal(model, view)));
        // After the dialog closes, Game keeps the frames going until the close request of frame
        // 20. No click follows, so "chose 2" stays the only line.
        Game();
    };
    std::string recorded = (dir / "dialog_rec.txt").string();
    {
        Harness recorder;
        ASSERT_TRUE(recorder.StartRecording(recorded));
        // The player's clicks in the view reach the model during the frame.
        ScriptedPlayer player(recorder, [](int frame) {
            // The dialog stays open until OK is pressed in frame 9, so TopDialog is not null in
            // either of these frames. Row 2 is the third name, C.
            if (frame == 5) ui::TopDialog()->Select(2);
            if (frame == 9) ui::TopDialog()->Press("OK");
            if (frame == 20) {
                port::headless::QueueAnswer(port::MsgAnswer::Yes);
                port::headless::PushEvent(port::Event{port::EventType::CloseRequest});
            }
        });
        Frame().SetObserver(&player);
        EXPECT_THROW(game(), ExceptionHandleT);
        Frame().SetObserver(nullptr);
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"chose 2"}));
    std::ifstream in(recorded);
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The dialog waits for the player, so each action is recorded after a `sync` and not after a
    // frame count.
    EXPECT_NE(script.find("sync\ndialog select 2\nsync\ndialog press OK\n"), std::string::npos) << script;
    log.lines.clear();
    Frame().QuitRequested = false;
    Harness replay;
    ASSERT_TRUE(replay.LoadInputScript(recorded));
    EXPECT_EQ(Run(replay, game), "quit");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"chose 2"}));
}

// Input while the game does not wait for the player is recorded as `frames N` and lands
// on the same frames in the replay.
TEST_F(HarnessTest, RecordedInputOutsideWaitsReplaysOnTheSameFrames) {
    // Set anew at the start of each run, so the logged numbers count from that run's first frame
    // and the recording and the replay can be compared directly.
    uint64_t start = 0;
    auto busy = [&] {
        start = port::FrameCount();
        for (;;) {
            FrameStep();
            if (lib::Input().Pressed & lib::kInputEnter) log.Add("enter at " + std::to_string(port::FrameCount() - start));
        }
    };
    std::string recorded = (dir / "busy.txt").string();
    {
        Harness recorder;
        ASSERT_TRUE(recorder.StartRecording(recorded));
        ScriptedPlayer player(recorder, [](int frame) {
            // Enter is down in frames 5 and 6 but counts as pressed only in the frame it goes
            // down, so the log has 5 and 12 and no 6.
            port::headless::SetKey(dik::kReturn, frame == 5 || frame == 6 || frame == 12);
            port::headless::SetKey(dik::kF12, frame == 20);
        });
        Frame().SetObserver(&player);
        EXPECT_THROW(busy(), ExceptionHandleT);
        Frame().SetObserver(nullptr);
        // F12 ends the run in frame 20 while it is still down, and `act` is not called again to
        // lift it. The headless keys outlive the run, so the test releases them before the replay.
        port::headless::SetKey(dik::kF12, false);
        port::headless::SetKey(dik::kReturn, false);
    }
    std::vector<std::string> played = log.lines;
    EXPECT_EQ(played, (std::vector<std::string>{"enter at 5", "enter at 12"}));
    log.lines.clear();
    std::ifstream in(recorded);
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(script.find("sync"), std::string::npos) << script;
    EXPECT_NE(script.find("frames "), std::string::npos) << script;
    Harness replay;
    ASSERT_TRUE(replay.LoadInputScript(recorded));
    EXPECT_EQ(Run(replay, busy), "quit");
    EXPECT_EQ(log.lines, played) << script;
}

// Typed spaces survive the recording: the replay types the same characters.
TEST_F(HarnessTest, RecordedTypingKeepsItsSpaces) {
    auto typing = [&] {
        for (;;) {
            lib::MarkWaitingForPlayer();
            FrameStep();
            if (lib::Input().Held & lib::kInputCharTyped) log.Add("char " + std::to_string(lib::Input().typedChar));
        }
    };
    std::string recorded = (dir / "typed.txt").string();
    {
        Harness recorder;
        ASSERT_TRUE(recorder.StartRecording(recorded));
        // Unlike ScriptedPlayer, this observer does not pass on OnRawInput or OnCommand; through
        // it the recorder gets the typed events and the frame boundaries.
        struct Typist : FrameObserver {
            Harness* inner;
            int frame = 0;
            void BeforeFrame() override {
                if (++frame == 3) {
                    // Space, a and space are pushed in one frame, with a space at both ends, where
                    // a script line could most easily lose it. Frame 6 adds a space on its own.
                    for (char16_t ch : std::u16string(u" a ")) port::headless::PushEvent(port::Event{port::EventType::Char, {}, ch});
                }
                if (frame == 6) port::headless::PushEvent(port::Event{port::EventType::Char, {}, u' '});
                if (frame == 9) port::headless::SetKey(dik::kF12, true);
                inner->BeforeFrame();
            }
            void OnEvent(const port::Event& event) override { inner->OnEvent(event); }
            void AfterFrame() override { inner->AfterFrame(); }
        } typist;
        typist.inner = &recorder;
        Frame().SetObserver(&typist);
        EXPECT_THROW(typing(), ExceptionHandleT);
        Frame().SetObserver(nullptr);
        port::headless::SetKey(dik::kF12, false);
    }
    // The three characters of one frame reach the game as one, the last of them.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"char 32", "char 32"}));
    log.lines.clear();
    Harness replay;
    ASSERT_TRUE(replay.LoadInputScript(recorded));
    EXPECT_EQ(Run(replay, typing), "quit");
    // All four recorded characters come back, 32, 97, 32 and then 32 from frame 6, so the replay
    // logs two lines more than the recorded run, and the log is checked against a list of its own.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"char 32", "char 97", "char 32", "char 32"}))
        << "the replay types one character a frame";
}

}  // namespace
}  // namespace app

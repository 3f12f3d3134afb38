// Fuzz target: the input-script runner.  The input is parsed as an input script and, when
// it parses, carried out on the headless backend against the game's frame (devices,
// menu, the wait for the player), for a bounded number of frames.  Whatever the script
// does (keys, clicks, typing, menu commands, closes, waits, syncs that never land), the
// run must end by the script's end, the frame limit or an exit of the harness, without
// a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/app_start.h"
#include "app/frame.h"
#include "app/harness.h"
#include "app/input_script.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "port/port.h"

namespace {

constexpr uint64_t kFrameLimit = 1500;
// Every message box must find an answer: a box nobody answered ends the process.  Closes
// and menu commands are what may bring one up, so scripts with more of them than there
// are queued answers are not run.
constexpr int kQueuedAnswers = 64;
constexpr int kMostBoxCommands = 32;

struct ScriptDriver : app::FrameObserver {
    explicit ScriptDriver(app::InputScriptRunner& runner) : runner(runner) {}
    void BeforeFrame() override { runner.BeforeFrame(); }
    void AfterFrame() override {
        if (port::FrameCount() >= kFrameLimit) throw app::HarnessExit{app::kExitFrameLimit, "frame limit"};
    }
    app::InputScriptRunner& runner;
};

// A game that only waits for the player, frame after frame (menu commands and closes
// still reach the frame; only the end of the script or a stop ends it).
int WaitForThePlayer() {
    for (;;) {
        try {
            lib::WaitClick();
        } catch (const ScriptException&) {
        }
    }
}

// Screenshots go nowhere: a fuzzed path must not write files.
bool PrepareCommands(std::vector<app::InputCommand>& commands) {
    int boxCommands = 0;
    for (app::InputCommand& command : commands) {
        if (command.kind == app::InputCommandKind::Shot) command.text = "/dev/null";
        if (command.kind == app::InputCommandKind::Close || command.kind == app::InputCommandKind::Menu) ++boxCommands;
    }
    return boxCommands <= kMostBoxCommands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (lib::SetDiagSink([](std::string_view) {}), true);
    (void)quiet;
    std::optional<app::InputScriptError> error;
    std::vector<app::InputCommand> commands =
        app::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (error || !PrepareCommands(commands)) return 0;

    port::StartOptions options;
    options.backend = port::BackendKind::Headless;
    if (!port::Start(options) || !port::OpenWindow(u"fuzz", 800, 600)) std::abort();
    for (int i = 0; i < kQueuedAnswers; ++i)
        port::headless::QueueAnswer(i % 2 ? port::MsgAnswer::Ok : port::MsgAnswer::No);
    app::Frame() = app::GameFrame();
    lib::Input() = lib::InputState{};
    app::InputScriptRunner runner("fuzz.txt", std::move(commands));
    ScriptDriver driver(runner);
    app::Frame().SetObserver(&driver);
    try {
        app::RunWithDevices(app::FrameStartOptions{}, WaitForThePlayer);
    } catch (const app::HarnessExit&) {
        // the frame limit, a sync that never landed, a screenshot that could not be written
    }
    app::Frame().SetObserver(nullptr);
    port::Stop();
    return 0;
}

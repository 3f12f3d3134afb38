// Fuzz target: the whole game.  The input is turned into a small game's scenario (random
// commands with random arguments: messages and voiced lines, page breaks, labels, jumps,
// choices of one to five lines, pictures, characters, sounds and music whose members
// exist or not, flashes, variables, the turn screen, replay marks, endings) and into an
// input script (clicks where the title, the choices, the message window's buttons and
// the boxes react and anywhere else, right clicks, keys, the wheel, frames passing).  The
// real program then plays it headless from its title, in this process, for at most
// kFrameBudget frames (the watchdog: the run ends with the frame limit's exit code).
//
// Every run must end: by the story's end, the frame limit, the end of the input script,
// or a fatal error that is reported (exit code 1 with the error's report on the
// standard error) -- never a crash, a hang or an unexplained exit code.  Jumps only go
// forward, as a writer's loop without a page wait would hang the real game too; choices
// may go back, since they wait for the player and so spend the frame budget.
#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/common/test_game.h"
#include "app/entry.h"
#include "app/exit_codes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrameBudget = 3000;
constexpr int kLabels = 6;
constexpr int kMostCommands = 60;
constexpr int kQueuedAnswers = 4 * kMostCommands;

const char* const kPictures[] = {"BLACK", "WHITE", "BG0000", "BG0001", "EV0100", "NOPE0000"};
const char* const kCharacters[] = {"M010101", "M010102", "N000101", "X999999", "M0101"};
const char* const kSounds[] = {"BGM01", "SE_BELL", "NOSOUND", "M0001"};
const char* const kTexts[] = {"潮の匂いで目が覚めた。", "【ミラ】", "「ようこそ、#2さん。」", "【#1】",
                              "灯りがひとつ、またひとつ。", "ＡＢＣ１２３", "「#1#2#3」"};
const char* const kVariables[] = {"REPR", "TURN", "A010", "C010", "X"};

struct Writer {
    FuzzedDataProvider& in;
    std::string script;
    int nextLabel = 0;   // labels are placed in order; a jump names one not placed yet

    template <size_t N>
    const char* Pick(const char* const (&names)[N]) {
        return names[in.ConsumeIntegralInRange<size_t>(0, N - 1)];
    }
    std::string Label(bool anyLabel) {
        if (in.ConsumeIntegralInRange(0, 9) == 0) return "MISSING";
        const int first = anyLabel ? 0 : nextLabel;
        if (first >= kLabels) return "MISSING";
        return "L" + std::to_string(in.ConsumeIntegralInRange(first, kLabels - 1));
    }
    void Line(const std::string& line) { script += line + "\n"; }
    // The labels no command placed, at the end, so that most jumps find their label.
    void PlaceTheOtherLabels() {
        while (nextLabel < kLabels) {
            Line("");
            Line(".LAB L" + std::to_string(nextLabel++));
            Line(Pick(kTexts));
        }
    }

    void Command() {
        switch (in.ConsumeIntegralInRange(0, 21)) {
            case 0: case 1: case 2: Line(Pick(kTexts)); break;
            case 3: Line(""); break;   // a page break
            case 4: Line(std::string("@") + Pick(kSounds)); Line("【ミラ】"); Line(Pick(kTexts)); break;
            case 5:
                if (nextLabel < kLabels) {
                    Line("");
                    Line(".LAB L" + std::to_string(nextLabel++));
                }
                break;
            case 6: Line(".JMP " + Label(false)); break;
            case 7:
                for (int i = in.ConsumeIntegralInRange(1, 5); i > 0; --i) Line(".SEL " + Label(true) + " " + Pick(kTexts));
                break;
            case 8: Line(std::string(".GRP ") + Pick(kPictures)); break;
            case 9: Line(std::string(".CHR ") + Pick(kCharacters)); break;
            case 10: Line(std::string(".CHL ") + Pick(kCharacters)); break;
            case 11: Line(std::string(".WAV ") + Pick(kSounds)); break;
            case 12: Line(std::string(in.ConsumeBool() ? ".S1A " : ".S2B ") + Pick(kSounds)); break;
            case 13: Line(in.ConsumeBool() ? ".S1M" : ".S2M"); break;
            case 14: Line(std::string(".VOI ") + Pick(kSounds)); break;
            case 15: Line(".FLS " + std::to_string(in.ConsumeIntegralInRange(0, 4))); break;
            case 16:
                Line(std::string(".PST ") + Pick(kVariables) + " = " + std::to_string(in.ConsumeIntegralInRange(0, 7)));
                break;
            case 17: Line(".SSL " + std::to_string(in.ConsumeIntegralInRange(0, 2))); break;
            case 18: Line(".SFS SC0" + std::to_string(in.ConsumeIntegralInRange(1, 3))); break;
            case 19: Line(".SED"); break;
            case 20: Line(".TOF"); break;
            case 21: Line(in.ConsumeBool() ? ".END" : ".END1"); break;
        }
    }
};

// iv.txt: the turn screen's judge blocks #1..#6, each naming a label (or none).
std::string IvText(FuzzedDataProvider& in) {
    std::string text = "SC01 one\nSC02 two\nSC03 three\n";
    for (int i = 1; i <= 6; ++i) {
        if (in.ConsumeBool()) continue;
        text += "#" + std::to_string(i) + "\nL" + std::to_string(in.ConsumeIntegralInRange(0, kLabels)) + "\n";
    }
    return text;
}

std::string InputScript(FuzzedDataProvider& in) {
    static const int kSpots[][2] = {{600, 360}, {400, 168}, {400, 210}, {300, 300}, {776, 452}, {776, 476},
                                    {776, 500}, {776, 524}, {776, 548}, {320, 210}, {420, 210}, {48, 12}};
    // A message box the script did not answer ends the process, so every box the run can
    // show (at most one per command of the scenario) finds an answer queued.
    std::string script;
    for (int i = 0; i < kQueuedAnswers; ++i) script += i % 3 == 0 ? "answer no\n" : i % 3 == 1 ? "answer yes\n" : "answer ok\n";
    script += "sync 600\nclick 600 360\n";
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 9)) {
            case 0: case 1: case 2: {
                const auto& spot = kSpots[in.ConsumeIntegralInRange<size_t>(0, std::size(kSpots) - 1)];
                script += "sync\nclick " + std::to_string(spot[0]) + " " + std::to_string(spot[1]) + "\n";
                break;
            }
            case 3:
                script += "click " + std::to_string(in.ConsumeIntegralInRange(-5, 805)) + " " +
                          std::to_string(in.ConsumeIntegralInRange(-5, 605)) + "\n";
                break;
            case 4: script += "rclick 400 300\n"; break;
            case 5: script += "frames " + std::to_string(in.ConsumeIntegralInRange(1, 200)) + "\n"; break;
            case 6: script += std::string("tap ") + (in.ConsumeBool() ? "Enter" : in.ConsumeBool() ? "Esc" : "Down") + "\n"; break;
            case 7: script += in.ConsumeBool() ? "press LCtrl\n" : "release LCtrl\n"; break;
            case 8: script += "wheel " + std::to_string(in.ConsumeIntegralInRange(-2, 2)) + "\n"; break;
            case 9: script += "sync\n"; break;
        }
    }
    return script;
}

const fs::path& Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("tamsel-game-fuzz-" + std::to_string(getpid()));
    return folder;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program on the game with its standard error in `errFile`; returns its exit code.
int RunProgram(const fs::path& game, const fs::path& input, const fs::path& errFile) {
    std::vector<std::string> args = {"tamsel",     "--headless",          "--game",
                                     game.string(), "--user-dir",         (game / "user").string(),
                                     "--input",     input.string(),       "--max-frames",
                                     std::to_string(kFrameBudget)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::fflush(stderr);
    const int saved = dup(2);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    close(err);
    const int code = app::ProgramMain(int(args.size()), argv.data());
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Writer writer{in};
    for (int i = in.ConsumeIntegralInRange(1, kMostCommands); i > 0 && in.remaining_bytes() > 0; --i) writer.Command();
    writer.PlaceTheOtherLabels();
    test_game::TestGame game;
    game.startScript = writer.script;
    game.ivText = IvText(in);
    const fs::path dir = Folder() / "game";
    test_game::WriteTestGame(dir, game);
    // A few of the story's pictures, the choice panel, the turn screen and the back log's
    // faces exist; the rest of what the scenario names is missing.
    for (const char* picture : {"BG0000.bmp", "BG0001.bmp", "M010101.bmp", "select/selbg.bmp", "turnbg.bmp",
                                "title/backlogface.bmp"})
        test_game::WriteFile(dir / "script" / "data" / picture, test_game::SmallBmp());
    test_game::WriteFile(dir / "script" / "sound" / "bgm" / "BGM01.wav", test_game::SilentWav(2205));
    test_game::WriteFile(dir / "script" / "sound" / "se" / "SE_BELL.wav", test_game::SilentWav(2205));
    test_game::WriteFile(Folder() / "in.txt", InputScript(in));

    const int code = RunProgram(dir, Folder() / "in.txt", Folder() / "err.txt");
    const std::string err = Slurp(Folder() / "err.txt");
    fs::remove_all(Folder());   // nothing is left behind when the fuzzer ends
    switch (code) {
        case app::kExitNormal:
        case app::kExitFrameLimit:
            break;
        default:
            // Any other end must say why on the standard error.
            if (err.empty()) std::abort();
            if (code < 0 || code > 4) std::abort();
            break;
    }
    return 0;
}

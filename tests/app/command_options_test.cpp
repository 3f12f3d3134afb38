// The options: the game's letters from the command line and from the INI key "Options",
// response files in their place, and the box of a response file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/scratch_folder.h"
#include "app/command_options.h"
#include "lib/diag.h"
#include "lib/trace.h"
#include "port/port.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Flattens the options into one vector, so that a single comparison covers them all and a failure
// prints both sides. The order is that of the columns in the case table below.
std::vector<int> Fields(const FrameStartOptions& o) {
    return {o.windowMode, o.debugLevel, o.selectDriver, o.useArchives, o.scalarKernels, o.soundOff};
}

// Parses the arguments behind a made-up program name and checks the outcome. The argv pointers
// refer into the strings of args, so args must not change once they are collected. The options are
// returned after a mismatch too, as EXPECT_EQ does not leave the function.
CommandOptions Parse(std::vector<std::string> args, OptionsOutcome expected = OptionsOutcome::Ok) {
    args.insert(args.begin(), "tamsel");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    CommandOptions options;
    std::optional<lib::ResponseFileError> error;
    EXPECT_EQ(ParseCommandLine(int(argv.size()), argv.data(), options, error), expected);
    return options;
}

TEST(CommandOptions, TheGamesLettersInEitherCase) {
    struct Case {
        std::vector<std::string> args;
        std::vector<int> fields;   // window, debug, seldriver, archives, scalar, sound off
    };
    // The less obvious rows: a later -D sets the level back from 2 to 1, -Dx counts as plain -D,
    // the unknown letter -Q is passed over, and -Wide acts as -W because its first letter decides.
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0, 0}},
        {{"-W"}, {1, 0, 0, 0, 0, 0}},
        {{"-w", "-a", "-m", "-s"}, {1, 0, 0, 1, 1, 1}},
        {{"-D"}, {0, 1, 0, 0, 0, 0}},
        {{"-D2"}, {0, 2, 0, 0, 0, 0}},
        {{"-d2", "-D"}, {0, 1, 0, 0, 0, 0}},
        {{"-Dx"}, {0, 1, 0, 0, 0, 0}},
        {{"--seldriver"}, {0, 0, 1, 0, 0, 0}},
        {{"--SELDRIVER", "-Q", "-Wide"}, {1, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Fields(Parse(c.args).frame), c.fields) << ::testing::PrintToString(c.args);
    const CommandOptions port = Parse({"--headless", "--game", "g", "--user-dir", "u", "--max-frames", "5", "-A"});
    EXPECT_TRUE(port.headless);
    EXPECT_EQ(port.gameDir, "g");
    EXPECT_EQ(port.userDir, "u");
    EXPECT_EQ(port.maxFrames, 5u);
    EXPECT_TRUE(port.frame.useArchives);
    // Unlike an unknown letter, a bare word or a long option with one character too many is an
    // error.
    Parse({"word"}, OptionsOutcome::BadCommandLine);
    Parse({"--SELDRIVERS"}, OptionsOutcome::BadCommandLine);
}

TEST(CommandOptions, OptionsTextActsLikeTheSameOptionsOnTheCommandLine) {
    for (const char* text : {"-W -A", "-D2\t-M -S", "--seldriver", "\"-W\" -a", ""}) {
        FrameStartOptions fromText;
        EXPECT_FALSE(ApplyOptionsText(text, fromText));
        std::vector<std::string> args;
        // The same text is split by the library's tokenizer and sent through the command line
        // parser, so quotes and tabs are resolved before the two results are compared.
        for (const std::string& token : lib::TokenizeCommandLine(text)) args.push_back(token);
        EXPECT_EQ(Fields(fromText), Fields(Parse(args).frame)) << text;
    }
    FrameStartOptions options;
    // Stands for a -D2 already read from the command line; the -D in the text must then replace it
    // with 1.
    options.debugLevel = 2;
    std::string diagnostics;
    // The sink writes into a local string by reference, so the previous sink has to be back in
    // place before the test ends.
    const lib::DiagSink previous = lib::SetDiagSink([&](std::string_view line) { diagnostics += line; });
    EXPECT_FALSE(ApplyOptionsText("-D --user-dir x word -W", options));
    lib::SetDiagSink(previous);
    EXPECT_EQ(options.debugLevel, 1) << "the INI's options come after the command line's";
    EXPECT_TRUE(options.windowMode);
    // The exact comparison also shows that neither "x" nor "word" brings a message of its own, and
    // the window mode checked above shows that reading went on to -W.
    EXPECT_EQ(diagnostics, "Options: '--user-dir' is read from the command line only; ignored\n");
}

class ResponseFileOptions : public ::testing::Test {
protected:
    testing_common::ScratchFolder m_scratch;
    // Bound from m_scratch, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    const fs::path& m_folder = m_scratch.Path();
};

TEST_F(ResponseFileOptions, ResponseFilesServeBothTheCommandLineAndTheOptionsText) {
    const fs::path file = m_folder / "opts.rsp";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is parsed. The content mixes both line endings and ends without one.
    std::ofstream(file) << "-W\n--max-frames 7\r\n-S";
    const CommandOptions options = Parse({"--headless", "@" + file.string(), "-A"});
    EXPECT_EQ(options.maxFrames, 7u);
    // -W and -S come from the file and -A from the argument behind it, so parsing continues after
    // the file's options.
    EXPECT_EQ(Fields(options.frame), (std::vector<int>{1, 0, 0, 1, 0, 1}));
    FrameStartOptions fromText;
    // The quotes keep a path with spaces in one token. The file's --max-frames does not make the
    // call report an error.
    EXPECT_FALSE(ApplyOptionsText("\"@" + file.string() + "\"", fromText));
    EXPECT_EQ(Fields(fromText), (std::vector<int>{1, 0, 0, 0, 0, 1}));
}

TEST_F(ResponseFileOptions, AMissingResponseFileIsShownInABoxAndEndsWithCodeOne) {
    const std::string missing = (m_folder / "missing.rsp").string();
    std::vector<std::string> args{"tamsel", "-W", "@" + missing};
    std::vector<char*> argv{args[0].data(), args[1].data(), args[2].data()};
    CommandOptions options;
    std::optional<lib::ResponseFileError> error;
    // An assertion that ends the test, because the error is dereferenced further down.
    ASSERT_EQ(ParseCommandLine(3, argv.data(), options, error), OptionsOutcome::ResponseFileError);
    EXPECT_TRUE(options.frame.windowMode) << "the options before the file are read";

    port::StartOptions start;
    start.backend = port::BackendKind::Headless;
    ASSERT_TRUE(port::Start(start));
    const fs::path trace = m_folder / "trace.jsonl";
    ASSERT_TRUE(lib::OpenTrace(trace.string()));
    // The answer is queued before the call, since no player is there to answer the headless box.
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    EXPECT_EQ(ReportResponseFileError(*error), 1);
    // Built by hand, so the second message is tested without a file that includes itself.
    const lib::ResponseFileError self{lib::ResponseFileError::Kind::IncludesItself, "a.rsp"};
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    EXPECT_EQ(ReportResponseFileError(self), 1);
    // Closed before the trace is read back, so that both boxes' lines are in the file.
    lib::CloseTrace();
    port::Stop();
    std::ifstream in(trace);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("\"title\":\"Error\",\"text\":\"File not found '" + missing + "'\""), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\"text\":\"Response file includes itself 'a.rsp'\""), std::string::npos) << lines;
}

}  // namespace
}  // namespace app

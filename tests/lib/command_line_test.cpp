// The tokenizer of the options text and response files, and response files read in place
// of their token, nested, missing or naming themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/scratch_folder.h"
#include "lib/command_line.h"

namespace {

namespace fs = std::filesystem;
using Tokens = std::vector<std::string>;
using Kind = lib::ResponseFileError::Kind;

// Runs a table of option texts through the tokenizer, then writes small response files into a
// scratch folder and expands tokens that name them with an @. The expansion rewrites the token
// vector it is given and returns an empty result on success, or an error holding a kind and a file
// name. The successful runs check the order of the resulting tokens, the refused ones the kind of
// error.
TEST(TokenizeCommandLine, SplitsAtBlanksKeepingQuotedParts) {
    struct Case {
        const char* text;
        Tokens tokens;
    };
    // A backslash escapes a quote and is otherwise an ordinary character: say\"hi\" loses its
    // backslashes, C:\dir\file keeps them. Quotes do not end a token, so x"a b"y stays one, and an
    // empty pair still yields an empty token.
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"-W -A", {"-W", "-A"}},
        {"\t-W\t\t-A  ", {"-W", "-A"}},
        {"-W\r\n-A\n@x", {"-W", "-A", "@x"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"say\\\"hi\\\"", {"say\"hi\""}},
        {"\"in \\\" quotes\"", {"in \" quotes"}},
        {"C:\\dir\\file", {"C:\\dir\\file"}},
        {"\"open quote runs on", {"open quote runs on"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lib::TokenizeCommandLine(c.text), c.tokens) << c.text;
}

class ResponseFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = m_folder / name;
        // The stream is a temporary that closes at the end of the statement, so the text is
        // written out before a test reads the file.
        std::ofstream(path) << text;
        return path.string();
    }
    testing_common::ScratchFolder m_scratch;
    // Refers into m_scratch, which therefore has to be declared first.
    const fs::path& m_folder = m_scratch.Path();
};

TEST_F(ResponseFileTest, TokensOfTheFileTakeThePlaceOfItsToken) {
    const std::string inner = Write("inner.rsp", "-S\n\"--trace\" \"t r.jsonl\"\n");
    const std::string outer = Write("outer.rsp", "-A\r\n@" + inner + "\n-W");
    Tokens tokens{"--headless", "@" + outer, "-D2"};
    EXPECT_FALSE(lib::ExpandResponseFiles(tokens));
    EXPECT_EQ(tokens, (Tokens{"--headless", "-A", "-S", "--trace", "t r.jsonl", "-W", "-D2"}));
    const std::string twice = Write("twice.rsp", "@" + inner + " @" + inner);
    tokens = {"@" + twice};
    EXPECT_FALSE(lib::ExpandResponseFiles(tokens)) << "a file named twice side by side is no loop";
    // The inner file gives three tokens, -S, --trace and t r.jsonl, and is read twice.
    EXPECT_EQ(tokens.size(), 6u);
}

TEST_F(ResponseFileTest, MissingLoopingAndTooDeepFilesAreRefused) {
    const std::string missing = (m_folder / "missing.rsp").string();
    Tokens tokens{"-A", "@" + missing, "-W"};
    auto error = lib::ExpandResponseFiles(tokens);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::NotFound);
    EXPECT_EQ(error->name, missing);
    EXPECT_EQ(tokens, Tokens{"-A"}) << "what came before the missing file is kept";

    const std::string self = Write("self.rsp", "-A @" + (m_folder / "self.rsp").string());
    tokens = {"@" + self};
    error = lib::ExpandResponseFiles(tokens);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::IncludesItself);

    const std::string a = (m_folder / "a.rsp").string();
    Write("b.rsp", "@" + a);
    Write("a.rsp", "@" + (m_folder / "b.rsp").string());
    tokens = {"@" + a};
    error = lib::ExpandResponseFiles(tokens);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::IncludesItself) << "a loop through another file";

    std::string next = Write("deep0.rsp", "-A");
    // Each file names the one made before it. With a limit of 2 the chain would be deep2, deep1,
    // deep0: one file more than the limit.
    for (int i = 1; i <= lib::kMaxResponseFileDepth; ++i)
        next = Write("deep" + std::to_string(i) + ".rsp", "@" + next);
    tokens = {"@" + next};
    error = lib::ExpandResponseFiles(tokens);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::TooDeep);
}

}  // namespace

// The compiler's parser against the reference LALR(1) parser of statement_grammar.y: on
// the same token stream both must build the same nodes (kind, operator, arguments and,
// above all, line) or stop with the same error at the same line.  Scripts come from a
// table of hand-written cases, the fuzz seeds, and many generated from a fixed seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "script_fixture.h"
#include "statement_grammar.h"

namespace {

using namespace TextScript;
using script_test::Sjis;
using script_test::Utf8;

// "line:kind:op [arg]…" per node, then "error LINE TEXT" when the parse stopped.
std::string Describe(const std::vector<GrammarNode>& nodes, int errorLine, std::u16string_view errorText) {
    std::string out;
    for (const GrammarNode& node : nodes) {
        // A node of .PST A + 1 on a script's first line reads "2:9:43 [A] [1]": the counter has
        // passed the line end when the node is made, 9 is the kind and 43 the code of '+'.
        out += std::to_string(node.line) + ":" + std::to_string(node.kind) + ":" + std::to_string(node.op);
        for (const std::u16string& arg : node.args) out += " [" + Utf8(arg) + "]";
        out += "\n";
    }
    // Success is told by an empty error text alone, so an error line left over without a text is
    // not printed.
    if (!errorText.empty()) out += "error " + std::to_string(errorLine) + " " + Utf8(errorText) + "\n";
    return out;
}

// Takes code page 932 bytes and gives the text that ByCompiler must match. The generated parser
// adds nodes to the run while it reduces, and the lexer it calls may leave by an exception, so
// both ways out end in the same Describe call.
std::string ByReference(const std::string& text) {
    GrammarRun run;
    run.reader.Reset(text.c_str());
    try {
        // A yacc parser returns 0 when it accepts the input. The closing node of kind 0 is added
        // here by hand, because the compiler's list ends with one too; its line is cut to 16 bits.
        if (statement_parse(run) == 0) run.nodes.push_back({run.reader.Line() & 0xFFFF, 0, 0, {}});
    } catch (const ScriptError2& error) {  // an unknown command word, from the lexer
        run.errorLine = error.line;
        run.errorText = error.text;
    }
    if (!run.errorText.empty()) run.nodes.clear();  // a failed compile's nodes are discarded
    return Describe(run.nodes, run.errorLine, run.errorText);
}

// Compiles into a group of its own and turns the node list into GrammarNode values, so that one
// Describe serves both sides. After a throw the list stays empty, as in ByReference, and just the
// error is compared.
std::string ByCompiler(const std::string& text) {
    // The store outlives each group, and this function runs thousands of times in one test;
    // clearing it keeps one script's variables out of the next compile.
    VariableStore().Clear();
    ScriptStateGroup group;
    script_test::Report report = script_test::Catch([&] { group.Compile(text.c_str(), "test.txt"); });
    std::vector<GrammarNode> nodes;
    if (!report.thrown) {
        for (const ScriptStateNode* node = group.First(); node; node = node->Next()) {
            // The cast keeps operator codes from 128 up positive where char is signed; otherwise
            // the printed number could differ from the reference's.
            GrammarNode described{node->m_nLine, node->m_nKind, static_cast<unsigned char>(node->m_cOperator), {}};
            for (uint32_t i = 0; i < node->ArgCount(); ++i) described.args.emplace_back(node->Arg(i));
            nodes.push_back(std::move(described));
        }
    }
    return Describe(nodes, report.line, lib::Utf8ToUtf16(report.message));
}

class LalrAgreementTest : public script_test::ScriptTest {};

TEST_F(LalrAgreementTest, HandWrittenCases) {
    // Short inputs for the borders of the grammar: empty input, the three line ends, a last line
    // without a break, messages running over comment lines, unknown commands, stray characters and
    // wrong operands.
    const char* cases[] = {
        "",
        ("// opening of chapter 1\n.GRP BG01\n.CHR GIRL1\n\n＃ morning scene\n@V0001\n「おはよう」\n今日も晴れている。\n\n"
         ".PST A1 + 1\n.PJP A1 > 3 GOOD\n.JMP NEXT\n\n.LAB GOOD\n良い結末へ進む。\n\n.LAB NEXT\n.END\n"),
        "\r\n\r\n.GRP A B\r\nあ\r\nい\r\n\r\n.END\r\n",
        "\r\r.GRP A B\rあ\rい\r\r.END\r",
        "あ",
        "\n\nあ\nい\n.END\n",
        "あ\n＃ inside the message\n.END\n",
        ".SEL L1 はい\nいいえ\n.SEL L2 ううん\n",
        "//// slash\n＃ hash\n// comment\n/// three\n\n.SED\n",
        ".GRP A B C\n",
        ".GRP A",
        "\n\n.END",
        "＃ no line break",
        "//// no line break",
        ".RST AB\n",
        "\n\n.RSX A\n.RSX BC\n",
        ".GRPX\n",
        ".5\n",
        ". A\n",
        "12AB\n",
        ".LGR 12AB\n",
        "_\n",
        "ｱ\n",
        ".PST A * 1\n",
        ".PJP A + 1 L\n",
        ".END 3 4\n",
        ".DOF X\n",
    };
    for (const char* source : cases) {
        std::string text = Sjis(source);
        EXPECT_EQ(ByCompiler(text), ByReference(text)) << "source: " << source;
    }
}

TEST_F(LalrAgreementTest, FuzzSeeds) {
    namespace fs = std::filesystem;
    // Counted because an empty folder would otherwise let the test pass without a single
    // comparison.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TAMSEL_SOURCE_DIR) / "fuzz/corpus/script_compile_fuzz")) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream contents;
        contents << file.rdbuf();
        std::string text = contents.str();
        // Both parsers get a C string and so end at the first zero byte. Without one, find gives
        // npos and the whole text stays.
        text = text.substr(0, text.find('\0'));
        EXPECT_EQ(ByCompiler(text), ByReference(text)) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

// Scripts of up to 12 lines, each either a well-formed statement or a random run of
// tokens and stray bytes, with random line ends.
class ScriptGenerator {
public:
    // Uniform(12) gives 0 to 11 lines, so an empty script can come up as well. Each draw moves the
    // one random sequence on: a change to a table or to the order of draws changes the scripts
    // that follow.
    std::string Next() {
        static const char* statements[] = {
            ".GRP BG01", ".GRP A B", ".chr g", "", "", "// c", "＃ h", "//// s", ".PST A + 1", ".PJP A > 3 GOOD",
            ".JMP NEXT", ".LAB GOOD", "あい", "@V0001", ".SEL L1 はい", ".RMS あ", ".CLM い", ".RST A", ".END",
            ".END1 X", ".S2M", ".DOF", ".IVG 0", ".SSL 1", ".RSX b", ".RST AB", ".SED",
        };
        static const char* pieces[] = {
            ".GRP", ".grp", ".CHR", ".LAB", ".PST", ".PJP", ".SEL", ".RMS", ".CLM", ".RST", ".RSX", ".END", ".END1",
            ".SED", ".DOF", ".S1M", ".VOI", "@", ".IVG", ".GRPX", ".5", ". ", "A", "AB", "12", "12AB", "x_y", "=",
            "+", "-", "<", ">", "*", "/", "//", "// note", "///", "//// slash", "＃ hash", "あ", "「おは」", "ｱ",
            " ", "\t", "_", "#", ".RJP", ".JMP", ".DON",
        };
        static const char* breaks[] = {"\n", "\r\n", "\r"};
        std::string utf8;
        int lines = Uniform(12);
        for (int line = 0; line < lines; ++line) {
            // Two lines in three are whole statements. Random pieces nearly always end in an
            // error, which would hide the nodes and leave only error lines to compare.
            if (Uniform(3) != 0) {
                utf8 += statements[Uniform(std::size(statements))];
            } else {
                for (int k = Uniform(5); k > 0; --k) {
                    utf8 += pieces[Uniform(std::size(pieces))];
                    if (Uniform(2)) utf8 += ' ';
                }
            }
            // Breaks between lines are certain; after the last line one comes half the time, so
            // that input ending in the middle of a statement is covered too.
            if (line + 1 < lines || Uniform(2)) utf8 += breaks[Uniform(std::size(breaks))];
        }
        return utf8;
    }

private:
    // The C++ standard fixes the output of mt19937 but not that of its distributions, so the plain
    // remainder gives the same scripts with every library. n must not be 0.
    int Uniform(size_t n) { return static_cast<int>(m_random() % n); }
    std::mt19937 m_random{20261222};
};

TEST_F(LalrAgreementTest, GeneratedScripts) {
    ScriptGenerator generator;
    int compiled = 0, mismatches = 0;
    // Stops at the fifth mismatch, as one difference in the parsers can show up in very many
    // scripts.
    for (int i = 0; i < 20000 && mismatches < 5; ++i) {
        std::string source = generator.Next();
        std::string text = Sjis(source);
        std::string expected = ByReference(text);
        std::string got = ByCompiler(text);
        if (got != expected) {
            ++mismatches;
            ADD_FAILURE() << "source: " << source << "\nreference:\n" << expected << "compiler:\n" << got;
        }
        if (expected.find("error ") == std::string::npos) ++compiled;
    }
    // A loop cut short by mismatches may miss this count as well; look at the mismatches first.
    EXPECT_GT(compiled, 2000) << "the generated scripts should compile often enough to compare node lines";
}

}  // namespace

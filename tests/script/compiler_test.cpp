// The compiler: the node each statement builds, node lines and page numbers, and every
// compile error with its diagnostic line and reported line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script_fixture.h"

namespace {

using namespace TextScript;
using script_test::Catch;
using script_test::Sjis;
using script_test::Utf8;

// "line:kind[:page][:op][ args…]" for every node, separated by " | ".
std::string Nodes(const ScriptStateGroup& group) {
    std::string out;
    for (const ScriptStateNode* node = group.First(); node; node = node->Next()) {
        if (!out.empty()) out += " | ";
        out += std::to_string(node->m_nLine) + ":" + std::to_string(node->m_nKind);
        // Page and operator are printed only when they are not zero, so a page break reads
        // "3:34:p1" and a .PST with a minus "2:9:- A 1", while a plain command shows just its
        // line, kind and arguments.
        if (node->m_nPage) out += ":p" + std::to_string(node->m_nPage);
        if (node->m_cOperator) out += std::string(":") + node->m_cOperator;
        for (uint32_t i = 0; i < node->ArgCount(); ++i) out += " " + Utf8(node->Arg(i));
    }
    return out;
}

class CompilerTest : public script_test::ScriptTest {};

TEST_F(CompilerTest, StatementsBuildTheirNodesWithTheirLines) {
    struct Case {
        const char* source;
        const char* nodes;
    } cases[] = {
        {"", "1:0"},
        {".GRP A\n.GRP A B\n", "2:2 A | 3:2 A B | 3:0"},
        {".GRP A\n\n.CHR B\n", "2:2 A | 3:34:p1 | 4:3 B | 4:0"},
        {".GRP A\n// c\n.CHR B\n", "2:2 A | 3:34:p1 | 4:3 B | 4:0"},
        {".GRP A\n\n\n\n\n\n.CHR B\n", "2:2 A | 7:34:p1 | 8:3 B | 8:0"},
        {"\n.LAB X\n", "2:34:p1 | 3:5 X | 3:0"},
        {"\nＡ\nＢ\n\n.END\n", "3:34:p1 | 4:1 Ａ\nＢ | 5:34:p2 | 6:27 | 6:0"},
        {"Ａ", "1:1 Ａ | 1:0"},
        {"＃ note\n//// slash\n\n.SED\n", "4:34:p1 | 5:30 | 5:0"},
        {".PST A - 1\n.PST A + 1\n.PST A = 1\n", "2:9:- A 1 | 3:9:+ A 1 | 4:9:= A 1 | 4:0"},
        {".PJP A < 3 L\n.PJP A = B L\n.PJP 3 > A L\n", "2:17:< A 3 L | 3:17:= A B L | 4:17:> 3 A L | 4:0"},
        {".SEL L1 はい\n.SEL L2 いいえ\n", "2:10 L1 はい | 3:10 L2 いいえ | 3:0"},
        {".RMS ああ\n.CLM いい\nうう\n", "2:11 ああ | 4:12 いい\nうう | 4:0"},
        {"@v1\n.VOI V2\n", "2:14 V1 | 3:14 V2 | 3:0"},
        {".END\n.END1 X\n.END2\n.END 3\n", "2:27 | 3:28 X | 4:29 | 5:27 3 | 5:0"},
        {".RST A\n.RSX b\n.RSP C\n.DON D\n.DOF\n.TOF\n", "2:19 A | 3:20 B | 4:18 C | 5:22 D | 6:23 | 7:24 | 7:0"},
        {".S1A a\n.S1B b\n.S1M\n.S2A c\n.S2B d\n.S2M\n.FLS e\n",
         "2:36 A | 3:37 B | 4:38 | 5:39 C | 6:40 D | 7:41 | 8:35 E | 8:0"},
        {".LGR 1\n.WAV W\n.JMP J\n.RJP R\n.SFS S\n.IVG 0\n.SSL 1\n.DGR G\n",
         "2:13 1 | 3:8 W | 4:15 J | 5:16 R | 6:21 S | 7:25 0 | 8:26 1 | 9:31 G | 9:0"},
    };
    for (const Case& c : cases) {
        // A new group for each source, so the list holds only the nodes of that source.
        ScriptStateGroup group;
        Compile(group, c.source);
        EXPECT_EQ(Nodes(group), c.nodes) << "source: " << c.source;
    }
}

TEST_F(CompilerTest, PagesAreNumberedInFileOrder) {
    ScriptStateGroup group;
    // Four breaks come out of this: the blank first line, the one after .JMP B, the one after .LAB
    // B, and the two before .END, which count once.
    Compile(group, "\n.JMP B\n\n.LAB B\n\n.LAB A\n\n\n.END\n");
    std::string pages;
    for (const ScriptStateNode* node = group.First(); node; node = node->Next())
        if (node->Kind() == NodeKind::PageBreak) pages += std::to_string(node->m_nPage);
    EXPECT_EQ(pages, "1234");
}

TEST_F(CompilerTest, VariablesAreMadeForPstPjpRspAndDon) {
    ScriptStateGroup group;
    // Nothing is run here, so the records come from compiling alone. B and D show that either side
    // of a .PJP comparison may be a variable; the numbers, the label L and the names given to .RST
    // and .JMP make no record.
    Compile(group, ".PST A = 1\n.PJP B < 3 L\n.PJP 1 = D L\n.RSP E\n.DON F\n.RST G\n.JMP H\n");
    std::set<std::string> names;
    for (const auto& [key, record] : VariableStore()) names.insert(Utf8(record->Name()));
    EXPECT_EQ(names, (std::set<std::string>{"A", "B", "D", "E", "F"}));
}

TEST_F(CompilerTest, ErrorsAreReportedWithTheirLines) {
    struct Case {
        const char* source;
        const char* diag;
        int line;
        const char* message;
    } cases[] = {
        {".GRP A B C\n", "test.txt(-1): syntax error\n", 1, "syntax error"},
        {".GRP A", "test.txt(-1): syntax error\n", 1, "syntax error"},
        {"\n\n.END", "test.txt(-1): syntax error\n", 3, "syntax error"},
        {"\n.GRP A\n/x\n", "test.txt(-1): syntax error\n", 3, "syntax error"},
        {".JMP\n", "test.txt(-1): syntax error\n", 2, "syntax error"},
        {".GRP A ＃ x\n", "test.txt(-1): syntax error\n", 1, "syntax error"},
        {"＃ x", "test.txt(-1): syntax error\n", 1, "syntax error"},
        {"A\n", "test.txt(-1): syntax error\n", 1, "syntax error"},
        {".PST A * 1\n", "test.txt(-1): syntax error\n", 1, "syntax error"},
        {".PJP A + 1 L\n", "test.txt(-1): syntax error\n", 1, "syntax error"},
        {"\n\n\n.RST AB\n", "test.txt(-1): 変数名は１文字にして下さい\n", 5, "変数名は１文字にして下さい"},
        {"\n.GRPX A\n", "test.txt(2): Compile Error: コマンド名が違います。\n", 2, "コマンド名が違います。"},
    };
    for (const Case& c : cases) {
        ScriptStateGroup group;
        script_test::Report report = Catch([&] { Compile(group, c.source); });
        // The assertion leaves the whole test when a source compiles after all, because the fields
        // checked below mean something only after a throw.
        ASSERT_TRUE(report.thrown) << "source: " << c.source;
        EXPECT_EQ(report.diag, c.diag) << "source: " << c.source;
        EXPECT_EQ(report.line, c.line) << "source: " << c.source;
        EXPECT_EQ(report.message, c.message) << "source: " << c.source;
        EXPECT_EQ(report.source, "test.txt");
    }
}

}  // namespace

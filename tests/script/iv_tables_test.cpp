// iv.txt: the twenty jump entries, judge blocks and their operators, the quirks of the
// format (A=1, comments in captions, short files) and the format error.
#include <gtest/gtest.h>

#include <string>

#include "script_fixture.h"

namespace {

using namespace TextScript;
using script_test::Catch;
using script_test::Sjis;
using script_test::Utf8;

std::string JumpLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "J" + std::to_string(i) + " caption " + std::to_string(i) + "\n";
    return text;
}

std::string Blocks(const ScriptStateGroup& group) {
    std::string out;
    // The cast is needed because JudgeTable is called on a const group; the blocks are only read.
    for (const IVJUDGETABLENODE* block = const_cast<ScriptStateGroup&>(group).JudgeTable().First(); block;
         block = block->Next()) {
        out += "#" + std::to_string(block->m_nNumber) + " " + Utf8(block->m_strLabel) + ":";
        // Operators are stored as one character, and 0 is printed as the digit so that it can be
        // seen.
        for (const JudgeCondition& c : block->m_conditions)
            out += " [" + Utf8(c.left) + (c.op ? std::string(1, c.op) : std::string("0")) + Utf8(c.right) + "]";
        out += ";";
    }
    return out;
}

class IvTablesTest : public script_test::ScriptTest {};

TEST_F(IvTablesTest, JumpEntriesTakeIdAndCaption) {
    ScriptStateGroup group;
    // The id is upper-cased and ends at a blank, a tab or a slash, so X/Y splits into X and a
    // caption starting with "/Y". A double slash cuts the caption but leaves the blank before it,
    // and an empty line uses up an entry.
    std::string text = "day1 first day\n  DAY2\tsecond // a note\n\nX/Y a/b\n";
    group.LoadTables(Sjis(text).c_str(), "iv.txt");
    IVJUMPTABLEGROUP& jumps = group.JumpTable();
    ASSERT_EQ(jumps.m_nCount, 20) << "fewer lines still give twenty entries";
    struct Case {
        int index;
        const char* id;
        const char* caption;
    } cases[] = {
        {0, "DAY1", "first day"}, {1, "DAY2", "second "}, {2, "", ""}, {3, "X", "/Y a/b"}, {19, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(jumps.Find(c.index)->m_strId), c.id) << c.index;
        EXPECT_EQ(Utf8(jumps.Find(c.index)->m_strCaption), c.caption) << c.index;
    }
    EXPECT_EQ(group.JudgeTable().m_nCount, 0);
}

// Two-character operators shrink to one: >= becomes ], <= becomes [ and <> becomes !. The operator
// takes up two characters, so "B= 2" keeps its 2 while "G=1" is left with an empty right side.
// Unknown operators give 0, and a # without digits gives block number 0.
TEST_F(IvTablesTest, JudgeBlocksAndOperators) {
    ScriptStateGroup group;
    std::string text = JumpLines(20) +
                       "#0\nroute_a\nLIKE_A >= 10\nLIKE_B << LIKE_A\n// comment\n"
                       "#0\nROUTE_B\n\n#12 trailing\n  LAB3 \n A == 1\n B= 2\n C <= 3\n D <> 4\n E >> 5\n F << 6\n"
                       "G=1\nH ? 7\nI <x 8\n#\nNONUM\n";
    group.LoadTables(Sjis(text).c_str(), "iv.txt");
    EXPECT_EQ(Blocks(group),
              "#0 ROUTE_A: [LIKE_A]10] [LIKE_B<LIKE_A];"
              "#0 ROUTE_B:;"
              "#12 LAB3: [A=1] [B=2] [C[3] [D!4] [E>5] [F<6] [G=] [H0] [I08];"
              "#0 NONUM:;");
}

TEST_F(IvTablesTest, BlocksGrowPastEightConditions) {
    ScriptStateGroup group;
    std::string text = JumpLines(20) + "#1\nL\n";
    for (int i = 0; i < 12; ++i) text += "V" + std::to_string(i) + " == " + std::to_string(i) + "\n";
    group.LoadTables(Sjis(text).c_str(), "iv.txt");
    // Checked first because First is dereferenced on the next line.
    ASSERT_EQ(group.JudgeTable().m_nCount, 1);
    EXPECT_EQ(group.JudgeTable().First()->m_conditions.size(), 12u);
}

TEST_F(IvTablesTest, AJudgeSectionNotStartingWithHashIsAFormatError) {
    for (auto [tail, line] : {std::pair{"\n\nROUTE\n", 23}, std::pair{"// c\nX\n", 22}}) {
        ScriptStateGroup group;
        std::string text = JumpLines(20) + tail;
        script_test::Report report = Catch([&] { group.LoadTables(Sjis(text).c_str(), "data/iv.txt"); });
        ASSERT_TRUE(report.thrown) << tail;
        EXPECT_EQ(report.line, line) << tail;
        EXPECT_EQ(report.diag, "data/iv.txt(" + std::to_string(line) + "): Compile Error: 書式が違います\n");
        EXPECT_EQ(report.source, "data/iv.txt");
        EXPECT_EQ(report.message, "書式が違います");
    }
}

}  // namespace

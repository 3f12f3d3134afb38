// LoadTables: reads iv.txt.  Twenty jump lines (id and caption; missing lines give empty
// entries), then judge blocks "#number", a label line and one condition per line.
//
// A block may hold any number of conditions: the record grows past its 8 slots, so a
// long condition list is honoured in full rather than cut or refused.
//
// A condition never reaches into the next line: only blanks are skipped around its
// operator, so a short line such as "A=1" (whose '1' the operator consumes) has an empty
// right operand instead of taking the first word of the next line, and the rest of that
// next line (another condition or the next block's "#") is not skipped with it.
#include "script/iv_tables.h"

#include "lib/text.h"
#include "script/script_errors.h"
#include "script/script_group.h"
#include "script/variables.h"

namespace TextScript {

namespace {

class TablesReader {
public:
    explicit TablesReader(ScriptStateGroup& group) : m_group(group), m_reader(group.Reader()) {}

    void ReadJumpTable() {
        for (int i = 0; i < kJumpTableEntries; ++i) {
            auto* entry = new IVJUMPTABLENODE;
            m_group.JumpTable().Insert(nullptr, entry);
            m_reader.SkipBlanks();
            m_reader.ReadWord(entry->m_strId, true);
            m_reader.SkipBlanks();
            int c;
            while ((c = m_reader.GetByteSkippingComments()) != '\n' && c != 0)
                entry->m_strCaption.push_back(static_cast<char16_t>(c));
        }
    }

    void ReadJudgeBlocks() {
        while (StartBlock()) {
            auto* block = new IVJUDGETABLENODE;
            std::u16string number;
            m_reader.ReadDigits(number);
            block->m_nNumber = ReadNumber(number);
            m_reader.SkipToEndOfLine();
            m_reader.SkipWhiteSpace();
            m_reader.ReadWord(block->m_strLabel, true);
            m_reader.SkipToEndOfLine();
            ReadConditions(*block);
            m_group.JudgeTable().Insert(nullptr, block);
        }
    }

private:
    // Moves past the '#' of the next block; false at the end of the text.
    bool StartBlock() {
        m_reader.SkipWhiteSpace();
        int c;
        while ((c = m_reader.GetByteSkippingComments()) == '\n') {
        }
        if (c == 0) return false;
        if (c != '#') throw MakeScriptError2(m_reader.Line(), kTextBadFormat);
        return true;
    }

    void ReadConditions(IVJUDGETABLENODE& block) {
        for (;;) {
            m_reader.SkipWhiteSpace();
            int c = m_reader.GetByteSkippingComments();
            m_reader.PushBack(c);
            if (c == '\n') {
                m_reader.GetByte();  // the line break a comment left
                continue;
            }
            if (c == '#' || c == 0) return;
            JudgeCondition condition;
            m_reader.ReadWord(condition.left, true);
            m_reader.SkipBlanks();
            condition.op = ReadOperator();
            m_reader.SkipBlanks();
            m_reader.ReadWord(condition.right, true);
            m_reader.SkipToEndOfLine();
            block.m_conditions.push_back(std::move(condition));
        }
    }

    // `=` and any one byte; `>>` `>=` `<<` `<=` `<>`; anything else is operator 0.
    char ReadOperator() {
        int c = m_reader.GetByte();
        if (c == '=') {
            m_reader.GetByte();
            return kJudgeEqual;
        }
        if (c != '<' && c != '>') {
            m_reader.PushBack(c);
            return kJudgeNever;
        }
        int d = m_reader.GetByte();  // consumed whatever it is
        if (c == '>') {
            if (d == '>') return kJudgeGreater;
            if (d == '=') return kJudgeGreaterOrEqual;
            return kJudgeNever;
        }
        if (d == '<') return kJudgeLess;
        if (d == '=') return kJudgeLessOrEqual;
        if (d == '>') return kJudgeNotEqual;
        return kJudgeNever;
    }

    ScriptStateGroup& m_group;
    ScriptReader& m_reader;
};

}  // namespace

bool JudgeHolds(char op, int32_t x, int32_t y) {
    switch (op) {
    case kJudgeEqual: return x == y;
    case kJudgeLess: return x < y;
    case kJudgeGreater: return x > y;
    case kJudgeLessOrEqual: return x <= y;
    case kJudgeGreaterOrEqual: return x >= y;
    case kJudgeNotEqual: return x != y;
    default: return false;
    }
}

int ScriptStateGroup::LoadTables(const char* text, std::string_view fileName) {
    m_reader.Reset(text);
    std::u16string source = lib::Utf8ToUtf16(fileName);
    return ReportingScriptErrors("Compile Error", source, [&] {
        TablesReader reader(*this);
        reader.ReadJumpTable();
        reader.ReadJudgeBlocks();
        return 0;
    });
}

}  // namespace TextScript

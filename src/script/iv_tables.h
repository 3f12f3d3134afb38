// script/iv_tables.h — the jump and judge tables read from iv.txt.
//
// The jump table holds exactly 20 entries (id and caption) addressed by position; the
// judge table holds blocks {number, label, conditions} that `Judge` evaluates in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/list.h"

namespace TextScript {

inline constexpr int kJumpTableEntries = 20;
// Conditions a judge block has room for before it grows.
inline constexpr size_t kJudgeConditionSlots = 8;

class IVJUMPTABLEGROUP;
class IVJUDGETABLEGROUP;

class IVJUMPTABLENODE : public lib::CListNode<IVJUMPTABLENODE, IVJUMPTABLEGROUP> {
public:
    std::u16string m_strId;       // upper-cased word
    std::u16string m_strCaption;  // the rest of the line, each byte widened
};

class IVJUMPTABLEGROUP : public lib::CListGroup<IVJUMPTABLEGROUP, IVJUMPTABLENODE> {};

// Operator codes of a judge condition; 0 is never true.
enum JudgeOperator : char {
    kJudgeNever = 0,
    kJudgeEqual = '=',
    kJudgeLess = '<',
    kJudgeGreater = '>',
    kJudgeLessOrEqual = '[',
    kJudgeGreaterOrEqual = ']',
    kJudgeNotEqual = '!',
};

struct JudgeCondition {
    std::u16string left;   // upper-cased words
    std::u16string right;
    char op = kJudgeNever;
};

class IVJUDGETABLENODE : public lib::CListNode<IVJUDGETABLENODE, IVJUDGETABLEGROUP> {
public:
    IVJUDGETABLENODE() { m_conditions.reserve(kJudgeConditionSlots); }

    int32_t m_nNumber = 0;
    std::u16string m_strLabel;                 // upper-cased word
    std::vector<JudgeCondition> m_conditions;  // in file order; grows past 8
};

class IVJUDGETABLEGROUP : public lib::CListGroup<IVJUDGETABLEGROUP, IVJUDGETABLENODE> {};

// True when `x op y` holds (signed comparison).
bool JudgeHolds(char op, int32_t x, int32_t y);

}  // namespace TextScript

// ScriptStateNode: its operands and the base behaviour of the core node kinds.
#include "script/script_node.h"

#include <cstring>
#include <new>

#include "lib/ascii_case.h"
#include "lib/errors.h"
#include "script/interpreter_state.h"
#include "script/script_errors.h"
#include "script/script_group.h"
#include "script/script_heaps.h"
#include "script/variables.h"

namespace TextScript {

namespace {

bool BeginsWithDigit(std::u16string_view text) { return !text.empty() && text[0] >= u'0' && text[0] <= u'9'; }

}  // namespace

void* ArgValue::operator new(size_t size) {
    // A null block must become bad_alloc here, because new would otherwise run the constructor on
    // a null pointer.
    if (void* block = ArgValueHeap().Allocate(size)) return block;
    throw std::bad_alloc();
}

void ArgValue::operator delete(void* block) { ArgValueHeap().Free(block); }

ArgValue::ArgValue(std::u16string_view text)
    : m_pText(new char16_t[text.size() + 1]), m_nLength(static_cast<uint32_t>(text.size())) {
    std::memcpy(m_pText, text.data(), text.size() * sizeof(char16_t));
    m_pText[text.size()] = 0;
}

ArgValue::~ArgValue() { delete[] m_pText; }

ScriptStateNode::~ScriptStateNode() {
    // The link lives inside the record being deleted, so it is read first.
    while (m_pFirstArg) {
        ArgValue* next = m_pFirstArg->m_pNext;
        delete m_pFirstArg;
        m_pFirstArg = next;
    }
}

void ScriptStateNode::AddArg(std::u16string_view text) {
    // Walks the links rather than the nodes, so an empty list needs no special case and operands
    // keep their source order.
    ArgValue** link = &m_pFirstArg;
    while (*link) link = &(*link)->m_pNext;
    *link = new ArgValue(text);
    ++m_nArgCount;
}

std::u16string_view ScriptStateNode::Arg(uint32_t index) const {
    const ArgValue* arg = m_pFirstArg;
    for (; arg && index > 0; --index) arg = arg->m_pNext;
    // An index past the end gives an empty view, so a missing operand looks the same as an empty
    // one.
    return arg ? arg->Text() : std::u16string_view();
}

ScriptStateNode* ScriptStateNode::Execute() {
    return WithNodeLine([this] { return ExecuteCore(); });
}

// Answers the node to run next; kinds without a case simply pass on to their successor.
ScriptStateNode* ScriptStateNode::ExecuteCore() {
    switch (Kind()) {
    case NodeKind::PST: return ExecutePst();
    case NodeKind::CLM: return ExecuteClm();
    case NodeKind::JMP: return JumpTo(Arg(0));
    case NodeKind::RJP: return ExecuteRjp();
    case NodeKind::PJP: return ExecutePjp();
    case NodeKind::RSP:
        VariableStore().FindOrCreate(Arg(0))->m_nValue = 0;
        return Next();
    case NodeKind::RST: return ResetVariables(true);
    case NodeKind::RSX: return ResetVariables(false);
    case NodeKind::IVG: return Owner()->Judge(VariableStore().ValueOf(Arg(0), 0));
    default: return Next();  // Terminator, LAB, RMS, LGR, DON, DOF, DGR …
    }
}

ScriptStateNode* ScriptStateNode::JumpTo(std::u16string_view label) {
    // The target is the page break before the label, not the label itself.
    if (ScriptStateNode* target = Owner()->FindLabel(label)) return target;
    throw LabelNotFound(m_nLine, label);
}

VariableRecord* ScriptStateNode::StoreVariable(uint32_t operand, bool create) {
    VariableTable& store = VariableStore();
    // Cached records hold for one generation of the store only; one number covers both slots, so
    // both are dropped together.
    if (m_nVariableGeneration != store.Generation()) {
        m_pVariables[0] = m_pVariables[1] = nullptr;
        m_nVariableGeneration = store.Generation();
    }
    VariableRecord*& cached = m_pVariables[operand];
    // A failed Find stays null and is retried on the next call, so a variable created later is
    // still picked up.
    if (!cached) cached = create ? store.FindOrCreate(Arg(operand)) : store.Find(Arg(operand));
    return cached;
}

// The value of operand 0 or 1 (default 0), as VariableTable::ValueOf gives it.
int32_t ScriptStateNode::OperandValue(uint32_t operand) {
    std::u16string_view text = Arg(operand);
    if (BeginsWithDigit(text)) return ReadNumber(text);
    // Reading never creates the variable; an absent one counts as 0.
    const VariableRecord* record = StoreVariable(operand, false);
    return record ? record->m_nValue : 0;
}

ScriptStateNode* ScriptStateNode::ExecutePst() {
    if (ReplayMode) return Next();
    VariableRecord* record = StoreVariable(0, true);
    std::u16string_view operand = Arg(1);
    // Only a leading digit passes, so a variable name or "-5" is an error; lowering a value takes
    // the '-' operator.
    if (!BeginsWithDigit(operand)) throw MakeScriptError2(m_nLine, kTextNotANumber);
    // Unsigned arithmetic makes overflow wrap instead of being undefined: 2147483647 plus 1 is
    // stored as -2147483648.
    uint32_t value = static_cast<uint32_t>(record->m_nValue);
    uint32_t number = static_cast<uint32_t>(ReadNumber(operand));
    switch (m_cOperator) {
    case '=': value = number; break;
    case '+': value += number; break;
    case '-': value -= number; break;
    }
    record->m_nValue = static_cast<int32_t>(value);
    return Next();
}

ScriptStateNode* ScriptStateNode::ExecuteClm() {
    // Skips the whole run of adjacent CLM nodes in one step; the result is null when the run ends
    // the list.
    ScriptStateNode* node = this;
    while (node && node->Kind() == NodeKind::CLM) node = node->Next();
    return node;
}

uint32_t RandomJumpRunLength(const ScriptStateNode* first) {
    uint32_t count = 0;
    // Counts forward from `first` only, so starting at the second node of a run of three gives 2.
    for (const ScriptStateNode* node = first; node && node->Kind() == NodeKind::RJP; node = node->Next()) ++count;
    return count;
}

ScriptStateNode* ScriptStateNode::ExecuteRjp() {
    // Requires the exact run length, which also guarantees that the Next() steps below stay on RJP
    // nodes.
    if (RandomJumpRunLength(this) != kRjpTargets) throw MakeScriptError2(m_nLine, kTextRjpNeedsThree);
    ScriptStateNode* chosen = this;
    // With three targets, a draw of 41 leaves 2, so two steps lead to the third node and its label
    // is used.
    for (int32_t k = ScriptRandom() % kRjpTargets; k > 0; --k) chosen = chosen->Next();
    return JumpTo(chosen->Arg(0));
}

ScriptStateNode* ScriptStateNode::ExecutePjp() {
    if (ReplayMode) return Next();
    int32_t x = OperandValue(0);
    int32_t y = OperandValue(1);
    // Any other operator never holds, so execution continues with the next node and the label is
    // not looked up.
    bool holds = (m_cOperator == '<' && x < y) || (m_cOperator == '=' && x == y) || (m_cOperator == '>' && x > y);
    return holds ? JumpTo(Arg(2)) : Next();
}

ScriptStateNode* ScriptStateNode::ResetVariables(bool sameFirstCharacter) {
    std::u16string_view pattern = Arg(0);
    // Only the first character of the operand counts, without regard to ASCII case: for "AB", RST
    // zeroes "A1" and "ABC" while RSX zeroes names starting otherwise.
    char16_t first = pattern.empty() ? 0 : lib::AsciiUpper(pattern[0]);
    for (const auto& [key, record] : VariableStore()) {
        std::u16string_view name = record->Name();
        char16_t own = name.empty() ? 0 : lib::AsciiUpper(name[0]);
        // Values are zeroed but the records stay in the table, so pointers cached by other nodes
        // keep working.
        if ((own == first) == sameFirstCharacter) record->m_nValue = 0;
    }
    return Next();
}

}  // namespace TextScript

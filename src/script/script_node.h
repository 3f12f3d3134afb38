// script/script_node.h — one compiled statement of a script.
//
// A ScriptStateNode sits in its ScriptStateGroup's list in file order and holds its
// operands as a chain of ArgValue records (from the 24-byte fixed heap).  `Execute` runs
// the core node kinds and returns the node to run next; the game layer derives from the
// node and handles its own kinds, passing the others to the base `Execute`.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/errors.h"
#include "lib/list.h"

namespace TextScript {

class ScriptStateGroup;
struct VariableRecord;

enum class NodeKind : uint8_t {
    Terminator = 0,
    Message = 1,
    GRP = 2,
    CHR = 3,
    CHL = 4,
    LAB = 5,
    WAV = 8,
    PST = 9,
    SEL = 10,
    RMS = 11,
    CLM = 12,
    LGR = 13,
    VOI = 14,
    JMP = 15,
    RJP = 16,
    PJP = 17,
    RSP = 18,
    RST = 19,
    RSX = 20,
    SFS = 21,
    DON = 22,
    DOF = 23,
    TOF = 24,
    IVG = 25,
    SSL = 26,
    END = 27,
    END1 = 28,
    END2 = 29,
    SED = 30,
    DGR = 31,
    PageBreak = 34,
    FLS = 35,
    S1A = 36,
    S1B = 37,
    S1M = 38,
    S2A = 39,
    S2B = 40,
    S2M = 41,
};

// One operand: always text (kind 1).  The record doubles as the link of the node's
// argument chain.
struct ArgValue {
    static constexpr int32_t kText = 1;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    explicit ArgValue(std::u16string_view text);
    ~ArgValue();
    ArgValue(const ArgValue&) = delete;
    ArgValue& operator=(const ArgValue&) = delete;

    std::u16string_view Text() const { return {m_pText, m_nLength}; }

    ArgValue* m_pNext = nullptr;  // next operand of the node
    char16_t* m_pText;            // owned, NUL-terminated
    uint32_t m_nLength;
    int32_t m_nKind = kText;
};
static_assert(sizeof(ArgValue) <= 24, "an argument value fills one block of the 24-byte heap");

class ScriptStateNode : public lib::CDoubleListNode<ScriptStateNode, ScriptStateGroup> {
public:
    explicit ScriptStateNode(uint16_t line) : m_nLine(line) {}
    ~ScriptStateNode() override;  // frees the arguments; the base unlinks the node

    // Runs the node and returns the node to run next (null ends the script).  A
    // ScriptError or ScriptError2 leaving it carries this node's line.
    virtual ScriptStateNode* Execute();

    NodeKind Kind() const { return static_cast<NodeKind>(m_nKind); }
    // Appends an operand.
    void AddArg(std::u16string_view text);
    // The text of operand `index`, empty when the node has fewer.
    std::u16string_view Arg(uint32_t index) const;
    uint32_t ArgCount() const { return m_nArgCount; }
    const ArgValue* FirstArg() const { return m_pFirstArg; }

    uint16_t m_nLine;        // the reader's line counter when the node was made
    uint8_t m_nKind = 0;     // NodeKind
    char m_cOperator = 0;    // '=' '+' '-' for PST, '=' '<' '>' for PJP, else 0
    int32_t m_nPage = 0;     // page number of a PageBreak, else 0

protected:
    // The base behaviour of each kind, errors not yet given the node's line.
    ScriptStateNode* ExecuteCore();
    // Runs `body` (which returns the next node); a ScriptError or ScriptError2 leaving it
    // is given this node's line, so the report names the statement.
    template <typename Body>
    ScriptStateNode* WithNodeLine(Body&& body) {
        try {
            return body();
        } catch (ScriptError& error) {
            error.line = m_nLine;
            throw;
        } catch (ScriptError2& error) {
            error.line = m_nLine;
            throw;
        }
    }

private:
    ScriptStateNode* ExecutePst();
    ScriptStateNode* ExecuteClm();
    ScriptStateNode* ExecuteRjp();
    ScriptStateNode* ExecutePjp();
    ScriptStateNode* ResetVariables(bool sameFirstCharacter);
    ScriptStateNode* JumpTo(std::u16string_view label);
    VariableRecord* StoreVariable(uint32_t operand, bool create);
    int32_t OperandValue(uint32_t operand);

    ArgValue* m_pFirstArg = nullptr;  // operands in source order (at most three)
    // The variables of operands 0 and 1 as last found in the store, valid while the store's
    // generation is m_nVariableGeneration: PST and PJP then skip the name lookup.
    VariableRecord* m_pVariables[2] = {};
    uint32_t m_nVariableGeneration = 0;
    uint32_t m_nArgCount = 0;
};

// A random jump is a run of exactly this many RJP statements, one per target; the game
// refuses any other count when it runs one, and the writer's check reports it beforehand.
inline constexpr uint32_t kRjpTargets = 3;
// The number of RJP nodes from `first` on without another node between them.
uint32_t RandomJumpRunLength(const ScriptStateNode* first);

}  // namespace TextScript

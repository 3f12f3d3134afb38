// script/script_group.h — a compiled script: its node list, the jump and judge tables of
// iv.txt, and the interpreter's run over the nodes.
//
// A group is compiled once (`LoadTables`, then `Compile`) and run once.  The game layer
// derives from it (making its own nodes through `CreateNode`, wrapping `Run` with its
// screen set-up).  Compile and run errors are reported on the diagnostic output and leave
// as a fatal ExceptionHandleT whose source is the script's file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lib/list.h"
#include "script/act_interface.h"
#include "script/iv_tables.h"
#include "script/script_node.h"
#include "script/script_reader.h"

namespace TextScript {

// What Run answers when control code 2 (step back) ended the run: the game layer goes
// back to an earlier page rather than ending the script.
inline constexpr int kRunResultStepBack = 3;

class ScriptStateGroup : public lib::CDoubleListGroup<ScriptStateGroup, ScriptStateNode> {
public:
    ScriptStateGroup() = default;
    ~ScriptStateGroup() override;  // the nodes first, then the tables and the name

    // Makes a node for this group with the reader's line (low 16 bits), page 0 and no
    // arguments; the compiler links it at once.
    virtual ScriptStateNode* CreateNode();
    // Resets the run state, makes the variables the judge table names, records the
    // script in the history; 1 when it was there already.
    virtual int PrepareRun();
    virtual void FinishRun();
    // Runs from the first node (page −1) or after the page break of `page`.  Returns 0,
    // or 1 / 2 / kRunResultStepBack when control code 0 / 1 / 2 ended the run.
    virtual int Run(int page);
    // A service hook of the game layer; the base answers 0.
    virtual int Request(int code, std::u16string_view text, int value);

    // Compiles the NUL-terminated code page 932 `text`; `fileName` (UTF-8) names the
    // script in reports.  Returns 0; throws ExceptionHandleT on an error.
    int Compile(const char* text, std::string_view fileName);
    // Reads iv.txt into the jump and judge tables.  Returns 0; throws ExceptionHandleT.
    int LoadTables(const char* text, std::string_view fileName);

    // The page break in front of the first label `name` (case ignored), or null when no
    // such label exists; ScriptError2 when the label has no page break before it.
    ScriptStateNode* FindLabel(std::u16string_view name) const;
    // The label chosen by the judge blocks numbered `n`, else by jump entry `n`.
    ScriptStateNode* Judge(int32_t n) const;

    const std::u16string& FileName() const { return m_strFileName; }
    ScriptReader& Reader() { return m_reader; }
    IVJUMPTABLEGROUP& JumpTable() { return m_JumpTable; }
    IVJUDGETABLEGROUP& JudgeTable() { return m_JudgeTable; }
    const IVJUMPTABLEGROUP& JumpTable() const { return m_JumpTable; }
    const IVJUDGETABLEGROUP& JudgeTable() const { return m_JudgeTable; }

    IWaitAct* WaitAction = nullptr;       // the action Run waits on, or null
    ScriptStateNode* CurrentNode = nullptr;  // the node being executed

private:
    friend class ScriptParser;

    struct LabelHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>()(name); }
    };
    using LabelIndex = std::unordered_map<std::u16string, const ScriptStateNode*, LabelHash, std::equal_to<>>;

    // Appends a node the compiler has finished: a PageBreak gets the next page number, a
    // label enters the label index unless an earlier label has its name.
    void AppendCompiledNode(ScriptStateNode* node);
    ScriptStateNode* StartNode(int page);
    void WaitForAction();
    void ReleaseWaitAction();

    std::u16string m_strFileName;
    ScriptReader m_reader;
    IVJUMPTABLEGROUP m_JumpTable;
    IVJUDGETABLEGROUP m_JudgeTable;
    LabelIndex m_labelIndex;  // upper-cased label -> its first LAB node
    int32_t m_nPages = 0;     // page breaks numbered so far
};

}  // namespace TextScript

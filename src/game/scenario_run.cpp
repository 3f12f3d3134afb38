// RunScenario: the steps around one run of a script, and the clean-up that follows it on
// every path.
#include "game/scenario_run.h"

#include <memory>
#include <string>
#include <vector>

#include "game/game_archives.h"
#include "game/global_records.h"
#include "game/run_state.h"
#include "game/screen_hooks.h"
#include "game/script_state_app.h"
#include "game/script_text.h"
#include "game/stage_state.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "lib/trace.h"
#include "script/interpreter_state.h"
#include "script/script_errors.h"
#include "script/variables.h"
#include "ui/menu_model.h"

namespace game {
namespace {

constexpr char16_t kTablesFile[] = u"iv.txt";
constexpr char16_t kPrologueLabel[] = u"PRSK";
constexpr char16_t kPrologueVariable[] = u"REPR";

// What the title screen answers.
constexpr int kTitleBackToTitle = -1;
constexpr int kTitleQuit = 0;
constexpr int kTitleNewGame = 1;

std::vector<ScenarioRunPart>& RunParts() {
    static std::vector<ScenarioRunPart> parts;
    return parts;
}

void CompileScenario(ScriptStateGroup_App& group, std::u16string_view fileName) {
    std::string tables = LoadScriptText(Archives().script, kTablesFile);
    group.LoadTables(tables.c_str(), lib::Utf16ToUtf8(kTablesFile));
    std::string script = LoadScriptText(Archives().script, fileName);
    group.Compile(script.c_str(), lib::Utf16ToUtf8(fileName));
}

// A new game starts with no variables; the snapshot a save on the first page stores is
// taken of that empty store, not left from the previous game.
void StartWithNoVariables() {
    TextScript::VariableStore().Clear();
    TextScript::TakeVariableSnapshot();
}

// The page in front of the label "PRSK"; a missing label is the usual script error.
int ProloguePage(ScriptStateGroup_App& group) {
    return TextScript::ReportingScriptErrors("Runtime Error", group.FileName(), [&] {
        TextScript::ScriptStateNode* node = group.FindLabel(kPrologueLabel);
        if (node == nullptr) throw TextScript::LabelNotFound(0, kPrologueLabel);
        return static_cast<int>(node->m_nPage);
    });
}

// The page the run starts at: −1 for the first node.  A slot saved before the first page
// break holds page 0, which starts at the first node as well.
int StartPage(ScriptStateGroup_App& group, int mode) {
    if (mode >= 2) {
        int page = LoadSlot(mode - 1);
        return page == 0 ? -1 : page;
    }
    if (!PrologueSkip) return -1;
    PrologueSkip = false;
    return ProloguePage(group);
}

// Steps 1 to 7 of a run; `globalsLoaded` is set once the records were read.
int PlayScenario(ScriptStateGroup_App& group, std::u16string_view fileName, int mode, bool& globalsLoaded) {
    CompileScenario(group, fileName);
    LoadGlobals(group.SceneList);
    globalsLoaded = true;
    StartWithNoVariables();
    ClearStageRecords();
    for (const ScenarioRunPart& part : RunParts())
        if (part.begin != nullptr) part.begin();
    ui::Menu().Enable(ui::kCmdBackToTitle, true);
    PrologueSkip = false;
    if (mode < 2) {
        int answer = RunTitleScreen(mode);
        if (answer == kTitleBackToTitle) return 1;
        if (answer == kTitleQuit) return 0;
        mode = answer == kTitleNewGame ? 0 : answer;
    }
    ClearStageRecords();
    ui::Menu().Enable(ui::kCmdBackToTitle, true);
    ui::Menu().Enable(ui::kCmdLoad, true);
    int page = StartPage(group, mode);
    TextScript::ReplayMode = 0;
    int result = group.Run(page);
    if (TextScript::VariableStore().ValueOf(kPrologueVariable, 0) != 0) SetFlag(Globals().readFlags, kPrologueFlag);
    return result;
}

// The end of every run.  The records are written back only when this run read them: a run whose
// script did not compile or whose records could not be read must not overwrite the
// player's stored progress with the defaults.
void FinishScenario(ScriptStateGroup_App& group, bool globalsLoaded) {
    if (globalsLoaded) StoreGlobals(group.SceneList);
    ClearStageRecords();
    for (const ScenarioRunPart& part : RunParts())
        if (part.end != nullptr) part.end();
    Globals().albumList.clear();
    SetCurrentScriptGroup(nullptr);
}

}  // namespace

void AddScenarioRunPart(const ScenarioRunPart& part) { RunParts().push_back(part); }

int RunScenario(std::u16string_view fileName, int mode) {
    lib::TraceEvent("scenario").Str("file", fileName).Int("mode", mode);
    auto group = std::make_unique<ScriptStateGroup_App>();
    SetCurrentScriptGroup(group.get());
    bool globalsLoaded = false;
    int result = 0;
    try {
        result = PlayScenario(*group, fileName, mode, globalsLoaded);
    } catch (...) {
        // The error in flight is the one to report; one the clean-up raises meanwhile
        // (the records not written) is told on the diagnostic output.
        try {
            FinishScenario(*group, globalsLoaded);
        } catch (const ExceptionHandleT& second) {
            lib::DebugPrintf("the clean-up after an error failed as well: %s\n",
                             lib::Utf16ToUtf8(second.message).c_str());
            SetCurrentScriptGroup(nullptr);
        }
        throw;
    }
    FinishScenario(*group, globalsLoaded);
    return result;
}

}  // namespace game

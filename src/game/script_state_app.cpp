// The game's script node and group: the node heap, the dispatch, the scene around the
// outermost run, the scene list and the service requests.
#include "game/script_state_app.h"

#include <new>

#include "game/command_dispatch.h"
#include "game/game_archives.h"
#include "game/game_sound.h"
#include "game/run_state.h"
#include "game/scene.h"
#include "game/script_text.h"
#include "game/stage_restore.h"
#include "game/step_back.h"
#include "game/timed_frames.h"
#include "lib/errors.h"
#include "lib/fixed_heap.h"
#include "lib/ascii_case.h"

namespace game {
namespace {

ScriptStateGroup_App* g_pCurrentGroup = nullptr;
int g_nRunDepth = 0;   // runs in progress; the scene belongs to the outermost

// The blocks of the game's script nodes.  A 32-bit build keeps them in a heap of 32-byte
// blocks; here a node is larger, so the heap's blocks take the node's size.
lib::FixedHeap& NodeHeap() {
    static lib::FixedHeap heap(sizeof(ScriptStateNode_App), 4096, alignof(ScriptStateNode_App));
    return heap;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lib::AsciiUpper(a[i]) != lib::AsciiUpper(b[i])) return false;
    return true;
}

// The run depth for the time of one Run, also when it ends by an exception.
struct RunDepth {
    RunDepth() { ++g_nRunDepth; }
    ~RunDepth() { --g_nRunDepth; }
    RunDepth(const RunDepth&) = delete;
    RunDepth& operator=(const RunDepth&) = delete;
};

}  // namespace

void* ScriptStateNode_App::operator new(size_t size) {
    if (void* block = NodeHeap().Allocate(size)) return block;
    throw std::bad_alloc();
}

void ScriptStateNode_App::operator delete(void* block) { NodeHeap().Free(block); }

// The end of a page break's work in the outermost run is the start of the next page,
// where a step back can return to.
TextScript::ScriptStateNode* ScriptStateNode_App::Execute() {
    if (!IsGameKind(Kind())) return ScriptStateNode::Execute();
    TextScript::ScriptStateNode* next = WithNodeLine([this] { return DispatchGameCommand(*this); });
    if (Kind() == TextScript::NodeKind::PageBreak && g_nRunDepth == 1) RecordPageStart(m_nPage);
    return next;
}

ScriptStateGroup_App& ScriptStateNode_App::Group() const { return static_cast<ScriptStateGroup_App&>(*Owner()); }

ScriptStateGroup_App::ScriptStateGroup_App() { SceneList.reserve(kSceneListReserve); }

ScriptStateGroup_App::~ScriptStateGroup_App() {
    if (g_pCurrentGroup == this) g_pCurrentGroup = nullptr;
}

TextScript::ScriptStateNode* ScriptStateGroup_App::CreateNode() {
    return new ScriptStateNode_App(static_cast<uint16_t>(Reader().Line()));
}

int ScriptStateGroup_App::Run(int page) {
    if (g_nRunDepth > 0) {
        RunDepth depth;
        const int result = ScriptStateGroup::Run(page);
        // The page starts belong to the outermost run: it is the one that steps back.
        if (result == TextScript::kRunResultStepBack) throw ScriptException{kScriptStepBack};
        return result == 2 ? 2 + RequestedLoadSlot : result;
    }
    RunDepth depth;
    // The page starts live as long as this run, however it ends.
    struct PageStartsOfRun {
        PageStartsOfRun() { ClearPageStarts(); }
        ~PageStartsOfRun() { ClearPageStarts(); }
    } pageStarts;
    RecordPageStart(page);
    int result = RunInScene(page);
    // A step back ends this pass as a load would, and the run goes on from an earlier page
    // start with the same compiled script.
    while (result == TextScript::kRunResultStepBack) result = RunInScene(StepBack());
    return result == 2 ? 2 + RequestedLoadSlot : result;
}

int ScriptStateGroup_App::RunInScene(int page) {
    ResetRunState();
    DebugJumpPending = 0;
    int result = 0;
    try {
        BuildScene();
        RestoreStage();
        result = ScriptStateGroup::Run(page);
    } catch (...) {
        // The tear-down's closing frame is left out here: a frame could raise the quit in
        // place of the error on its way out.
        TearDownScene();
        StopGameChannels(false);
        throw;
    }
    TearDownScene();
    StopGameChannels(false);
    RunFrameOutsideScript();
    return result;
}

int ScriptStateGroup_App::Request(int code, std::u16string_view text, int) {
    switch (code) {
        case kRequestStopAndClear: StopAndClear(); return 1;
        case kRequestScriptFile: return static_cast<int>(ReadScriptFile(text).size());
        default: return 0;
    }
}

void ScriptStateGroup_App::StopAndClear() {
    if (SceneMessageWindow* window = MessageWindow()) window->CloseAtOnce();
    StopGameChannels(true);
}

const std::string& ScriptStateGroup_App::ReadScriptFile(std::u16string_view name) {
    m_requestedFile = LoadScriptText(Archives().script, name);
    return m_requestedFile;
}

bool ScriptStateGroup_App::HasScene(std::u16string_view name) const {
    for (const std::u16string& scene : SceneList)
        if (SameName(scene, name)) return true;
    return false;
}

bool ScriptStateGroup_App::AddScene(std::u16string_view name) {
    if (HasScene(name)) return false;
    SceneList.push_back(lib::ToAsciiUpper(name));
    return true;
}

ScriptStateGroup_App* CurrentScriptGroup() { return g_pCurrentGroup; }
void SetCurrentScriptGroup(ScriptStateGroup_App* group) { g_pCurrentGroup = group; }

}  // namespace game

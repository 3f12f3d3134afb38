/*
 * Lets the interpreter wait on pooled actions through a static array of adapters, one for each
 * pool index, that forward its calls to the bound action.
 */
#include "game/act_wait.h"

#include "lib/assert.h"

namespace game {
namespace {

// The interpreter and the timed actions speak of the same end state and skip event.
static_assert(TextScript::kActStateFinished == ACT_FINISHED);
static_assert(TextScript::kActEventSkip == ACT_SKIP);

class WaitAdapter final : public TextScript::IWaitAct {
public:
    void Bind(ACT* act) { m_pAct = act; }
    void Update() override { StepACT(m_pAct); }
    int State() const override { return m_pAct->state; }
    void SendEvent(int event) override {
        // An action without a callback ignores the event.
        if (m_pAct->callback) m_pAct->callback(m_pAct, event, nullptr, nullptr);
    }
    void ReturnToPool() override { ReleaseACT(m_pAct); }

private:
    // Null until WaitActOf binds it; State and SendEvent dereference it unchecked.
    ACT* m_pAct = nullptr;
};

WaitAdapter g_waitAdapters[kActPoolSize];

}  // namespace

TextScript::IWaitAct* WaitActOf(ACT* act) {
    const int index = ActPoolIndex(act);
    TAMSEL_ASSERT(index >= 0, "act", __LINE__);
    if (index < 0) return nullptr;
    // An index picks the same adapter every time, so repeated calls for one action return the same
    // pointer.
    g_waitAdapters[index].Bind(act);
    return &g_waitAdapters[index];
}

}  // namespace game

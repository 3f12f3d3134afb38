/*
 * Runs a timed action to its end by stepping frames in a nested loop, so the caller resumes only
 * afterwards.
 */
#include "game/act_run.h"

#include "lib/frame_input.h"

namespace game {
namespace {

class ReleasedAtEnd {
public:
    explicit ReleasedAtEnd(ACT* act) : m_pAct(act) {}
    ~ReleasedAtEnd() { ReleaseACT(m_pAct); }
    ReleasedAtEnd(const ReleasedAtEnd&) = delete;
    ReleasedAtEnd& operator=(const ReleasedAtEnd&) = delete;

private:
    ACT* m_pAct;
};

}  // namespace

void RunActToEnd(ACT* act, ActWait wait) {
    if (act == nullptr) return;
    // Set up before the action is attached, so an exception from AddACT or FrameStep still
    // releases it.
    ReleasedAtEnd release(act);
    AddACT(kActGeneralFirst, act);
    while (act->state != ACT_FINISHED) {
        if (wait == ActWait::ForPlayer) lib::MarkWaitingForPlayer();
        lib::FrameStep();
    }
}

}  // namespace game

#include "game/skip_for_choice.h"

#include "game/run_state.h"
#include "game/settings.h"
#include "lib/trace.h"

namespace game {

void EndSkipAndAutoForChoice() {
    if (Config().settings.textSkip2 == 0) return;
    if (SkipMode != kSkipOff) {
        SkipMode = kSkipOff;
        lib::TraceEvent("skip").Int("mode", kSkipOff);
    } else if (AutoMode) {
        AutoMode = false;
        lib::TraceEvent("auto").Bool("on", false);
    }
}

}  // namespace game

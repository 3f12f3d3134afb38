// game/skip_auto.h — changing skip mode and auto mode, each change traced ("skip" with
// the new mode, "auto" with whether it is on).  Everything that switches a mode (the page
// end, its buttons, a choice with TextSkip2) goes through these, so the trace shows every
// change once.
#pragma once

namespace game {

// SkipMode := mode (kSkipOff, kSkipByButton, kSkipWhileCtrlHeld); traced when it changes.
void ChangeSkipMode(int mode);
// AutoMode := on; traced when it changes.
void ChangeAutoMode(bool on);

}  // namespace game

// game/game_boxes.h — the two small boxes drawn on the game screen over everything: a
// notice banner that goes after a while or a click, and a yes/no question answered by
// clicking one of its two answers (it has no keyboard answer).
//
// Each box lives for one call: its sprites are added to the screen's group and removed
// on every way out, also when the frame step throws a control code or the quit, which
// then goes on.  The screen's surfaces are plain memory that a display change keeps, so a
// box never has to draw its text again.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// Shows `text` in the banner until no button or key is held, then for `ms`
// milliseconds or until a click or key press.
void ShowNotice(std::u16string_view text, uint32_t ms);
// Asks `question`: 1 for "はい", 0 for "いいえ".
int AskYesNo(std::u16string_view question);

}  // namespace game

// game/backlog_screen.h — the back log screen: the recorded messages over a darkened
// screen, a face beside every voiced one (a click on it plays the voice again) and a
// scroll bar with a thumb to drag, arrows, the wheel and Up/Down.  A right click or Esc
// leaves.  Opened from the page end's back log button with the message window hidden.
#pragma once

namespace game {

// Shows the screen until the player leaves it.  A control code arriving meanwhile ends
// the screen and is thrown again after the clean-up.  Traced as "backlog" with the
// number of entries and of lines.
void ShowBacklog();

// The layout file's face picture: 48 × 48 cells side by side.
inline constexpr char16_t kBacklogFacePicture[] = u"title/backlogface";

}  // namespace game

// game/choice.h — the text choice (SEL): one to three lines of text over a panel above
// the message window; the line under the pointer is red, and a left click on it goes on
// at the label written with it.
//
// The SEL statements written in a row make one choice; the first one runs it.  More than
// three in a row are refused with a script error on the first one's line.  The panel and
// the text view exist only while the choice waits, and are removed however it ends; the
// message window stays shown with the page's text.
#pragma once

namespace game {

// SEL.
void RegisterChoiceCommands();

}  // namespace game

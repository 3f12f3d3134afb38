// game/text_commands.h — the message line and TOF, and the registration of the text and
// page commands (messages, page breaks, TOF, the page end of SED in the replay) with the
// message window and the back log they use.
//
// A message is shown in the message window: the voice next to it starts with it, it is
// recorded in the back log, and it is typed letter by letter at the speed of the settings
// (at once while skipping).  A message whose text starts with "【" (the speaker's name)
// begins on the window's first line, every other message on the second.  A font change
// in the settings while a message types restarts it with the new face.
#pragma once

#include <string_view>

namespace TextScript {
class DxMessView2;
}

namespace game {

class ScriptStateNode_App;

// Registers the message (kind 1), the page break (34), TOF (24) and SED's page end, the
// game's message window and the back log's clearing.
void RegisterTextCommands();

// Draws a message's text at once: from the first line when it starts with "【", else from
// the second.  `rgb` is 0xRRGGBB.
void DrawMessageAtOnce(TextScript::DxMessView2& view, std::u16string_view text, uint32_t rgb);

// The character delay of the window in force: its delay base × the speed's percent / 100.
int CharacterDelayMs(int delayBase);

}  // namespace game

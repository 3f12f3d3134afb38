// game/save_paths.h — the ways to the save slots during the game: the save and load
// dialog from the menu and from the title screen, and the message window's quick save
// and quick load.
//
// The menu's save and load commands come during a frame step (the window's command
// handling); the dialog runs its own frames inside, as a modal dialog does.  A load never
// happens here: the chosen list index goes to RequestedLoadSlot, the running script ends
// with control code 1, and the next scenario run loads the slot.
#pragma once

#include "game/save_dialog.h"

namespace game {

// Shows the dialog in `mode` with LastSaveIndex selected; returns the list index of the
// slot saved or chosen, −1 when cancelled.  A save also makes it the new LastSaveIndex.
int ShowSaveDialog(SaveDialogMode mode);
// The title screen's load item: the dialog in load mode, LastSaveIndex left as it is.
// The list index chosen (the title then returns index + 2), or −1.
int ChooseSlotFromTitle();

// Menu command "セーブする(&S)": the dialog in save mode, then the notice "セーブしました".
void SaveFromMenu();
// Menu command "ロードする(&L)": the dialog in load mode; true when a slot was chosen
// (its index is in RequestedLoadSlot and the caller raises control code 1).
bool LoadFromMenu();

// The message window's quick-save button: the quick save of the scene (nothing during a
// scene replay), then the notice "セーブしました".
void QuickSave();
// The message window's quick-load button: asks "ロードしてもよろしいですか？"; on "はい"
// and a quick save to load, its index goes to RequestedLoadSlot and ScriptException
// {kScriptLoadSlot} is thrown.  Call it from the wait that handles the button.
void QuickLoad();

}  // namespace game

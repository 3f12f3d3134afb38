// game/scene_replay.h — the scene replay of the extras menu: pages of thumbnails of scenes
// ("sceneplay" of config.xml, pictures "title/s_p<n>" and "title/s_thumb1"); a scene is
// unlocked once SFS put its label into the scene list, and clicking it plays the script
// from that label's page in replay mode, then comes back to the page.
#pragma once

#include <string_view>

namespace game {

// The text of the menu item "タイトルに戻る(&X)" while a scene plays.
inline constexpr std::u16string_view kReplayBackText = u"再生メニューに戻る(&X)";

// Runs the replay from its first page until the player leaves it; the title music plays
// from every page built.  A slot chosen for loading during a scene leaves it and the
// title with control code 1.  Every sprite is gone when this returns or throws.
void RunSceneReplay();

// Plays the scene that starts at label `label` of the current script group, as a click
// on its thumbnail does: true when it played (the page is then shown again), false when
// the label stands behind no page break (nothing happens).  A label the script lacks is
// the script error "ラベルが見つかりません。[label]".  Raises control code 1 when the
// player chose a slot to load during the scene.
bool PlayReplayScene(std::u16string_view label);

}  // namespace game

#include "game/scene_replay.h"

#include <string>

#include "game/game_archives.h"
#include "game/game_sound.h"
#include "game/screen_sprite.h"
#include "game/script_state_app.h"
#include "game/sound_levels.h"
#include "game/stage_state.h"
#include "game/system_layout.h"
#include "game/thumbnail_pages.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "lib/trace.h"
#include "script/interpreter_state.h"
#include "script/script_errors.h"
#include "ui/menu_model.h"

namespace game {
namespace {

constexpr std::u16string_view kReplayElement = u"sceneplay";

bool InSceneList(const ThumbnailEntry& entry) {
    const ScriptStateGroup_App* group = CurrentScriptGroup();
    return group != nullptr && group->HasScene(entry.flag);
}

void PlayTitleMusic() {
    const std::u16string& music = CurrentSystemLayout().titleMusic;
    if (!music.empty()) PlayMusicOrVoice(Archives().sound, kMusicChannel, music, false);
}

// The page break in front of `label`, null when the label stands behind none.  A label
// the script lacks is reported as the script error it is: nothing outside a run would
// catch it.
TextScript::ScriptStateNode* SceneStart(ScriptStateGroup_App& group, std::u16string_view label) {
    TextScript::ScriptStateNode* start = nullptr;
    try {
        start = group.FindLabel(label);
    } catch (const ScriptError2&) {
        lib::DebugPrintf("replay: the label %s stands behind no page break; the scene is not played\n",
                         lib::Utf16ToUtf8(label).c_str());
        return nullptr;
    }
    if (start == nullptr) {
        TextScript::ReportScriptError("Runtime Error", group.FileName(), 0, TextScript::LabelNotFound(0, label).text);
    }
    return start;
}

// While a scene plays: the replay mode, the load and back items open, the back item's
// text saying where it leads; all put back however the scene ends.
class ReplayingScene {
public:
    explicit ReplayingScene(std::u16string_view label) : m_label(label) {
        ui::Menu().Enable(ui::kCmdBackToTitle, true);
        ui::Menu().Enable(ui::kCmdLoad, true);
        m_oldText = ui::Menu().Text(ui::kCmdBackToTitle).substr(0, kMenuTextLength);
        ui::Menu().SetText(ui::kCmdBackToTitle, std::u16string(kReplayBackText));
        TextScript::ReplayMode = 1;
        ClearStageRecords();
        lib::TraceEvent("replay").Str("scene", m_label).Bool("end", false);
    }
    ~ReplayingScene() {
        TextScript::ReplayMode = 0;
        ui::Menu().SetText(ui::kCmdBackToTitle, m_oldText);
        lib::TraceEvent("replay").Str("scene", m_label).Bool("end", true);
    }
    ReplayingScene(const ReplayingScene&) = delete;
    ReplayingScene& operator=(const ReplayingScene&) = delete;

private:
    // The saved text keeps at most this many characters.
    static constexpr size_t kMenuTextLength = 128;

    std::u16string m_label;
    std::u16string m_oldText;
};

// Plays the scene from its page break; control code 1 when a load was chosen meanwhile.
void PlayScene(ScriptStateGroup_App& group, std::u16string_view label, const TextScript::ScriptStateNode& start) {
    int result = 0;
    {
        ReplayingScene replaying(label);
        result = group.Run(static_cast<int>(start.m_nPage));
    }
    if (result > 1) throw ScriptException{kScriptLoadSlot};
}

}  // namespace

bool PlayReplayScene(std::u16string_view label) {
    ScriptStateGroup_App* group = CurrentScriptGroup();
    if (group == nullptr) return false;
    const TextScript::ScriptStateNode* start = SceneStart(*group, label);
    if (start == nullptr) return false;
    PlayScene(*group, label, *start);
    return true;
}

void RunSceneReplay() {
    ScriptStateGroup_App* group = CurrentScriptGroup();
    ThumbnailLayout layout;
    if (group == nullptr || !ReadThumbnailLayout(Archives().script, kReplayElement, layout)) return;
    ThumbnailPageScreen screen(layout, ThumbnailScreenKind{u"title/s_p", u"title/s_thumb1", &InSceneList, &PlayTitleMusic});
    screen.Build(0);
    for (;;) {
        const int index = screen.ChooseEntry();
        if (index < 0) return;
        const std::u16string label = screen.Entry(index).flag;
        const TextScript::ScriptStateNode* start = SceneStart(*group, label);
        if (start == nullptr) continue;
        screen.ShowPage(false);
        PlayScene(*group, label, *start);
        screen.ShowPage(true);
    }
}

}  // namespace game

// The game main: archives, interface resources, the logo and the loop over scenario runs.
#include "game/game_main.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <system_error>
#include <vector>

#include "archive/archive.h"
#include "dxdraw/dxsurface.h"
#include "game/game_archives.h"
#include "game/game_sound.h"
#include "game/global_records.h"
#include "game/interface_resources.h"
#include "game/scenario_run.h"
#include "game/screen_hooks.h"
#include "game/script_picture.h"
#include "game/settings.h"
#include "game/sound_levels.h"
#include "game/system_layout.h"
#include "game/timed_frames.h"
#include "lib/message_box.h"
#include "lib/text.h"
#include "port/port.h"
#include "script/variables.h"
#include "sound/device.h"
#include "ui/menu_model.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kStartScript[] = u"_start.txt";
constexpr int kSubmitSound = 0;
constexpr int kCancelSound = 1;

// The menu items that a scenario run opens itself, greyed between runs.
constexpr ui::MenuCommand kRunItems[] = {ui::kCmdBackToTitle, ui::kCmdSave, ui::kCmdLoad, ui::kCmdStepBack,
                                         ui::kCmdDebugWindow};
// The dialogs that must not open while the logo shows.
constexpr ui::MenuCommand kLogoItems[] = {ui::kCmdSoundSettings, ui::kCmdSystemSettings, ui::kCmdHeroName};

bool FileExists(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The archives the game main opened, published in Archives() while they are open.
struct OpenedArchives {
    IArchive* system = nullptr;
    IArchive* script = nullptr;
    IArchive* sound = nullptr;

    OpenedArchives() = default;
    OpenedArchives(const OpenedArchives&) = delete;
    OpenedArchives& operator=(const OpenedArchives&) = delete;
    ~OpenedArchives() {
        Archives() = GameArchives();
        SafeRelease(sound);
        SafeRelease(script);
        SafeRelease(system);
    }
};

IArchive* OpenStoryArchive(const fs::path& path, bool folder) {
    return folder ? CreateDirArchive(path) : OpenArchive(path);
}

// Missing data must not end the game as if it had been played: the player is told which
// folder was searched, and the program ends with a failure.
GameMainEnd ReportMissingData(const fs::path& searched) {
    lib::ShowErrorBox(u"エラー", u"データがありません。\n" + lib::Utf8ToUtf16(searched.string()),
                      port::MsgIcon::Error);
    return GameMainEnd::DataMissing;
}

void LoadInterfaceSound(int slot, std::u16string_view member) {
    uint64_t size = 0;
    ArchiveBuffer<> bytes(ReadArchiveFile(Archives().system, member, nullptr, &size));
    if (bytes) sound::LoadStaticSound(slot, bytes.get(), static_cast<size_t>(size));
}

// The fixed-pitch faces with Japanese coverage; a name beginning with '@' (a vertical
// writing face on Windows) is left out.
std::vector<std::u16string> FixedPitchJapaneseFonts() {
    std::vector<std::u16string> fonts;
    for (std::u16string& family : port::JapaneseFontFamilies(true))
        if (!family.empty() && family[0] != u'@') fonts.push_back(std::move(family));
    return fonts;
}

void EnableItems(std::span<const ui::MenuCommand> items, bool enabled) {
    for (ui::MenuCommand item : items) ui::Menu().Enable(item, enabled);
}

// The game's icon, the picture "icon" of the system archive, on the window (a game without
// one keeps the desktop's default).
void ShowWindowIcon() {
    DxDraw::DxSurface32* icon = LoadScriptPicture(Archives().system, u"icon", true);
    if (icon == nullptr) return;
    port::SetWindowIcon(port::PixelView{icon->Bits(), icon->Width(), icon->Height(), static_cast<ptrdiff_t>(icon->Pitch())});
    icon->Release();
}

void ShowLogo() {
    EnableItems(kLogoItems, false);
    DroppingControlCodes([] { ShowBrandLogo(); });
    EnableItems(kLogoItems, true);
}

// What the game main holds besides the archives, given up at its end however it ends.
struct GameResources {
    GameResources() = default;
    GameResources(const GameResources&) = delete;
    GameResources& operator=(const GameResources&) = delete;
    ~GameResources() {
        SetFontList(nullptr);
        SetSystemPicture(nullptr);
        TextScript::VariableStore().Clear();
        TextScript::VariableSnapshot().Clear();
        StopGameChannels(false);
    }
};

void PrepareGame() {
    if (sound::SoundPresent()) {
        LoadInterfaceSound(kSubmitSound, u"SUBMIT.WAV");
        LoadInterfaceSound(kCancelSound, u"CANCEL.WAV");
    }
    SetSystemPicture(LoadScriptPicture(Archives().system, u"SYSTEM", false));
    ShowWindowIcon();
    SetFontList(&FixedPitchJapaneseFonts);
    ApplyMasterVolume(Config().settings);
    Globals().lastSaveIndex = -1;
    std::fill(std::begin(Globals().readFlags), std::end(Globals().readFlags), uint8_t(0));
    ReadSystemLayout(Archives().script);
    Globals().heroName[0] = CurrentSystemLayout().heroFamilyName;
    Globals().heroName[1] = CurrentSystemLayout().heroGivenName;
    EnableItems(kRunItems, false);
    ShowLogo();
}

void PlayScenarios() {
    int mode = 0;
    do {
        EnableItems(kRunItems, false);
        mode = RunScenario(kStartScript, mode);
        StopGameChannels(false);
    } while (mode != 0);
}

}  // namespace

fs::path GameBase(const fs::path& gameDir, const fs::path& programFolder) {
    if (!gameDir.empty()) return gameDir;
    if (FileExists(programFolder / "system.saf")) return programFolder;
    // An installed program finds the game it was installed with: the build names the
    // data folder relative to the program's (bin/../share/tamsel/game), so the whole
    // installation can be moved or unpacked anywhere.
    const fs::path installed = programFolder / TAMSEL_INSTALLED_GAME_DIR;
    if (FileExists(installed / "system.saf")) return installed;
    return programFolder / ".." / "data";
}

ArchivePlan PlanArchives(const fs::path& base, bool archivesOnly) {
    ArchivePlan plan;
    plan.system = base / "system.saf";
    plan.folders = !archivesOnly && FileExists(base / "script" / "data" / "_start.txt");
    plan.script = plan.folders ? base / "script" / "data" : base / "script.saf";
    plan.sound = plan.folders ? base / "script" / "sound" : base / "sound.saf";
    return plan;
}

GameMainEnd GameMain(const GameMainOptions& options) {
    const ArchivePlan plan = PlanArchives(GameBase(options.gameDir, port::ProgramFolder()), options.archivesOnly);
    OpenedArchives opened;
    opened.system = OpenArchive(plan.system);
    if (opened.system == nullptr) return ReportMissingData(plan.system);
    opened.script = OpenStoryArchive(plan.script, plan.folders);
    if (opened.script == nullptr) return ReportMissingData(plan.script);
    opened.sound = OpenStoryArchive(plan.sound, plan.folders);
    if (opened.sound == nullptr) return ReportMissingData(plan.sound);
    Archives() = GameArchives{opened.system, opened.script, opened.sound};
    GameResources resources;
    PrepareGame();
    PlayScenarios();
    return GameMainEnd::Played;
}

}  // namespace game

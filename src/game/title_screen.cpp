#include "game/title_screen.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "dxdraw/draw_tree.h"
#include "game/brand_logo.h"
#include "game/ending_roll.h"
#include "game/game_archives.h"
#include "game/game_boxes.h"
#include "game/game_sound.h"
#include "game/global_records.h"
#include "game/hover_tracker.h"
#include "game/manual.h"
#include "game/message_window.h"
#include "game/picture_album.h"
#include "game/run_state.h"
#include "game/save_paths.h"
#include "game/scene_replay.h"
#include "game/screen_hooks.h"
#include "game/screen_sprite.h"
#include "game/sound_levels.h"
#include "game/system_layout.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/trace.h"
#include "ui/command_registry.h"
#include "ui/menu_command.h"

namespace game {
namespace {

// The columns of "title/title" and the tops of its normal and lit rows.
constexpr int kMainColumn = 0;
constexpr int kSettingsColumn = 256;
constexpr int kExtrasColumn = 512;
constexpr int kNormalRowTop = 608;
constexpr int kLitRowTop = 896;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The rows each menu's items take, in item order; the last item is "back" (or quit).
constexpr int kMainRows[] = {0, 1, 2, 3, 4, 5};
constexpr int kSettingsRows[] = {0, 1, 2, 5};
constexpr int kExtrasRows[] = {0, 1, 5};

// The dialogs of the settings menu's first three items, run as the window menu runs them.
constexpr ui::MenuCommand kSettingsDialogs[] = {ui::kCmdSystemSettings, ui::kCmdSoundSettings, ui::kCmdHeroName};
enum ExtrasItem : int { kExtrasAlbum = 0, kExtrasReplay = 1 };

// The title's fades: 16 frames of 0, 17, … 255 in and back out.
constexpr int kTitleFadeStep = 17;
constexpr int kOpaque = 255;
// What a menu answers for a right click.
constexpr int kMenuBack = -1;

constexpr char16_t kPrologueQuestion[] = u"プロローグをスキップしますか？";

void PlayTitleMusic() {
    const std::u16string& music = CurrentSystemLayout().titleMusic;
    if (!music.empty()) PlayMusicOrVoice(Archives().sound, kMusicChannel, music, false);
}

// The items of one menu of the title picture, lit while the pointer is over them.  They
// are drawn by their alpha (with the fade's brightness in the main menu), so items with
// rounded corners show the background around them.
class TitleMenu {
public:
    TitleMenu(DxDraw::DxSurface32* picture, int column, std::span<const int> rows, uint32_t mode, int level)
        : m_pPicture(picture), m_nColumn(column), m_rows(rows) {
        for (int row : m_rows) {
            const DxDraw::RECT place = TitleItemRect(row);
            const DxDraw::SPRITECELL cell = Cell(row, false);
            m_sprites.Add(m_pPicture, &cell, mode | DxDraw::BLT_USEALPHA, level, place.left, place.top);
            m_rects.push_back(place);
        }
    }

    // Frames (waits for the player) until an item is clicked (its index, once the button
    // is up and one more frame has run) or, when `rightIsBack`, the right button is
    // (kMenuBack).  Every item shows its normal look again before this returns.
    int Choose(bool rightIsBack) {
        HoverTracker hover;
        PlayerFrames frames;
        for (;;) {
            frames.Next();
            const int hit = hover.TrackHover(m_rects.data(), static_cast<int>(m_rects.size()), lib::Input().cursorX,
                                             lib::Input().cursorY, nullptr);
            if (hover.Changed()) {
                SetLook(hover.PreviousHovered(), false);
                SetLook(hit, true);
            }
            if (LeftPressed() && hit >= 0) {
                WaitMouseReleased();
                lib::FrameStep();
                SetLook(hit, false);
                return hit;
            }
            if (rightIsBack && RightPressed()) {
                WaitMouseReleased();
                SetLook(hover.Hovered(), false);
                return kMenuBack;
            }
        }
    }

    ScreenSprites& Sprites() { return m_sprites; }

private:
    DxDraw::SPRITECELL Cell(int row, bool lit) const {
        return PictureCell(m_nColumn, (lit ? kLitRowTop : kNormalRowTop) + kTitleRowStep * row, kTitleItemWidth,
                           kTitleItemHeight);
    }
    void SetLook(int item, bool lit) {
        if (item < 0) return;
        const DxDraw::SPRITECELL cell = Cell(m_rows[item], lit);
        m_sprites[item]->SetCell(&cell);
    }

    DxDraw::DxSurface32* m_pPicture;
    int m_nColumn;
    std::span<const int> m_rows;
    ScreenSprites m_sprites;
    std::vector<DxDraw::RECT> m_rects;
};

// The title's answer when control code `code` ended it.
int ResultOfControlCode(int code) {
    return code == kScriptLoadSlot ? kTitleLoadBase + RequestedLoadSlot : kTitleBackToTitle;
}

void SetTitleBlend(DxDraw::DxSprite& background, TitleMenu& menu, uint32_t mode, int level) {
    SetSpriteBlend(background, mode, level);
    menu.Sprites().SetBlend(mode | DxDraw::BLT_USEALPHA, level);
}

void FadeTitleIn(DxDraw::DxSprite& background, TitleMenu& menu) {
    for (int level = 0; level <= kOpaque; level += kTitleFadeStep) {
        SetTitleBlend(background, menu, DxDraw::BLT_BRIGHT, level);
        lib::FrameStep();
    }
    SetSpriteBlend(background, DxDraw::BLT_COPY, kOpaque);
}

// The fade out runs whatever ended the title; a control code arriving meanwhile replaces
// the answer as it would have ended the menu.
void FadeTitleOut(DxDraw::DxSprite& background, TitleMenu& menu, int& result) {
    for (int level = kOpaque; level >= 0; level -= kTitleFadeStep) {
        SetTitleBlend(background, menu, DxDraw::BLT_BRIGHT, level);
        try {
            lib::FrameStep();
        } catch (const ScriptException& exception) {
            result = ResultOfControlCode(exception.code);
        }
    }
}

// Runs `screen` with the menu's items hidden.  A control code the screen raises leaves
// them hidden: the title then fades out.
template <typename Screen>
void WithItemsHidden(TitleMenu& menu, Screen&& screen) {
    menu.Sprites().ShowAll(false);
    screen();
    menu.Sprites().ShowAll(true);
}

// The prologue question in the trace as the dialogs are: opened, then closed with the
// answer (1 はい, 0 いいえ), or closed without one when a control code took it away.
class TracedQuestion {
public:
    TracedQuestion() { lib::TraceEvent("dialog").Str("name", kName).Bool("open", true); }
    ~TracedQuestion() {
        lib::TraceEvent event("dialog");
        event.Str("name", kName).Bool("open", false);
        if (m_nAnswer >= 0) event.Int("result", m_nAnswer);
    }
    TracedQuestion(const TracedQuestion&) = delete;
    TracedQuestion& operator=(const TracedQuestion&) = delete;
    int Ask() { return m_nAnswer = AskYesNo(kPrologueQuestion); }

private:
    static constexpr const char* kName = "prologue";
    int m_nAnswer = -1;
};

// Start: with the prologue passed once, the player may skip it.
int StartNewGame() {
    PrologueSkip = false;
    if (IsFlagSet(Globals().readFlags, kPrologueFlag)) PrologueSkip = TracedQuestion().Ask() == 1;
    return kTitleNewGame;
}

// The main menu until start, a slot chosen or quit.
int RunMainMenu(DxDraw::DxSurface32& picture, DxDraw::DxSprite& background, TitleMenu& menu) {
    for (;;) {
        switch (menu.Choose(false)) {
            case kItemManual: WithItemsHidden(menu, [] { ShowManual(); }); break;
            case kItemStart: return StartNewGame();
            case kItemLoad:
                if (const int index = ChooseSlotFromTitle(); index >= 0) return kTitleLoadBase + index;
                break;
            case kItemSettings: WithItemsHidden(menu, [&] { RunSettingsMenu(picture); }); break;
            case kItemExtras: WithItemsHidden(menu, [&] { RunExtrasMenu(picture, background); }); break;
            case kItemQuit: return kTitleQuit;
            default: break;
        }
    }
}

// A settings dialog, run as its window menu command runs it.
void OpenSettingsDialog(ui::MenuCommand command) {
    if (!ui::Commands().Execute(command)) lib::DebugPrintf("settings menu: command %d has no dialog\n", command);
}

}  // namespace

DxDraw::RECT TitleItemRect(int row) {
    const SystemLayout& layout = CurrentSystemLayout();
    const int top = layout.titleMenuY + kTitleRowStep * row;
    return DxDraw::RECT{layout.titleMenuX, top, layout.titleMenuX + kTitleItemWidth, top + kTitleItemHeight};
}

int screens::RunTitleScreen(int /*mode*/) {
    PlayTitleMusic();
    int result = kTitleBackToTitle;
    {
        ScreenPicture picture = LoadScreenPicture(u"title/title");
        ScreenSprites backgroundSprites;
        const DxDraw::SPRITECELL whole = PictureCell(0, 0, kScreenWidth, kScreenHeight);
        DxDraw::DxSprite* background = backgroundSprites.Add(picture.get(), &whole, DxDraw::BLT_BRIGHT, 0, 0, 0);
        TitleMenu menu(picture.get(), kMainColumn, kMainRows, DxDraw::BLT_BRIGHT, 0);
        try {
            FadeTitleIn(*background, menu);
            PrepareMessageWindowFont();
            result = RunMainMenu(*picture, *background, menu);
        } catch (const ScriptException& exception) {
            result = ResultOfControlCode(exception.code);
        }
        FadeTitleOut(*background, menu, result);
    }
    StopGameChannel(kMusicChannel);
    lib::TraceEvent("title").Int("result", result);
    return result;
}

void RunSettingsMenu(DxDraw::DxSurface32& titlePicture) {
    TitleMenu menu(&titlePicture, kSettingsColumn, kSettingsRows, DxDraw::BLT_COPY, kOpaque);
    for (;;) {
        const int item = menu.Choose(true);
        if (item < 0 || item >= static_cast<int>(std::size(kSettingsDialogs))) return;
        OpenSettingsDialog(kSettingsDialogs[item]);
    }
}

void RunExtrasMenu(DxDraw::DxSurface32& titlePicture, DxDraw::DxSprite& background) {
    TitleMenu menu(&titlePicture, kExtrasColumn, kExtrasRows, DxDraw::BLT_COPY, kOpaque);
    for (;;) {
        const int item = menu.Choose(true);
        if (item != kExtrasAlbum && item != kExtrasReplay) return;
        menu.Sprites().ShowAll(false);
        background.Hide();
        if (item == kExtrasAlbum) {
            RunPictureAlbum();
            PlayTitleMusic();
        } else {
            RunSceneReplay();
        }
        background.Show();
        menu.Sprites().ShowAll(true);
    }
}

void InstallTitleScreens() {
    SetTitleScreenHooks(TitleScreenHooks{&screens::RunTitleScreen, &screens::ShowBrandLogo, &screens::ShowEndingRoll});
    RegisterManualCommand();
}

}  // namespace game

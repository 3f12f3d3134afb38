#include "game/turn_screen.h"

#include <cstdio>

#include "dxdraw/draw_tree.h"
#include "dxdraw/dxfont.h"
#include "game/command_dispatch.h"
#include "game/debug_jump.h"
#include "game/game_archives.h"
#include "game/hover_tracker.h"
#include "game/run_state.h"
#include "game/scene.h"
#include "game/scoped_view.h"
#include "game/script_picture.h"
#include "game/script_state_app.h"
#include "game/settings.h"
#include "game/skip_for_choice.h"
#include "game/stage_commands.h"
#include "game/text_width.h"
#include "game/wait_menu_items.h"
#include "lib/frame_input.h"
#include "lib/ref.h"
#include "lib/trace.h"
#include "script/variables.h"

namespace game {
namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateNode;
using PictureRef = lib::Ref<DxDraw::DxSurface32>;

// The banner's caption: white with a dark outline, anti-aliased, so it reads over the
// dark band of "turnbg" and over anything lighter the band lets through.  Both colours
// have equal red and blue, so they read the same in either colour order.
constexpr uint32_t kCaptionColour = 0xFFFFFF;
constexpr uint32_t kCaptionOutline = 0x101010;

DxDraw::BLTPARAMS Params(uint32_t flags, int level) {
    DxDraw::BLTPARAMS params{};
    params.flags = flags;
    params.level = static_cast<int16_t>(level);
    return params;
}

PictureRef LoadPicture(std::u16string_view name) { return PictureRef(LoadScriptPicture(Archives().script, name, false)); }

// The screen's own views go above the scene (and so above the message window).
void AddAboveScene(DxDraw::ssView* view) { OverlayGroup()->AddChild(view); }

// The caption drawn into the banner at its left, in the configured face at the banner's
// height.  Without that face nothing is drawn: the banner keeps its size and fades.
void DrawCaption(DxDraw::DxSurfaceSprite32& banner, std::u16string_view caption) {
    lib::Ref<DxDraw::DxFont> font(new DxDraw::DxFont());
    if (!font->SetFont(std::u16string(FontName(Config().settings)), kBannerHeight)) return;
    DxDraw::DxTextData text;
    text.pFont = font.get();
    text.rect = DxDraw::RECT{0, 0, banner.Width(), banner.Height()};
    text.flags = DxDraw::TEXT_ANTIALIAS | DxDraw::TEXT_OUTLINE;
    text.textColor = kCaptionColour;
    text.outlineColor = kCaptionOutline;
    text.Begin(&banner);
    for (char16_t c : caption) banner.DrawChar(text, c);
    text.End();
    banner.Invalidate(DxDraw::kDirtyContent);
}

void SetLevels(DxDraw::DxSprite& a, DxDraw::DxSprite& b, int level) {
    a.SetParams(Params(DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA, level));
    b.SetParams(Params(DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA, level));
}

// A hold the player may cut short with a click, Enter, Esc, or a held right button or
// Ctrl key.
void HoldBanner(uint32_t ms) { lib::WaitInputFor(ms, lib::kWaitOnPress | lib::kWaitOnSkipKey | lib::kWaitTimedHold); }

// "turnbg" and the banner fade in, hold, fade out and go.
void ShowTurnBanner(int turn) {
    const PictureRef background = LoadPicture(u"turnbg");
    ScopedView<DxDraw::DxSprite> band(new DxDraw::DxSprite(background.get(), nullptr, DxDraw::BLT_OPACITY));
    band->SetParams(Params(DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA, 0));
    AddAboveScene(band.get());
    const std::u16string caption = TurnCaption(turn + 1);
    const int width = kPixelsPerWidthUnit * TextWidthUnits(caption);
    lib::Ref<DxDraw::DxSurfaceSprite32> banner(new DxDraw::DxSurfaceSprite32(width, kBannerHeight));
    banner->Fill(nullptr, 0, 0);
    banner->SetParams(Params(DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA, 0));
    banner->SetPosition((kStageWidth - width) / 2, kBannerTop);
    DrawCaption(*banner, caption);
    AddAboveScene(banner.get());
    for (int level = 0; level <= 255; level += kBannerFadeStep) {
        SetLevels(*band, *banner, level);
        lib::FrameStep();
    }
    HoldBanner(kBannerHoldMs);
    for (int i = 0; i <= 255; i += kBannerFadeStep) {
        SetLevels(*band, *banner, 255 - i);
        lib::FrameStep();
    }
    HoldBanner(kBannerAfterMs);
}

// A button on screen: its layout entry, its two pictures and its sprite.
struct ButtonOnScreen {
    RouteButton layout;
    PictureRef normal;
    PictureRef lit;
    ScopedView<DxDraw::DxSprite> sprite;
};

int VariableValue(std::u16string_view name) { return TextScript::VariableStore().ValueOf(name, 0); }

// The buttons over "select/selbg" until one is clicked; its value.
int ChooseRoute() {
    const PictureRef background = LoadPicture(u"select/selbg");
    ScopedView<DxDraw::DxSprite> backdrop(new DxDraw::DxSprite(background.get(), nullptr, DxDraw::BLT_COPY));
    backdrop->SetParams(Params(DxDraw::BLT_COPY, 0));
    AddAboveScene(backdrop.get());
    std::vector<ButtonOnScreen> buttons;
    std::vector<DxDraw::RECT> rects;
    for (const RouteButton& layout :
         RouteLayout(VariableValue(u"A010"), VariableValue(u"B010"), VariableValue(u"C010"), VariableValue(u"D010"))) {
        ButtonOnScreen& button = buttons.emplace_back();
        button.layout = layout;
        button.normal = LoadPicture(RouteButtonPicture(layout, false));
        button.lit = LoadPicture(RouteButtonPicture(layout, true));
        button.sprite.reset(new DxDraw::DxSprite(button.normal.get(), nullptr, DxDraw::BLT_COPY));
        button.sprite->SetParams(Params(DxDraw::BLT_COPY, 0));
        button.sprite->SetPosition(layout.left, kRouteButtonTop);
        AddAboveScene(button.sprite.get());
        rects.push_back(RouteButtonRect(layout));
    }
    HoverTracker tracker;
    int hovered = -1;
    for (;;) {
        lib::MarkWaitingForPlayer();
        lib::FrameStep();
        const lib::InputState& input = lib::Input();
        const int hit = tracker.TrackHover(rects.data(), static_cast<int>(rects.size()), input.cursorX, input.cursorY,
                                           nullptr);
        if (hit != hovered) {
            if (hovered != -1) buttons[hovered].sprite->SetSurface(buttons[hovered].normal.get());
            if (hit != -1) buttons[hit].sprite->SetSurface(buttons[hit].lit.get());
            hovered = hit;
        }
        if (hovered != -1 && (input.Pressed & lib::kInputLeftButton) != 0) return buttons[hovered].layout.value;
    }
}

// "select/selbg" goes onto the stage sprite, which is hidden while the screen shows.
void PrepareStageForTurnScreen() {
    const PictureRef background = LoadPicture(u"select/selbg");
    DxDraw::BLTPARAMS copy{};
    StageSprite()->Blt(0, 0, background.get(), nullptr, nullptr, &copy);
    StageSprite()->Hide();
}

// The screen is black until the next picture is committed.
void LeaveStageBlack() {
    DxDraw::DxSurfaceSprite32* stage = StageSprite();
    stage->Fill(nullptr, 0x000000, 255);
    stage->Show();
    stage->Invalidate(DxDraw::kDirtyContent);
}

ScriptStateNode* ExecuteTurnScreen(ScriptStateNode_App& node) {
    VariableValue(node.Arg(0));   // evaluated as a value, as every operand is; not used
    int value = 0;
    {
        WaitMenuItems menuItems;
        EndSkipAndAutoForChoice();
        if (SceneMessageWindow* window = MessageWindow()) window->Hide();
        PageHasText = false;
        FadeToBlack();
        try {
            PrepareStageForTurnScreen();
            ShowTurnBanner(VariableValue(u"TURN"));
            value = ChooseRoute();
        } catch (const ScriptException&) {
            LeaveStageBlack();   // the screen's own views are gone; the stage is not left hidden
            throw;
        }
        LeaveStageBlack();
    }
    lib::TraceEvent("turn").Int("value", value);
    ScriptStateGroup_App& group = node.Group();
    if (DebugJumpPending(group)) return TakeDebugJump(group, nullptr);
    return group.Judge(value);
}

}  // namespace

std::vector<RouteButton> RouteLayout(int a010, int b010, int c010, int d010) {
    std::vector<RouteButton> buttons;
    if (a010 == 0 && b010 == 0) {
        buttons.push_back({u"A", 36, 206, 1});
        buttons.push_back({u"B", 222, 392, 2});
    } else {
        buttons.push_back({u"AB", 36, 392, 5});
    }
    if (c010 == 0 && d010 == 0) {
        buttons.push_back({u"C", 408, 578, 3});
        buttons.push_back({u"D", 594, 764, 4});
    } else {
        buttons.push_back({u"CD", 408, 764, 6});
    }
    return buttons;
}

DxDraw::RECT RouteButtonRect(const RouteButton& button) {
    return DxDraw::RECT{button.left, kRouteButtonTop, button.right, kRouteButtonTop + kRouteButtonHeight};
}

std::u16string RouteButtonPicture(const RouteButton& button, bool lit) {
    return u"select/SEL_" + button.key + (lit ? u"_1" : u"_0");
}

std::u16string TurnCaption(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%2d", number);
    std::u16string caption = u"ターン";
    for (const char* c = digits; *c != '\0'; ++c) caption += static_cast<char16_t>(*c);
    return caption;
}

void RegisterTurnScreenCommands() { RegisterCommand(NodeKind::SSL, &ExecuteTurnScreen); }

}  // namespace game

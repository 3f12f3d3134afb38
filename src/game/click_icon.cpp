/*
 * Waits for the player at the end of a text while a small arrow blinks at the cursor.
 * MakeClickIconAct builds a ClickIcon record and hands it to the action, whose procedure steps the
 * wait and the animation and frees the record when the action is destroyed. RunClickIcon lends the
 * record a local variable, in which Finish leaves the input bits of the last frame.
 */
#include "game/click_icon.h"

#include <array>

#include "game/act_run.h"
#include "game/interface_resources.h"
#include "game/text_view.h"
#include "lib/frame_input.h"

namespace game {
namespace {

constexpr int kCellCount = 4;
constexpr int kCellSize = 16;
constexpr int kArrowLeft = 64, kArrowTop = 16;
constexpr uint32_t kCellMs = 100;
constexpr uint32_t kEndKeys = lib::kInputLeftButton | lib::kInputEnter;

struct ClickIcon {
    explicit ClickIcon(TextScript::DxMessView2& v) : view(&v) {}

    TextScript::DxMessView2* view;
    DxDraw::DxSprite* sprite = nullptr;          // null when the view has no group
    std::array<DxDraw::SPRITECELL, kCellCount> cells{};
    int cell = 0;
    lib::MillisecondTimer cellTimer;
    bool skipSeen = false;                       // a skip key was held, auto wait running
    lib::MillisecondTimer autoTimer;
    uint32_t* endBits = nullptr;                 // where the wait wants the bits
};

// The cells lie side by side: index 2 spans x from 96 to 112.
DxDraw::SPRITECELL ArrowCell(int index) {
    const int left = kArrowLeft + kCellSize * index;
    return DxDraw::SPRITECELL{kCellSize, kCellSize, 0, 0, left, kArrowTop, left + kCellSize, kArrowTop + kCellSize, 0};
}

// Ends the action with the bits it ended on and hides the icon.
void Finish(ACT* act, ClickIcon& icon, uint32_t bits) {
    if (icon.endBits != nullptr) *icon.endBits = bits;
    if (icon.sprite != nullptr) icon.sprite->Hide();
    act->state = ACT_FINISHED;
}

void Step(ACT* act, ClickIcon& icon) {
    // A finished action may be stepped again; going on would overwrite the bits already reported.
    if (act->state == ACT_FINISHED) return;
    const lib::InputState& input = lib::Input();
    if ((input.Pressed & kEndKeys) != 0) return Finish(act, icon, input.Pressed);
    const int autoWait = icon.view->AutoWait();
    if (autoWait != 0) {
        // The first sight of a held skip key starts the timer, and skipSeen stays set. Letting go
        // of the key neither stops nor restarts the wait, and a view whose auto wait is 0 ends on
        // a click or Enter alone.
        if (!icon.skipSeen && (input.Held & lib::kInputSkipKeys) != 0) {
            icon.skipSeen = true;
            icon.autoTimer.Start();
        }
        // The end keys were tested above, so the bits reported here contain neither the left
        // button nor Enter, which tells a timed end from a player's one.
        if (icon.skipSeen && icon.autoTimer.Elapsed(static_cast<uint32_t>(autoWait)))
            return Finish(act, icon, input.Pressed);
    }
    if (icon.cellTimer.Elapsed(kCellMs) && icon.sprite != nullptr) {
        icon.cellTimer.Start();
        icon.cell = (icon.cell + 1) % kCellCount;
        icon.sprite->SetCell(&icon.cells[icon.cell]);
    }
}

int ClickIconProc(ACT* act, int event, ACT*, int*) {
    auto* icon = static_cast<ClickIcon*>(act->data);
    if (event == ACT_END) {
        Step(act, *icon);
    } else if (event == ACT_DESTROY) {
        // The sprite is destroyed through the record, so this has to come before the delete.
        if (icon->sprite != nullptr) icon->sprite->Destroy();
        delete icon;
    }
    return 0;
}

// The icon at the view's text cursor, in the view's group.
DxDraw::DxSprite* MakeIconSprite(TextScript::DxMessView2& view, const DxDraw::SPRITECELL& cell) {
    auto* group = dynamic_cast<DxDraw::DxDrawGroup*>(view.Parent());
    // Without a parent group or a system picture there is no sprite, but the wait itself still
    // runs, only unseen.
    if (group == nullptr || SystemPicture() == nullptr) return nullptr;
    int cursorX = 0, cursorY = 0;
    view.GetCursor(cursorX, cursorY);
    const DxDraw::DxTextData& text = view.TextState();
    auto* sprite = new DxDraw::DxSprite(SystemPicture(), &cell, DxDraw::BLT_USEALPHA);
    sprite->SetPosition(static_cast<int>(view.X()) + text.rect.left + cursorX,
                        static_cast<int>(view.Y()) + text.rect.top + cursorY);
    group->AddChild(sprite);
    return sprite;
}

}  // namespace

ACT* MakeClickIconAct(TextScript::DxMessView2& view, int icon) {
    if (icon != kClickIconArrow) return nullptr;
    auto* state = new ClickIcon(view);
    for (int i = 0; i < kCellCount; ++i) state->cells[i] = ArrowCell(i);
    state->sprite = MakeIconSprite(view, state->cells[0]);
    state->cellTimer.Start();
    return MakeACT(&ClickIconProc, state);
}

uint32_t RunClickIcon(ACT* act) {
    if (act == nullptr) return 0;
    uint32_t bits = 0;
    // The cast holds only for actions made by MakeClickIconAct; no other action may be passed in.
    static_cast<ClickIcon*>(act->data)->endBits = &bits;   // the release frees the record
    RunActToEnd(act, ActWait::ForPlayer);
    return bits;
}

}  // namespace game

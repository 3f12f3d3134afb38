/*
 * Puts a box on the stage as a panel cut from the system picture plus a text view, then holds the
 * caller in a frame loop until the box is done. ScreenBox ties both sprites to the scope of that
 * call. The question also repaints its two answers as the cursor moves: they are drawn in view
 * coordinates but hit-tested in screen coordinates, so the constants for the two must be kept in
 * step.
 */
#include "game/game_boxes.h"

#include "dxdraw/draw_tree.h"
#include "game/hover_tracker.h"
#include "game/interface_resources.h"
#include "game/scene.h"
#include "game/text_view.h"
#include "game/text_width.h"
#include "lib/frame_input.h"

namespace game {
namespace {

constexpr char16_t kBoxFace[] = u"ＭＳ 明朝";
constexpr int kBoxFontSize = 32;
constexpr uint32_t kBoxPanelMode = 0x10002;     // the panel's blend: half opacity over the game
constexpr int16_t kBoxPanelOpacity = 128;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kHighlight = 0xFF0000;
constexpr int kTextViewWidth = 720;

// Where a box stands: the panel's cell of the system picture and its place, the text
// view's size and place.
struct BoxLayout {
    DxDraw::RECT panelSource;
    int panelX, panelY;
    int textHeight;
    int textX, textY;
    uint32_t addedTextFlags;   // besides the view's own bold and shadow
};

// The panel takes its size from the source cell: 656 − 72 = 584 wide and 282 − 240 = 42 high here,
// 322 − 240 = 82 high for the question.
constexpr BoxLayout kNoticeLayout{{72, 240, 656, 282}, 108, 340, 42, 40, 344, DxDraw::TEXT_ANTIALIAS};
constexpr BoxLayout kQuestionLayout{{72, 240, 656, 322}, 108, 148, 126, 40, 152,
                                    DxDraw::TEXT_ANTIALIAS | DxDraw::TEXT_PROPORTIONAL};

// The panel and the text view of a box on the screen, for the lifetime of the object.
class ScreenBox {
public:
    explicit ScreenBox(const BoxLayout& layout)
        : m_pView(new TextScript::DxMessView2(kTextViewWidth, layout.textHeight)) {
        DxDraw::DxDrawGroup* screen = SceneParent();
        MakePanel(layout, screen);
        m_pView->SetTextFont(kBoxFontSize, 0, kBoxFace);
        m_pView->SetTextFlags(m_pView->GetTextFlags() | layout.addedTextFlags);
        m_pView->SetPosition(layout.textX, layout.textY);
        if (screen != nullptr) screen->AddChild(m_pView);
    }
    ~ScreenBox() {
        m_pView->Release();
        if (m_pPanel != nullptr) m_pPanel->Destroy();
    }
    ScreenBox(const ScreenBox&) = delete;
    ScreenBox& operator=(const ScreenBox&) = delete;

    int Measure(std::u16string_view text) {
        // Measures through the view's own text state, so the font and flags must be set first, as
        // the constructor does.
        DxDraw::DxTextData state = m_pView->TextState();
        state.Begin(m_pView);
        const int width = state.MeasureString(text);
        state.End();
        return width;
    }
    // Draws `text` at once with its top-left at (x, y) of the view, in 0xRRGGBB.
    void Draw(std::u16string_view text, int x, int y, uint32_t rgb) {
        m_pView->SetCursor(x, y);
        m_pView->DrawTextNow(rgb, 0, text);
    }
    // Makes `area` of the view transparent again.
    void Clear(const DxDraw::RECT& area) {
        m_pView->Fill(&area, 0, 0);
        m_pView->Invalidate(DxDraw::kDirtyContent);
    }

private:
    void MakePanel(const BoxLayout& layout, DxDraw::DxDrawGroup* screen) {
        DxDraw::DxSurface32* system = SystemPicture();
        // m_pPanel stays null without the system picture or a screen group, which is why the
        // destructor tests it.
        if (system == nullptr || screen == nullptr) return;
        const DxDraw::RECT& source = layout.panelSource;
        const DxDraw::SPRITECELL cell{static_cast<int16_t>(DxDraw::RectWidth(source)),
                                      static_cast<int16_t>(DxDraw::RectHeight(source)), 0, 0,
                                      source.left, source.top, source.right, source.bottom, 0};
        m_pPanel = new DxDraw::DxSprite(system, &cell, kBoxPanelMode);
        DxDraw::BLTPARAMS params = m_pPanel->Params();
        params.level = kBoxPanelOpacity;
        m_pPanel->SetParams(params);
        m_pPanel->SetPosition(layout.panelX, layout.panelY);
        screen->AddChild(m_pPanel);
    }

    DxDraw::DxSprite* m_pPanel = nullptr;
    TextScript::DxMessView2* m_pView;
};

// The answers of the question: text, place in the view, click area on the screen.
struct Answer {
    std::u16string_view text;
    int viewX;
    int screenX;
};
// screenX is viewX plus the question view's x of 40: 264 + 40 = 304 and 360 + 40 = 400.
constexpr Answer kAnswers[] = {{u"はい", 264, 304}, {u"いいえ", 360, 400}};
constexpr int kAnswerViewY = 42;
// The view's y of 152 plus 42 puts the answers at 194 on the screen, so this area reaches 4 pixels
// above and below the 32-pixel font.
constexpr int kAnswerTop = 190, kAnswerBottom = 230;

DxDraw::RECT AnswerArea(const Answer& answer) {
    return {answer.screenX, kAnswerTop, answer.screenX + TextWidthUnits(answer.text) * kPixelsPerWidthUnit,
            kAnswerBottom};
}

void DrawAnswer(ScreenBox& box, const Answer& answer, uint32_t color) {
    // The old text is wiped first, as the antialiased edges of the new colour would otherwise mix
    // with it. The wiped strip is 40 pixels high, from 42 to 82 in the view.
    box.Clear({answer.viewX, kAnswerViewY, answer.viewX + TextWidthUnits(answer.text) * kPixelsPerWidthUnit,
               kAnswerViewY + kBoxFontSize + 8});
    box.Draw(answer.text, answer.viewX, kAnswerViewY, color);
}

bool AnyButtonOrKeyHeld() { return (lib::Input().Held & ~lib::kInputCharTyped) != 0; }

}  // namespace

void ShowNotice(std::u16string_view text, uint32_t ms) {
    ScreenBox box(kNoticeLayout);
    // Centres the line: a text 320 wide starts at (720 − 320) / 2 = 200. One wider than 720 gets a
    // negative x.
    box.Draw(text, (kTextViewWidth - box.Measure(text)) / 2, 0, kWhite);
    while (AnyButtonOrKeyHeld()) lib::FrameStep();
    // Whatever was held when the notice appeared has been let go by now, so a press that ends this
    // wait is a new one.
    lib::WaitInputFor(ms, lib::kWaitOnPress | lib::kWaitTimedHold);
}

int AskYesNo(std::u16string_view question) {
    ScreenBox box(kQuestionLayout);
    box.Draw(question, (kTextViewWidth - box.Measure(question)) / 2, 0, kWhite);
    for (const Answer& answer : kAnswers) box.Draw(answer.text, answer.viewX, kAnswerViewY, kWhite);
    const DxDraw::RECT areas[] = {AnswerArea(kAnswers[0]), AnswerArea(kAnswers[1])};
    HoverTracker tracker;
    int hovered = -1;
    for (;;) {
        lib::MarkWaitingForPlayer();
        lib::FrameStep();
        const lib::InputState& input = lib::Input();
        const int now = tracker.TrackHover(areas, 2, input.cursorX, input.cursorY, nullptr);
        // Repaints only when the hover changes, restoring the answer left behind before
        // highlighting the new one; −1 means neither.
        if (now != hovered) {
            if (hovered != -1) DrawAnswer(box, kAnswers[hovered], kWhite);
            if (now != -1) DrawAnswer(box, kAnswers[now], kHighlight);
            hovered = now;
        }
        // The hover was updated from this same frame's input, so the click goes to the answer now
        // under the cursor, and a click elsewhere is ignored. Index 0 (はい) returns 1, index 1
        // returns 0.
        if (hovered != -1 && (input.Pressed & lib::kInputLeftButton) != 0) return hovered == 0 ? 1 : 0;
    }
}

}  // namespace game

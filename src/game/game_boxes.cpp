#include "game/game_boxes.h"

#include "dxdraw/draw_tree.h"
#include "dxdraw/dxfont.h"
#include "game/hover_tracker.h"
#include "game/interface_resources.h"
#include "game/scene.h"
#include "game/text_width.h"
#include "lib/frame_input.h"
#include "lib/ref.h"

namespace game {
namespace {

constexpr char16_t kBoxFace[] = u"ＭＳ 明朝";
constexpr int kBoxFontSize = 32;
constexpr uint32_t kBoxPanelMode = 0x10002;     // the panel's blend: half opacity over the game
constexpr int16_t kBoxPanelOpacity = 128;
constexpr uint32_t kTextFlags = DxDraw::TEXT_BOLD | DxDraw::TEXT_SHADOW;   // a text view's own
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
    uint32_t textFlags;
};

constexpr BoxLayout kNoticeLayout{{72, 240, 656, 282}, 108, 340, 42, 40, 344, kTextFlags | DxDraw::TEXT_ANTIALIAS};
constexpr BoxLayout kQuestionLayout{{72, 240, 656, 322}, 108, 148, 126, 40, 152,
                                    kTextFlags | DxDraw::TEXT_ANTIALIAS | DxDraw::TEXT_PROPORTIONAL};

// The panel and the text view of a box on the screen, for the lifetime of the object.
class ScreenBox {
public:
    explicit ScreenBox(const BoxLayout& layout) : m_font(new DxDraw::DxFont()) {
        m_font->SetFont(kBoxFace, kBoxFontSize);
        DxDraw::DxDrawGroup* screen = SceneParent();
        MakePanel(layout, screen);
        m_pText = new DxDraw::DxSurfaceSprite32(kTextViewWidth, layout.textHeight);
        m_pText->SetPosition(layout.textX, layout.textY);
        m_text.pFont = m_font.get();
        m_text.flags = layout.textFlags;
        m_text.rect = DxDraw::RECT{0, 0, kTextViewWidth, layout.textHeight};
        if (screen != nullptr) screen->AddChild(m_pText);
    }
    ~ScreenBox() {
        m_pText->Release();
        if (m_pPanel != nullptr) m_pPanel->Destroy();
    }
    ScreenBox(const ScreenBox&) = delete;
    ScreenBox& operator=(const ScreenBox&) = delete;

    int Measure(std::u16string_view text) {
        m_text.Begin(m_pText);
        const int width = m_text.MeasureString(text);
        m_text.End();
        return width;
    }
    // Draws `text` with its top-left at (x, y) of the view in 0xRRGGBB.
    void Draw(std::u16string_view text, int x, int y, uint32_t color) {
        m_text.cursorX = x;
        m_text.cursorY = y;
        m_text.textColor = color;
        m_text.Begin(m_pText);
        for (char16_t c : text) m_pText->DrawChar(m_text, c);
        m_text.End();
        m_pText->Invalidate(DxDraw::kDirtyContent);
    }
    // Makes `area` of the view transparent again.
    void Clear(const DxDraw::RECT& area) {
        m_pText->Fill(&area, 0, 0);
        m_pText->Invalidate(DxDraw::kDirtyContent);
    }

private:
    void MakePanel(const BoxLayout& layout, DxDraw::DxDrawGroup* screen) {
        DxDraw::DxSurface32* system = SystemPicture();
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

    lib::Ref<DxDraw::DxFont> m_font;
    DxDraw::DxSprite* m_pPanel = nullptr;
    DxDraw::DxSurfaceSprite32* m_pText = nullptr;
    DxDraw::DxTextData m_text;
};

// The answers of the question: text, place in the view, click area on the screen.
struct Answer {
    std::u16string_view text;
    int viewX;
    int screenX;
};
constexpr Answer kAnswers[] = {{u"はい", 264, 304}, {u"いいえ", 360, 400}};
constexpr int kAnswerViewY = 42;
constexpr int kAnswerTop = 190, kAnswerBottom = 230;

DxDraw::RECT AnswerArea(const Answer& answer) {
    return {answer.screenX, kAnswerTop, answer.screenX + TextWidthUnits(answer.text) * kPixelsPerWidthUnit,
            kAnswerBottom};
}

void DrawAnswer(ScreenBox& box, const Answer& answer, uint32_t color) {
    box.Clear({answer.viewX, kAnswerViewY, answer.viewX + TextWidthUnits(answer.text) * kPixelsPerWidthUnit,
               kAnswerViewY + kBoxFontSize + 8});
    box.Draw(answer.text, answer.viewX, kAnswerViewY, color);
}

bool AnyButtonOrKeyHeld() { return (lib::Input().Held & ~lib::kInputCharTyped) != 0; }

}  // namespace

void ShowNotice(std::u16string_view text, uint32_t ms) {
    ScreenBox box(kNoticeLayout);
    box.Draw(text, (kTextViewWidth - box.Measure(text)) / 2, 0, kWhite);
    while (AnyButtonOrKeyHeld()) lib::FrameStep();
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
        if (now != hovered) {
            if (hovered != -1) DrawAnswer(box, kAnswers[hovered], kWhite);
            if (now != -1) DrawAnswer(box, kAnswers[now], kHighlight);
            hovered = now;
        }
        if (hovered != -1 && (input.Pressed & lib::kInputLeftButton) != 0) return hovered == 0 ? 1 : 0;
    }
}

}  // namespace game

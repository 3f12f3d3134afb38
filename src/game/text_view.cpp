#include "game/text_view.h"

#include "game/click_icon.h"
#include "game/global_records.h"
#include "lib/frame_input.h"

namespace TextScript {
namespace {

constexpr uint32_t kInitialTextFlags = DxDraw::TEXT_BOLD | DxDraw::TEXT_SHADOW;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void SetFlag(uint32_t& flags, uint32_t bit, int32_t on) {
    if (on != 0)
        flags |= bit;
    else
        flags &= ~bit;
}

// Keeps the text state begun for a run of characters, and ends it however the run ends
// (a control code from a character's wait included), so the font can be remade after.
class BegunText {
public:
    BegunText(DxDraw::DxTextData& text, DxDraw::DxImage* target) : m_text(text) { m_text.Begin(target); }
    ~BegunText() { m_text.End(); }
    BegunText(const BegunText&) = delete;
    BegunText& operator=(const BegunText&) = delete;

private:
    DxDraw::DxTextData& m_text;
};

}  // namespace

DxMessBase::~DxMessBase() = default;

void DxMessBase::DrawTextNow(uint32_t rgb, int delay, std::u16string_view text, TextHook hook, int hookData) {
    const game::GlobalData& globals = game::Globals();
    const std::vector<TEXTCOMMAND> commands = ConvertText(text, {globals.heroName[0], globals.heroName[1]});
    DrawCommandsNow(rgb, delay, commands.data(), hook, hookData);
}

DxMessView2::DxMessView2(int width, int height) : DxSurfaceSprite32(width, height, DxDraw::BLT_USEALPHA) {
    m_text.rect = DxDraw::RECT{0, 0, width, height};
    m_text.flags = kInitialTextFlags;
}

DxMessView2::~DxMessView2() {
    if (m_text.pFont != nullptr) m_text.pFont->Release();
}

// After a clear in the same colour the surface holds that colour everywhere but where it
// was written since: only that part is filled, so only that part is repainted on screen
// (a page's first frame repaints where the last page had ink, not the whole text area).
void DxMessView2::ClearText(uint32_t colour) {
    if (colour == m_nClearColour) {
        const DxDraw::RECT written = WrittenRect();
        if (!DxDraw::IsRectEmpty(written)) Fill(&written, colour, 0);
    } else {
        Fill(nullptr, colour, 0);
    }
    ClearWrittenRect();
    m_nClearColour = colour;
}

void DxMessView2::SetCursor(int x, int y) {
    m_text.cursorX = x;
    m_text.cursorY = y;
}

void DxMessView2::GetCursor(int& x, int& y) {
    x = m_text.cursorX;
    y = m_text.cursorY;
}

void DxMessView2::GetFontMetrics(int& width, int& height) {
    const int fontHeight = m_text.pFont != nullptr ? m_text.pFont->Height() : 0;
    width = fontHeight + m_text.charSpacing;
    height = fontHeight + m_text.lineSpacing;
}

void DxMessView2::SetTextFont(int height, int lineSpacing, const char16_t* face) {
    if (m_text.pFont != nullptr) m_text.pFont->Release();
    m_text.charSpacing = 0;
    m_text.lineSpacing = lineSpacing;
    m_text.pFont = new DxDraw::DxFont();
    m_text.pFont->SetFont(face != nullptr ? face : kDefaultTextFace, height);
}

int DxMessView2::CharacterWidth(uint32_t codePoint) {
    BegunText begun(m_text, this);
    int width = 0, height = 0;
    m_text.MeasureChar(codePoint, width, height);
    return width + m_text.charSpacing;
}

void DxMessView2::HideView() {
    if (IsVisible()) Hide();
}

void DxMessView2::ShowView() {
    if (!IsVisible()) Show();
}

// The text state is ended also when a control code leaves the typing: a state left begun
// would keep the font from being remade by the message that restarts after a font change.
void DxMessView2::DrawCommandsNow(uint32_t rgb, int delay, const TEXTCOMMAND* commands, TextHook hook,
                                  int hookData) {
    m_text.callback = nullptr;
    m_text.user1 = m_text.user2 = 0;
    m_text.textColor = SwapRedAndBlue(rgb);
    m_nDelay = delay;
    SetHook(hook, hookData);
    m_bAnimate = true;
    BegunText begun(m_text, this);
    RunTextCommands(commands);
}

// Every kind but kTextChar sets its field; a character is drawn, and when typing the
// hook runs and the delay is waited out.
void DxMessView2::RunTextCommands(const TEXTCOMMAND* commands) {
    for (const TEXTCOMMAND* command = commands; command->kind != kTextEnd; ++command) {
        switch (command->kind) {
            case kTextChar: DrawUnit(static_cast<char16_t>(command->value)); break;
            case kTextDelay: m_nDelay = command->value; break;
            case kTextColor: m_text.textColor = static_cast<uint32_t>(command->value); break;
            case kTextBold: SetFlag(m_text.flags, DxDraw::TEXT_BOLD, command->value); break;
            case kTextAnimate: m_bAnimate = command->value != 0; break;
            case kTextShadow: SetFlag(m_text.flags, DxDraw::TEXT_SHADOW, command->value); break;
            case kTextOutline: SetFlag(m_text.flags, DxDraw::TEXT_OUTLINE, command->value); break;
            default: break;
        }
    }
}

// A high surrogate waits for its low half.  A high surrogate followed by anything else is
// dropped: joining the two would make a code point that is neither character.
void DxMessView2::DrawUnit(char16_t unit) {
    if (IsHighSurrogate(unit)) {
        m_wPendingHigh = unit;
        return;
    }
    uint32_t codePoint = unit;
    if (m_wPendingHigh != 0 && IsLowSurrogate(unit))
        codePoint = (((m_wPendingHigh - 0xD800u) << 10) | (unit - 0xDC00u)) + 0x10000u;
    m_wPendingHigh = 0;
    DrawChar(m_text, codePoint);
    if (m_nDelay != 0 && m_bAnimate) WaitAfterCharacter();
}

void DxMessView2::WaitAfterCharacter() {
    if (m_pfnHook != nullptr) m_pfnHook(m_nHookData);
    lib::WaitInputFor(static_cast<uint32_t>(m_nDelay), lib::kWaitOnPress | lib::kWaitOnSkipKey | lib::kWaitTimedHold);
}

ACT* DxMessView2::MakeClickIcon(int icon) { return game::MakeClickIconAct(*this, icon); }

uint32_t DxMessView2::WaitClickWithIcon(int icon) { return game::RunClickIcon(MakeClickIcon(icon)); }

}  // namespace TextScript

// game/text_view.h — the text views of the game: the interface DxMessBase and the view
// DxMessView2, a sprite that owns its text surface and types a text command list into it.
//
// The message window, the choices, the back log and the in-game boxes each show text
// through one of these.  A view draws with DrawChar (dxdraw/dxfont.h): wrapping at the
// right edge, scrolling at the bottom, the bold, shadow and outline passes.  Typing waits
// the character delay after each character with a frame wait that a click or key cuts
// short, so a held right button or Ctrl shows one character per frame.  A control code
// raised by a frame of that wait leaves the typing at once; what was drawn stays.
//
// Colours: the operations that take a colour from a caller (DrawTextNow, DrawCommandsNow)
// take 0xRRGGBB; the text state holds its colours red and blue swapped (0x00BBGGRR, the
// order of the drawing code), and GetColor/SetColor read and write that field unchanged.
//
// Ownership: the view owns its surface and its font; it ends with Release (which also
// takes it out of its group).  Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "dxdraw/draw_tree.h"
#include "dxdraw/dxfont.h"
#include "game/text_command_list.h"
#include "lib/act.h"

namespace TextScript {

// Called before each character's delay with the hook data (it may throw a control code).
using TextHook = void (*)(int hookData);

// The face a view falls back on when it is given none.
inline constexpr char16_t kDefaultTextFace[] = u"ＭＳ ゴシック";

using DxDraw::SwapRedAndBlue;

class DxMessBase {
public:
    // Fills the whole text surface with `colour` at alpha 0 (transparent).
    virtual void ClearText(uint32_t colour) = 0;
    virtual void SetCursor(int x, int y) = 0;
    virtual void GetCursor(int& x, int& y) = 0;
    // (font height + character spacing, font height + line spacing).
    virtual void GetFontMetrics(int& width, int& height) = 0;
    virtual uint32_t GetColor() = 0;
    virtual uint32_t GetOutlineColor() = 0;
    virtual uint32_t GetShadowColor() = 0;
    virtual void SetColor(uint32_t colour) = 0;
    virtual void SetOutlineColor(uint32_t colour) = 0;
    virtual void SetShadowColor(uint32_t colour) = 0;
    // A new font of `height` pixels of `face` (null: kDefaultTextFace), character spacing
    // 0, the line spacing given.
    virtual void SetTextFont(int height, int lineSpacing, const char16_t* face) = 0;
    // The second owner word of the text state.
    virtual uint32_t GetOwnerValue() = 0;
    virtual int GetTextWidth() = 0;
    virtual int GetTextHeight() = 0;
    // Hide / Show unless the view is so already.
    virtual void HideView() = 0;
    virtual void ShowView() = 0;
    // Types `commands` in colour `rgb` with `delay` ms after each character (animate on,
    // no callback, owner words 0).
    virtual void DrawCommandsNow(uint32_t rgb, int delay, const TEXTCOMMAND* commands, TextHook hook,
                                 int hookData) = 0;
    // Converts `text` ("#1"/"#2" replaced by the hero's name) and types it as above.
    virtual void DrawTextNow(uint32_t rgb, int delay, std::u16string_view text, TextHook hook = nullptr,
                             int hookData = 0);
    // Runs the list with the settings in force (see the .cpp).
    virtual void RunTextCommands(const TEXTCOMMAND* commands) = 0;
    // Runs the click icon `icon` until it ends; the input bits it ended on.
    virtual uint32_t WaitClickWithIcon(int icon) = 0;
    virtual void SetTextFlags(uint32_t flags) = 0;
    virtual uint32_t GetTextFlags() = 0;
    // The click-icon action of `icon` (game/click_icon.h), not yet attached; null for an
    // icon this view does not know.
    virtual ACT* MakeClickIcon(int icon) = 0;

protected:
    // Views end through their own release (DxMessView2: Release).
    virtual ~DxMessBase();
};

class DxMessView2 : public DxMessBase, public DxDraw::DxSurfaceSprite32 {
public:
    // A transparent text surface of width × height, the text area the whole of it, bold
    // and shadow, drawn over what lies below (BLT_USEALPHA).  No font until SetTextFont.
    DxMessView2(int width, int height);

    void ClearText(uint32_t colour) override;
    void SetCursor(int x, int y) override;
    void GetCursor(int& x, int& y) override;
    void GetFontMetrics(int& width, int& height) override;
    uint32_t GetColor() override { return m_text.textColor; }
    uint32_t GetOutlineColor() override { return m_text.outlineColor; }
    uint32_t GetShadowColor() override { return m_text.shadowColor; }
    void SetColor(uint32_t colour) override { m_text.textColor = colour; }
    void SetOutlineColor(uint32_t colour) override { m_text.outlineColor = colour; }
    void SetShadowColor(uint32_t colour) override { m_text.shadowColor = colour; }
    void SetTextFont(int height, int lineSpacing, const char16_t* face) override;
    uint32_t GetOwnerValue() override { return m_text.user2; }
    int GetTextWidth() override { return Width(); }
    int GetTextHeight() override { return Height(); }
    void HideView() override;
    void ShowView() override;
    void DrawCommandsNow(uint32_t rgb, int delay, const TEXTCOMMAND* commands, TextHook hook,
                         int hookData) override;
    void RunTextCommands(const TEXTCOMMAND* commands) override;
    uint32_t WaitClickWithIcon(int icon) override;
    void SetTextFlags(uint32_t flags) override { m_text.flags = flags; }
    uint32_t GetTextFlags() override { return m_text.flags; }
    ACT* MakeClickIcon(int icon) override;

    int CharacterDelay() const { return m_nDelay; }
    void SetCharacterDelay(int ms) { m_nDelay = ms; }
    void SetHook(TextHook hook, int hookData) {
        m_pfnHook = hook;
        m_nHookData = hookData;
    }
    void SetAnimate(bool on) { m_bAnimate = on; }
    // Read by the page end: how long auto mode waits.
    int AutoWait() const { return m_nAutoWait; }
    void SetAutoWait(int ms) { m_nAutoWait = ms; }
    const DxDraw::DxTextData& TextState() const { return m_text; }
    // How far DrawChar moves the cursor for `codePoint` with the view's font and flags.
    int CharacterWidth(uint32_t codePoint);
    // Since a clear the view is transparent but where it was written.
    DxDraw::RECT InkBounds() const override { return WrittenRect(); }
    const DxDraw::DxFont* Font() const { return m_text.pFont; }

protected:
    ~DxMessView2() override;

private:
    // Draws one code point now; the wait after it (with the hook) when typing.
    void DrawUnit(char16_t unit);
    void WaitAfterCharacter();

    TextHook m_pfnHook = nullptr;
    int m_nHookData = 0;
    int m_nDelay = 0;             // ms after each character; 0 no wait
    bool m_bAnimate = false;      // false: no wait whatever the delay
    int m_nAutoWait = 0;          // ms, read by the page end
    DxDraw::DxTextData m_text;
    char16_t m_wPendingHigh = 0;  // first half of a surrogate pair, 0 when none
    uint32_t m_nClearColour = 0;  // of the last ClearText (the surface starts cleared with 0)
};

}  // namespace TextScript

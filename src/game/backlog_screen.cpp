/*
 * Shows the recorded messages over a darkened scene and lets the player scroll, drag the thumb and
 * replay voices until leaving. ShowBacklog loads the faces and builds a BacklogScreen, whose Run
 * repeats one pass: take up a font change, redraw if needed, step a frame, read the input.
 * Scrolling moves the first line and the thumb at once but only sets m_bRedraw; the lines and
 * faces are drawn in the next pass. A control code leaves Run as a value, so that the sprites are
 * gone before it is thrown on.
 */
#include "game/backlog_screen.h"

#include <optional>
#include <vector>

#include "dxdraw/draw_tree.h"
#include "game/backlog.h"
#include "game/backlog_lines.h"
#include "game/config_file.h"
#include "game/game_archives.h"
#include "game/game_sound.h"
#include "game/hover_tracker.h"
#include "game/interface_resources.h"
#include "game/scene.h"
#include "game/script_picture.h"
#include "game/settings.h"
#include "game/settings_changed.h"
#include "game/sound_levels.h"
#include "game/text_view.h"
#include "lib/assert.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/ref.h"
#include "lib/trace.h"

namespace game {
namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kShadeLevel = 192;
constexpr int kTextX = 124, kTextWidth = 576;
constexpr int kFontHeight = 24;
constexpr uint32_t kTextFlags = DxDraw::TEXT_PROPORTIONAL | DxDraw::TEXT_ANTIALIAS;
constexpr uint32_t kWhite = 0xFFFFFF;

constexpr DxDraw::SPRITECELL kTrackCell{32, 568, 0, 0, 0, 240, 32, 808, 0};
constexpr DxDraw::SPRITECELL kThumbCell{24, 32, 0, 0, 32, 240, 56, 272, 0};
constexpr int kTrackX = 688, kTrackY = 16, kThumbX = 692;
// The thumb's track fits between the arrows: at kThumbTop, 36, it starts where this one ends, and
// at kThumbBottom its 32 pixels end at 532 + 32 = 564, where the down arrow starts.
constexpr DxDraw::RECT kUpArrow{688, 16, 720, 36};
constexpr DxDraw::RECT kDownArrow{688, 564, 720, 584};
// A line ends before the scroll track, which lies over the view's last 12 pixels.
constexpr int kLineWidth = kTrackX - kTextX;

DxDraw::BLTPARAMS Params(uint32_t flags, int level) {
    DxDraw::BLTPARAMS params{};
    params.flags = flags;
    params.level = static_cast<int16_t>(level);
    return params;
}

// Cell 2, for example, is the source rectangle (96, 0)–(144, 48). The index is not checked here,
// because ReadBacklogFaces drops cells outside the picture.
DxDraw::SPRITECELL FaceCell(int index) {
    const int left = kFaceSize * index;
    return DxDraw::SPRITECELL{kFaceSize, kFaceSize, 0, 0, left, 0, left + kFaceSize, kFaceSize, 0};
}

// What the screen puts on top of the scene, removed in every case.
class BacklogSprites {
public:
    // The thumb comes with SetThumb, once the lines are known.
    explicit BacklogSprites(DxDraw::DxDrawGroup& root) : m_root(root) {
        // This one surface carries both the black and the faces that Redraw blits into it, so old
        // faces go only when it is filled again.
        m_pShade = new DxDraw::DxSurfaceSprite32(kScreenWidth, kScreenHeight);
        m_pShade->Fill(nullptr, 0x000000, 255);
        m_pShade->SetParams(Params(DxDraw::BLT_OPACITY, kShadeLevel));
        root.AddChild(m_pShade);
        m_pText = new TextScript::DxMessView2(kTextWidth, kScreenHeight);
        m_pText->SetPosition(kTextX, 0);
        // The font and flags must be set before the lines are laid out, since the layout asks this
        // view for its character widths.
        m_pText->SetTextFont(kFontHeight, 0, Config().settings.fontName);
        m_pText->SetTextFlags(kTextFlags);
        root.AddChild(m_pText);
        m_pTrack = new DxDraw::DxSprite(SystemPicture(), &kTrackCell, DxDraw::BLT_USEALPHA);
        m_pTrack->SetPosition(kTrackX, kTrackY);
        root.AddChild(m_pTrack);
    }
    ~BacklogSprites() {
        m_pText->Release();
        m_pShade->Release();
        m_pTrack->Destroy();
        SetThumb(false);
    }
    // The thumb on top of the others, at the bottom of its track; or none.
    void SetThumb(bool shown) {
        // Asking for the state that already holds does nothing, so a thumb kept through a new
        // layout stays where it was until MoveThumb is called.
        if (shown && m_pThumb == nullptr) {
            m_pThumb = new DxDraw::DxSprite(SystemPicture(), &kThumbCell, DxDraw::BLT_USEALPHA);
            m_pThumb->SetPosition(kThumbX, kThumbBottom);
            m_root.AddChild(m_pThumb);
        } else if (!shown && m_pThumb != nullptr) {
            m_pThumb->Destroy();
            m_pThumb = nullptr;
        }
    }
    // The destructor gives up the raw sprite pointers, so a copy would give them up a second time.
    BacklogSprites(const BacklogSprites&) = delete;
    BacklogSprites& operator=(const BacklogSprites&) = delete;

    DxDraw::DxSurfaceSprite32& Shade() { return *m_pShade; }
    TextScript::DxMessView2& Text() { return *m_pText; }
    DxDraw::DxSprite* Thumb() { return m_pThumb; }

private:
    DxDraw::DxDrawGroup& m_root;
    DxDraw::DxSurfaceSprite32* m_pShade;
    TextScript::DxMessView2* m_pText;
    DxDraw::DxSprite* m_pTrack;
    DxDraw::DxSprite* m_pThumb = nullptr;
};

// The layout's views point into the entries of BacklogEntries(), so the back log must not change
// while this object lives. The function in m_width holds `this`, so the object must also stay
// where it was built; the uncopyable m_sprites enforces that.
class BacklogScreen {
public:
    BacklogScreen(DxDraw::DxDrawGroup& root, DxDraw::DxSurface32* faces, std::vector<BacklogFace> faceTable)
        : m_sprites(root),
          m_width{[this](uint32_t c) { return m_sprites.Text().CharacterWidth(c); }, kLineWidth},
          m_layout(LayOutBacklog(BacklogEntries(), &m_width)),
          m_scroll(static_cast<int>(m_layout.lines.size())),
          m_pFaces(faces),
          m_faces(std::move(faceTable)) {
        // Up to 25 lines fit the screen and get no thumb. From 26 on, SetThumb puts it at the
        // bottom, which is also where a new BacklogScroll starts, so no MoveThumb is needed.
        m_sprites.SetThumb(m_scroll.HasThumb());
    }

    // Frames until the player leaves; a control code ends it and is handed back.
    std::optional<ScriptException> Run();
    bool FontChanged() const { return m_bFontChanged; }
    int LineCount() const { return m_scroll.Lines(); }

private:
    void Redraw();
    void DrawLines();
    void DrawFaces();
    // One pass's input; false when the player leaves.
    bool HandleInput();
    bool DragThumb();
    void PressAt(int x, int y);
    void MoveThumb() {
        if (DxDraw::DxSprite* thumb = m_sprites.Thumb()) thumb->SetPosition(kThumbX, m_scroll.ThumbY());
    }

    // The lines are cut where the view's font would wrap them: after a font change they
    // are cut anew, and the newest are shown again.
    void LayOutAgain() {
        // The view must already have the new font, as it supplies the widths. The line count may
        // change, so the old first line means nothing and the scroll is built anew; a drag under
        // way is dropped with it.
        m_layout = LayOutBacklog(BacklogEntries(), &m_width);
        m_scroll = BacklogScroll(static_cast<int>(m_layout.lines.size()));
        m_sprites.SetThumb(m_scroll.HasThumb());
        MoveThumb();
        m_bDragging = false;
    }

    // The order of these first four members matters: the layout measures through m_width, which
    // calls into m_sprites, and the scroll needs the layout's line count.
    BacklogSprites m_sprites;
    BacklogLineWidth m_width;
    BacklogLayout m_layout;
    BacklogScroll m_scroll;
    DxDraw::DxSurface32* m_pFaces;
    std::vector<BacklogFace> m_faces;
    std::vector<TextScript::TEXTCOMMAND> m_commands;   // the shown lines, reused
    bool m_bRedraw = true;
    bool m_bFontChanged = false;
    bool m_bDragging = false;
    // How far below the thumb's top edge it was grabbed, in pixels; meaningful only while
    // m_bDragging is set.
    int m_nGrab = 0;
};

std::optional<ScriptException> BacklogScreen::Run() {
    for (;;) {
        // The change is taken here, before the drawing, so the same pass shows the lines in the
        // new font. m_bFontChanged remembers it for ShowBacklog to announce again.
        if (TakeSettingsChange(kSettingsChangedFont)) {
            m_sprites.Text().SetTextFont(kFontHeight, 0, Config().settings.fontName);
            m_bFontChanged = true;
            m_bRedraw = true;
            LayOutAgain();
        }
        if (m_bRedraw) Redraw();
        try {
            lib::MarkWaitingForPlayer();
            lib::FrameStep();
        } catch (const ScriptException& exception) {
            // Returned, not rethrown, so that ShowBacklog can destroy the screen and stop the
            // voice first.
            return exception;
        }
        if (!HandleInput()) return std::nullopt;
    }
}

void BacklogScreen::Redraw() {
    m_bRedraw = false;
    TextScript::DxMessView2& text = m_sprites.Text();
    text.SetCursor(0, 0);
    text.ClearText(0);
    // The fill has to come before DrawFaces, or it would paint over the new faces.
    m_sprites.Shade().Fill(nullptr, 0x000000, 255);
    DrawLines();
    DrawFaces();
    m_sprites.Shade().Invalidate(DxDraw::kDirtyContent);
    text.Invalidate(DxDraw::kDirtyContent);
}

// The shown lines in one list: each line's characters as they stand (no "#1" is replaced
// again) and a line feed after each.
void BacklogScreen::DrawLines() {
    m_commands.clear();
    const int last = std::min(m_scroll.First() + kBacklogLinesShown, m_scroll.Lines());
    for (int i = m_scroll.First(); i < last; ++i) {
        for (char16_t c : m_layout.lines[i].text) m_commands.push_back({TextScript::kTextChar, c});
        m_commands.push_back({TextScript::kTextChar, u'\n'});
    }
    m_commands.push_back({TextScript::kTextEnd, 0});
    m_sprites.Text().DrawCommandsNow(kWhite, 0, m_commands.data(), nullptr, 0);
}

void BacklogScreen::DrawFaces() {
    const int top = kBacklogLineHeight * m_scroll.First();
    const DxDraw::BLTPARAMS alpha = Params(DxDraw::BLT_USEALPHA, 0);
    for (const VoiceIcon& icon : m_layout.icons) {
        if (icon.rect.top < top || icon.rect.top >= top + kBacklogLineHeight * kBacklogLinesShown) continue;
        const BacklogFace* face = FaceOfVoice(m_faces, icon.voice);
        // A voice without a face is reported at each redraw that would show it, and the other
        // icons are still drawn. PressAt does not consult the face table, so its place can still
        // be clicked.
        if (face == nullptr) {
            lib::AssertFailed("BackLog", "script/scr_gui", 3277, "ボイス番号が規定外です");
            continue;
        }
        if (m_pFaces != nullptr)
            m_sprites.Shade().BltCell(icon.rect.left, icon.rect.top - top, m_pFaces, FaceCell(face->index), nullptr, &alpha);
    }
}

bool BacklogScreen::DragThumb() {
    const lib::InputState& input = lib::Input();
    if (m_scroll.DragThumbTo(input.cursorY - m_nGrab)) m_bRedraw = true;
    // Needed even when the first line stays the same, since the thumb can move several pixels
    // within one line's share of the track.
    MoveThumb();
    if ((input.Held & lib::kInputLeftButton) == 0) m_bDragging = false;
    return true;
}

void BacklogScreen::PressAt(int x, int y) {
    const int top = kBacklogLineHeight * m_scroll.First();
    for (const VoiceIcon& icon : m_layout.icons) {
        if (icon.rect.top < top || icon.rect.top >= top + kBacklogLineHeight * kBacklogLinesShown) continue;
        // Icon rectangles count from the first line of the whole list, so they are shifted to the
        // screen. At most one can match: an entry takes at least two lines, 48 pixels, which is
        // the icon's height.
        if (RectHoldsPoint(DxDraw::OffsetRect(icon.rect, 0, -top), x, y)) {
            PlayMusicOrVoice(Archives().sound, kVoiceChannel, icon.voice, false);
            return;
        }
    }
    // A press that hits no icon, even one on an arrow, silences the voice.
    StopGameChannel(kVoiceChannel);
}

bool BacklogScreen::HandleInput() {
    // During a drag nothing else is read, so a right click or Esc does not leave the screen until
    // the button is up.
    if (m_bDragging) return DragThumb();
    const lib::InputState& input = lib::Input();
    const int x = input.cursorX, y = input.cursorY;
    const bool leftRepeat = (input.Repeat & lib::kInputLeftButton) != 0;
    // Tested before PressAt, so that grabbing the thumb does not stop a voice that is playing.
    if (leftRepeat && m_sprites.Thumb() != nullptr &&
        RectHoldsPoint(DxDraw::RECT{kThumbX, m_scroll.ThumbY(), kThumbX + kThumbCell.width,
                                    m_scroll.ThumbY() + kThumbCell.height}, x, y)) {
        m_bDragging = true;
        m_nGrab = y - m_scroll.ThumbY();
        return true;
    }
    if ((input.Pressed & lib::kInputLeftButton) != 0) PressAt(x, y);
    // Key, arrow and wheel together still move one line a pass, and up and down in the same pass
    // cancel out unless one is blocked at its end of the list.
    const bool up = (input.Repeat & lib::kInputUp) != 0 || (leftRepeat && RectHoldsPoint(kUpArrow, x, y)) || input.wheel > 0;
    const bool down = (input.Repeat & lib::kInputDown) != 0 || (leftRepeat && RectHoldsPoint(kDownArrow, x, y)) || input.wheel < 0;
    if (up && m_scroll.ScrollUp()) {
        m_bRedraw = true;
        MoveThumb();
    }
    if (down && m_scroll.ScrollDown()) {
        m_bRedraw = true;
        MoveThumb();
    }
    return (input.Pressed & (lib::kInputRightButton | lib::kInputEscape)) == 0;
}

// The face table and picture of the layout file.
std::vector<BacklogFace> ReadFaces(DxDraw::DxSurface32* picture) {
    // The tree may go at the end of this function because the table holds plain characters and
    // numbers. Without a picture the size is 0 × 0, every cell counts as outside, and the table
    // comes back empty.
    const XmlTree root = ReadConfigXml(Archives().script);
    return ReadBacklogFaces(root.get(), picture != nullptr ? picture->Width() : 0,
                            picture != nullptr ? picture->Height() : 0);
}

}  // namespace

void ShowBacklog() {
    DxDraw::DxDrawGroup* root = SceneParent();
    if (root == nullptr) return;
    // Declared outside the block below because the screen keeps only a plain pointer to the
    // picture.
    lib::Ref<DxDraw::DxSurface32> faces(LoadScriptPicture(Archives().script, kBacklogFacePicture, false));
    std::optional<ScriptException> code;
    bool fontChanged = false;
    {
        BacklogScreen screen(*root, faces.get(), ReadFaces(faces.get()));
        lib::TraceEvent("backlog").Int("entries", static_cast<int64_t>(BacklogEntries().size())).Int("lines", screen.LineCount());
        code = screen.Run();
        fontChanged = screen.FontChanged();
    }
    StopGameChannel(kVoiceChannel);
    // Run has used up the change for its own view; it is set again, before any throw, so that
    // others using the font still learn of it.
    if (fontChanged) SettingsChanged |= kSettingsChangedFont;
    if (code) throw *code;
    lib::FrameStep();
}

}  // namespace game

/*
 * Turns one element of config.xml into a ThumbnailLayout and runs the screen that pages through
 * it. ThumbnailPageScreen keeps only a reference to the layout, so the layout must outlive the
 * screen. Build comes before ChooseEntry or ShowPage, since it sizes the lists of rectangles and
 * sprites that both work on. Those lists share one numbering: the page buttons take 0 to 2 and
 * entry i of the page takes 3 + i, which hovering, clicks and look changes rely on.
 */
#include "game/thumbnail_pages.h"

#include <utility>

#include "dxdraw/draw_tree.h"
#include "game/config_file.h"
#include "game/hover_tracker.h"
#include "lib/decimal.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/message_box.h"
#include "lib/text.h"

namespace game {
namespace {

constexpr int kButtonNumbers = 8;
constexpr std::u16string_view kButtonNames[kPageButtonCount] = {u"exit", u"prev", u"next"};

std::string PathOf(const XmlNode* element) { return lib::Utf16ToUtf8(ElementPath(element)); }

// A "%d" attribute: the fallback when it is missing or holds no number.
int NumberOr(const XmlNode* element, std::u16string_view name, int fallback) {
    const char16_t* value = GetAttribute(element, name);
    if (value == nullptr) return fallback;
    const lib::DecimalRead read = lib::ReadDecimal(value);
    return read.hasDigits ? read.value : fallback;
}

ThumbnailButton ReadButton(const XmlNode* element, std::u16string_view name) {
    ThumbnailButton button;
    int numbers[kButtonNumbers] = {};
    const char16_t* value = GetAttribute(element, name);
    if (value == nullptr || lib::ReadDecimalList(value, numbers) < kButtonNumbers) {
        lib::DebugPrintf("config.xml: the attribute \"%s\" of \"%s\" does not hold eight numbers; the button is left out\n",
                         lib::Utf16ToUtf8(name).c_str(), PathOf(element).c_str());
        return button;
    }
    button = ThumbnailButton{true, numbers[0], numbers[1], numbers[2], numbers[3],
                        numbers[4], numbers[5], numbers[6], numbers[7]};
    return button;
}

// An entry that fails the check still comes back, with usable false, and is stored like the
// others, so the indices and picture rows of the entries after it do not shift.
ThumbnailEntry ReadEntry(const XmlNode* cg) {
    ThumbnailEntry entry;
    int place[2] = {};
    const char16_t* pos = GetAttribute(cg, u"pos");
    const char16_t* flag = GetAttribute(cg, u"flag");
    entry.text = GetText(cg);
    if (pos == nullptr || lib::ReadDecimalList(pos, place) < 2 || flag == nullptr || flag[0] == 0) {
        lib::DebugPrintf("config.xml: a \"cg\" of \"%s\" lacks \"pos\" (x,y) or \"flag\"; the entry is left out\n",
                         PathOf(cg->parent).c_str());
        return entry;
    }
    entry.usable = true;
    entry.x = place[0];
    entry.y = place[1];
    entry.flag = flag;
    return entry;
}

std::u16string Decimal(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] Layout

int ThumbnailLayout::EntryCount() const { return FirstIndex(PageCount()); }

// Sums the sizes of the pages before `page`. With pages of 12, 12 and 5 entries, page 1 starts at
// 12 and page 2 at 24; a page at or past the count gives the total, 29, which is how EntryCount
// gets its result.
int ThumbnailLayout::FirstIndex(int page) const {
    int index = 0;
    for (int p = 0; p < page && p < PageCount(); ++p) index += static_cast<int>(pages[p].size());
    return index;
}

// Both looks share row g and differ only in the column: with litX 140 and rowStep 105, thumbnail 3
// is cut at (0, 315) normally and at (140, 315) when lit.
DxDraw::SPRITECELL ThumbnailLayout::ThumbnailCell(int g, bool lit) const {
    return PictureCell(lit ? litX : 0, g * rowStep, width, height);
}

// The locked look is the row right after the last entry's, so one more entry in the layout moves
// it down by one rowStep.
DxDraw::SPRITECELL ThumbnailLayout::LockedCell() const { return PictureCell(0, EntryCount() * rowStep, width, height); }

ThumbnailLayout ParseThumbnailLayout(const XmlNode* root, std::u16string_view element) {
    const XmlNode* screen = RequireChild(root, element);
    ThumbnailLayout layout;
    layout.width = NumberOr(screen, u"width", ThumbnailLayout::kDefaultWidth);
    layout.height = NumberOr(screen, u"height", ThumbnailLayout::kDefaultHeight);
    int thumbSize[2] = {0, 0};
    if (const char16_t* value = GetAttribute(screen, u"thumbsize")) lib::ReadDecimalList(value, thumbSize);
    layout.litX = thumbSize[0];
    layout.rowStep = thumbSize[1];
    for (int b = 0; b < kPageButtonCount; ++b) layout.buttons[b] = ReadButton(screen, kButtonNames[b]);
    for (const XmlNode* page : GetChildren(screen, u"page")) {
        std::vector<ThumbnailEntry>& entries = layout.pages.emplace_back();
        for (const XmlNode* cg : GetChildren(page, u"cg")) entries.push_back(ReadEntry(cg));
    }
    return layout;
}

// Reading happens before any frame runs, so the only ExceptionHandleT that can arrive is
// the report of config.xml: the player is told and the title stays.
bool ReadThumbnailLayout(IArchive* scriptArchive, std::u16string_view element, ThumbnailLayout& layout) {
    try {
        const XmlTree root = ReadConfigXml(scriptArchive);
        // Assigned only once parsing has succeeded: a throw leaves the caller's layout as it was.
        layout = ParseThumbnailLayout(root.get(), element);
        return true;
    } catch (const ExceptionHandleT& error) {
        // An orderly end is not a configuration error, so it passes on to the caller without a
        // box.
        if (error.type == kExceptionOrderlyEnd) throw;
        lib::DebugPrintf("%s\n", lib::Utf16ToUtf8(error.message).c_str());
        lib::ShowErrorBox(u"エラー", error.message, port::MsgIcon::Error);
        return false;
    }
}

// Takes the text up to the next comma or the end on each pass: "a, b c,,d" gives "a", "b c" and
// "d".
std::vector<std::u16string> SplitPictureNames(std::u16string_view text) {
    std::vector<std::u16string> names;
    size_t start = 0;
    // start equals the size after a trailing comma or for an empty text; substr then gives an
    // empty name, which is dropped, and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(u',', start);
        if (comma == std::u16string_view::npos) comma = text.size();
        std::u16string_view name = text.substr(start, comma - start);
        while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
        while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
        if (!name.empty()) names.emplace_back(name);
        start = comma + 1;
    }
    return names;
}

// ---------------------------------------------------------------------------------------
// [SECTION] The page screen

ThumbnailPageScreen::ThumbnailPageScreen(const ThumbnailLayout& layout, ThumbnailScreenKind kind)
    : m_layout(layout), m_kind(std::move(kind)) {}

// The sprites go first because they draw from the pictures released after them. m_hitSprites holds
// plain pointers to those sprites, so a pointer taken from SpriteOf must not be kept across a
// Build.
void ThumbnailPageScreen::Clear() {
    m_sprites.Clear();
    m_background.Reset();
    m_buttonPicture.Reset();
    m_thumbnails.Reset();
    m_rects.clear();
    m_hitSprites.clear();
    m_unlocked.clear();
}

void ThumbnailPageScreen::Build(int page) {
    Clear();
    m_nPage = page;
    const std::u16string pageName = m_kind.pagePicture + Decimal(page + 1);
    m_buttonPicture = LoadScreenPicture(pageName);
    m_background = LoadScreenPicture(pageName);
    m_thumbnails = LoadScreenPicture(m_kind.thumbnailPicture);
    // A page outside the layout, such as page 0 when there are no pages, gets no entries but still
    // its background and buttons.
    const int entries = page < m_layout.PageCount() ? static_cast<int>(m_layout.pages[page].size()) : 0;
    // Slots start as an empty rectangle and a null sprite; a skipped button or entry keeps them,
    // so the numbering has no gaps.
    m_rects.assign(kPageButtonCount + entries, DxDraw::RECT{0, 0, 0, 0});
    m_hitSprites.assign(kPageButtonCount + entries, nullptr);
    m_unlocked.assign(entries, false);
    m_sprites.Add(m_background.get(), nullptr, DxDraw::BLT_COPY, 0, 0, 0);
    AddThumbnails(page);
    AddButtons();
    if (m_kind.onPageBuilt) m_kind.onPageBuilt();
}

void ThumbnailPageScreen::AddThumbnails(int page) {
    const int first = m_layout.FirstIndex(page);
    for (int i = 0; i < static_cast<int>(m_unlocked.size()); ++i) {
        const ThumbnailEntry& entry = m_layout.pages[page][i];
        if (!entry.usable) continue;
        // Asked once per build and remembered, so a flag that changes while the page is up shows
        // only after another Build.
        m_unlocked[i] = m_kind.unlocked(entry);
        const DxDraw::SPRITECELL cell = m_unlocked[i] ? m_layout.ThumbnailCell(first + i, false) : m_layout.LockedCell();
        m_hitSprites[kPageButtonCount + i] = m_sprites.Add(m_thumbnails.get(), &cell, kCellBlend, 0, entry.x, entry.y);
        m_rects[kPageButtonCount + i] = DxDraw::RECT{entry.x, entry.y, entry.x + m_layout.width, entry.y + m_layout.height};
    }
}

void ThumbnailPageScreen::AddButtons() {
    for (int b = 0; b < kPageButtonCount; ++b) {
        const ThumbnailButton& button = m_layout.buttons[b];
        if (!button.usable) continue;
        const DxDraw::SPRITECELL cell = PictureCell(button.normalX, button.normalY, button.width, button.height);
        DxDraw::DxSprite* sprite = m_sprites.Add(m_buttonPicture.get(), &cell, kCellBlend, 0, button.x, button.y);
        m_hitSprites[b] = sprite;
        m_rects[b] = DxDraw::RECT{button.x, button.y, button.x + button.width, button.y + button.height};
    }
    HideEndButtons();
}

// No previous page before the first, no next page after the last.
void ThumbnailPageScreen::HideEndButtons() {
    // Only the sprite is hidden; its rectangle stays in m_rects, which is why TurnPage checks the
    // limits itself. With a single page, or none, both buttons are hidden.
    if (m_nPage == 0 && m_hitSprites[kPagePrevious] != nullptr) m_hitSprites[kPagePrevious]->Hide();
    if (m_nPage >= m_layout.PageCount() - 1 && m_hitSprites[kPageNext] != nullptr) m_hitSprites[kPageNext]->Hide();
}

// A negative hit (no rectangle) or a null sprite is passed over, so ChooseEntry can hand in the
// old and the new hover unchecked.
void ThumbnailPageScreen::SetLook(int hit, bool lit) {
    if (hit < 0 || m_hitSprites[hit] == nullptr) return;
    if (hit < kPageButtonCount) {
        const ThumbnailButton& button = m_layout.buttons[hit];
        const DxDraw::SPRITECELL cell = lit ? PictureCell(button.litX, button.litY, button.width, button.height)
                                            : PictureCell(button.normalX, button.normalY, button.width, button.height);
        m_hitSprites[hit]->SetCell(&cell);
        return;
    }
    const int index = hit - kPageButtonCount;
    // A locked thumbnail keeps its locked look under the pointer; setting a cell here would reveal
    // its picture.
    if (!m_unlocked[index]) return;
    const DxDraw::SPRITECELL cell = m_layout.ThumbnailCell(m_layout.FirstIndex(m_nPage) + index, lit);
    m_hitSprites[hit]->SetCell(&cell);
}

// Build replaces the sprites and rectangles, so after true the caller must forget what it
// remembered of the old page.
bool ThumbnailPageScreen::TurnPage(int hit) {
    if (hit == kPagePrevious && m_nPage > 0) {
        Build(m_nPage - 1);
        return true;
    }
    if (hit == kPageNext && m_nPage < m_layout.PageCount() - 1) {
        Build(m_nPage + 1);
        return true;
    }
    return false;
}

int ThumbnailPageScreen::ChooseEntry() {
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
        if (RightPressed()) {
            WaitMouseReleased();
            return -1;
        }
        if (!LeftPressed() || hit < 0) continue;
        // Waiting for the release before acting keeps one press from also counting on the next
        // page or screen.
        WaitMouseReleased();
        if (hit == kPageExit) return -1;
        if (hit < kPageButtonCount) {
            if (TurnPage(hit)) {
                // The new page's sprites start in their normal look, so the old hover is dropped
                // to let the button under the pointer light up again.
                hover.ResetHover();
                frames = PlayerFrames();   // the new page is drawn before the next wait
            }
            continue;
        }
        // A click on a locked thumbnail does nothing and the loop goes on.
        if (m_unlocked[hit - kPageButtonCount]) return hit - kPageButtonCount;
    }
}

void ThumbnailPageScreen::ShowPage(bool shown) {
    m_sprites.ShowAll(shown);
    // ShowAll also brings back the previous or next button that the first or last page must not
    // show.
    if (shown) HideEndButtons();
}

}  // namespace game

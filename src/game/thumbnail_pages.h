// game/thumbnail_pages.h — the pages of thumbnails that the picture album ("cgalbum")
// and the scene replay ("sceneplay") show: their layout in config.xml and the screen
// that shows one page at a time with exit, previous and next buttons.
//
// Layout: the element's "width" and "height" (140 and 105 when they hold no number),
// "thumbsize" ("HX,RY": the lit look's x and the distance between rows of the thumbnail
// picture, 0,0 by default) and the buttons "exit", "prev", "next" (eight numbers each:
// x, y, width, height, normal look x, y, lit look x, y on the page picture).  Each "page"
// child holds "cg" entries with "pos" ("x,y"), "flag" and as text the names they stand for.
// Thumbnail g (counted over all pages, from 0) shows rows g × RY of the thumbnail picture,
// the locked look row T × RY, T being the number of entries of all pages.
//
// What the writer left out does not crash the screen: a button with fewer than eight
// numbers, or an entry without "pos" or "flag", is skipped with a diagnostic line (its
// place is hidden and inert, the other entries keep their rows); a missing element, or a
// config.xml that does not parse, is reported in a box naming the file and the element,
// and the screen is not opened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dxdraw/blt.h"
#include "dxdraw/rect.h"
#include "game/screen_sprite.h"

struct IArchive;
struct XmlNode;

namespace game {

enum PageButtonIndex : int { kPageExit = 0, kPagePrevious = 1, kPageNext = 2, kPageButtonCount = 3 };

struct ThumbnailButton {
    bool usable = false;   // all eight numbers were given
    int x = 0, y = 0, width = 0, height = 0;
    int normalX = 0, normalY = 0, litX = 0, litY = 0;
};

struct ThumbnailEntry {
    bool usable = false;   // "pos" (two numbers) and a "flag" that is not empty were given
    int x = 0, y = 0;
    std::u16string flag;   // album: the picture base that unlocks it; replay: the label
    std::u16string text;   // album: the names of the pictures, separated by commas
};

struct ThumbnailLayout {
    static constexpr int kDefaultWidth = 140;
    static constexpr int kDefaultHeight = 105;

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int litX = 0;      // HX
    int rowStep = 0;   // RY
    ThumbnailButton buttons[kPageButtonCount];
    std::vector<std::vector<ThumbnailEntry>> pages;

    int PageCount() const { return static_cast<int>(pages.size()); }
    // T: the entries of all pages.
    int EntryCount() const;
    // The global index g of the first entry of `page`.
    int FirstIndex(int page) const;
    // The looks of thumbnail g in the thumbnail picture, and the locked look.
    DxDraw::SPRITECELL ThumbnailCell(int g, bool lit) const;
    DxDraw::SPRITECELL LockedCell() const;
};

// The layout of the element `element` of the root of config.xml.  Throws ExceptionHandleT
// (config_file.h) when the element is missing.
ThumbnailLayout ParseThumbnailLayout(const XmlNode* root, std::u16string_view element);
// Reads config.xml from the script archive and parses `element`; false, after a box that
// names what was wrong, when the file or the element cannot be read.
bool ReadThumbnailLayout(IArchive* scriptArchive, std::u16string_view element, ThumbnailLayout& layout);

// The comma-separated names of an album entry, in order, blanks around them dropped and
// empty ones left out.
std::vector<std::u16string> SplitPictureNames(std::u16string_view text);

// The pictures and rules that make the album's pages differ from the replay's.
struct ThumbnailScreenKind {
    std::u16string pagePicture;        // "title/cg_p": page p is shown from "title/cg_p<p + 1>"
    std::u16string thumbnailPicture;   // "title/cg_thumb1"
    std::function<bool(const ThumbnailEntry&)> unlocked;
    std::function<void()> onPageBuilt; // the replay's title music; may be empty
};

// One page at a time on top of the screen: the page picture as background, the
// thumbnails, the buttons (previous hidden on the first page, next on the last).
class ThumbnailPageScreen {
public:
    ThumbnailPageScreen(const ThumbnailLayout& layout, ThumbnailScreenKind kind);

    // Removes the page shown (if any) and builds page `page`.
    void Build(int page);
    // Frames (waits for the player) until the player leaves (−1: exit or a right click)
    // or clicks an unlocked thumbnail (its index on the page).  The page buttons turn the
    // page themselves.
    int ChooseEntry();
    // Hides or shows the background, the thumbnails and the buttons.
    void ShowPage(bool shown);

    int Page() const { return m_nPage; }
    const ThumbnailEntry& Entry(int index) const { return m_layout.pages[m_nPage][index]; }
    // The hit rectangles, buttons first, then the thumbnails in page order.
    const std::vector<DxDraw::RECT>& HitRects() const { return m_rects; }
    // The sprite of hit rectangle `hit` (null for a skipped entry or button).
    DxDraw::DxSprite* SpriteOf(int hit) const { return m_hitSprites[hit]; }
    bool Unlocked(int index) const { return m_unlocked[index]; }

private:
    void Clear();
    void AddThumbnails(int page);
    void AddButtons();
    void HideEndButtons();
    void SetLook(int hit, bool lit);
    // True when the click on hit rectangle `hit` turned the page.
    bool TurnPage(int hit);

    const ThumbnailLayout& m_layout;
    ThumbnailScreenKind m_kind;
    int m_nPage = 0;
    // The pictures of the page shown; declared before the sprites, which go first.
    ScreenPicture m_background;
    ScreenPicture m_buttonPicture;
    ScreenPicture m_thumbnails;
    ScreenSprites m_sprites;
    std::vector<DxDraw::RECT> m_rects;
    std::vector<DxDraw::DxSprite*> m_hitSprites;
    std::vector<bool> m_unlocked;
};

}  // namespace game

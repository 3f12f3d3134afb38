// game/backlog_lines.h — what the back log screen shows, worked out from the entries: the
// screen lines, the voice icons, the face table and the scroll bar's arithmetic.
//
// Lines: each entry's text is cut at every "\n" and after every 46 characters (never
// between the halves of a surrogate pair), and also in front of the character that would
// carry a line past the width it may take, and one empty line follows each entry.  Lines
// are 24 pixels apart and 25 are shown.  A voiced entry gets an icon rectangle
// (24, 24 × its first line)–(72, +48).  The thumb runs from y 36 (first line shown) to
// 532 (last lines shown).  Nothing here draws; the screen (game/backlog_screen.h) does.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "dxdraw/rect.h"
#include "game/backlog.h"
#include "lib/xml_tree.h"

namespace game {

inline constexpr int kBacklogLineChars = 46;
inline constexpr int kBacklogLinesShown = 25;
inline constexpr int kBacklogLineHeight = 24;
inline constexpr int kThumbTop = 36;
inline constexpr int kThumbBottom = 532;
inline constexpr int kThumbTravel = kThumbBottom - kThumbTop;
inline constexpr int kFaceSize = 48;

struct BacklogLine {
    std::u16string_view text;   // into the entry's text; empty for the line after an entry
};

struct VoiceIcon {
    DxDraw::RECT rect;          // in line coordinates: top = 24 × the entry's first line
    std::u16string_view voice;  // the entry's upper-cased voice name
};

struct BacklogLayout {
    std::vector<BacklogLine> lines;
    std::vector<VoiceIcon> icons;
};

// How the text view draws a line: the width of a character (a code point) and the width
// a line may take.  Forty-six full-width characters of the back log's font are twice as
// wide as its view: a line cut by the count alone would wrap inside the view and push
// every later line (and the faces beside them) down, so lines are cut by width too.
struct BacklogLineWidth {
    std::function<int(uint32_t)> characterWidth;
    int lineWidth = 0;
};

// The lines and icons of `entries`, oldest first, cut by `width` too when given.  The
// views point into the entries.
BacklogLayout LayOutBacklog(const std::deque<BacklogEntry>& entries, const BacklogLineWidth* width = nullptr);

// One face: the first character of its upper-cased "chr" and its cell index.
struct BacklogFace {
    char16_t key;
    int index;
};

// The "face" children of config/system/backlog.  An entry without "chr" or a decimal
// "number", or whose cell lies outside a picture of `pictureWidth` × `pictureHeight`, is
// skipped with a diagnostic line.
std::vector<BacklogFace> ReadBacklogFaces(const XmlNode* root, int pictureWidth, int pictureHeight);
// The face whose key is the voice's first character, or null.
const BacklogFace* FaceOfVoice(const std::vector<BacklogFace>& faces, std::u16string_view voice);

// The first line shown and the thumb of a list of `lines` lines.
class BacklogScroll {
public:
    // The newest lines shown; the thumb (when there is one) at the bottom.
    explicit BacklogScroll(int lines);

    int Lines() const { return m_nLines; }
    int First() const { return m_nFirst; }
    bool HasThumb() const { return m_nLines > kBacklogLinesShown; }
    int ThumbY() const { return m_nThumbY; }
    // One line up / down; false when already at that end.
    bool ScrollUp();
    bool ScrollDown();
    // The thumb dragged to `y` (clamped to its track): the first line follows.  True when
    // the first line changed.
    bool DragThumbTo(int y);

private:
    int LastFirst() const { return m_nLines > kBacklogLinesShown ? m_nLines - kBacklogLinesShown : 0; }
    void PlaceThumb();

    int m_nLines;
    int m_nFirst;
    int m_nThumbY = kThumbBottom;
};

}  // namespace game

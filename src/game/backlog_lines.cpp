#include "game/backlog_lines.h"

#include <algorithm>

#include "game/config_file.h"
#include "lib/ascii_case.h"
#include "lib/decimal.h"
#include "lib/diag.h"
#include "lib/text.h"

namespace game {
namespace {

constexpr int kIconLeft = 24, kIconRight = 72;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character at the start of `text`: how many units it takes (a high surrogate takes
// the unit after it along) and the code point the view draws for it (the view drops a
// high surrogate that no low one follows, and draws the unit after it).
struct Character {
    size_t units;
    uint32_t codePoint;
};
Character FirstCharacter(std::u16string_view text) {
    if (!IsHighSurrogate(text[0]) || text.size() < 2) return {1, text[0]};
    if (!IsLowSurrogate(text[1])) return {2, text[1]};
    return {2, 0x10000u + ((uint32_t(text[0]) - 0xD800u) << 10) + (uint32_t(text[1]) - 0xDC00u)};
}

// The units of the first screen line of `line`: 46 at most, fewer when the next
// character would pass the line's width, at least one character.
size_t FirstLineLength(std::u16string_view line, const BacklogLineWidth* width) {
    size_t length = 0;
    int pixels = 0;
    while (length < line.size()) {
        const Character next = FirstCharacter(line.substr(length));
        if (length + next.units > size_t(kBacklogLineChars) && length > 0) break;
        if (width != nullptr) {
            const int w = width->characterWidth(next.codePoint);
            if (length > 0 && pixels + w > width->lineWidth) break;
            pixels += w;
        }
        length += next.units;
    }
    return length;
}

// Cuts one source line (no "\n" in it) into screen lines.
void CutSourceLine(std::u16string_view line, std::vector<BacklogLine>& out, const BacklogLineWidth* width) {
    do {
        const size_t length = FirstLineLength(line, width);
        out.push_back({line.substr(0, length)});
        line.remove_prefix(length);
    } while (!line.empty());
}

void SkipFace(const char* why) { lib::DebugPrintf("config.xml: a \"face\" of \"config/system/backlog\" %s; it is skipped\n", why); }

}  // namespace

BacklogLayout LayOutBacklog(const std::deque<BacklogEntry>& entries, const BacklogLineWidth* width) {
    BacklogLayout layout;
    for (const BacklogEntry& entry : entries) {
        const int firstLine = static_cast<int>(layout.lines.size());
        std::u16string_view text = entry.text;
        for (;;) {
            const size_t newline = text.find(u'\n');
            CutSourceLine(text.substr(0, newline), layout.lines, width);
            if (newline == std::u16string_view::npos) break;
            text.remove_prefix(newline + 1);
        }
        layout.lines.push_back({});
        if (!entry.voice.empty()) {
            const int top = kBacklogLineHeight * firstLine;
            layout.icons.push_back({DxDraw::RECT{kIconLeft, top, kIconRight, top + kFaceSize}, entry.voice});
        }
    }
    return layout;
}

std::vector<BacklogFace> ReadBacklogFaces(const XmlNode* root, int pictureWidth, int pictureHeight) {
    std::vector<BacklogFace> faces;
    const XmlNode* backlog = GetChild(RequireChild(root, u"system"), u"backlog");
    const int cellsInPicture = pictureHeight >= kFaceSize ? pictureWidth / kFaceSize : 0;
    for (const XmlNode* face : GetChildren(backlog, u"face")) {
        const char16_t* chr = GetAttribute(face, u"chr");
        const char16_t* number = GetAttribute(face, u"number");
        if (chr == nullptr || chr[0] == 0) {
            SkipFace("has no \"chr\"");
            continue;
        }
        const lib::DecimalRead index = number != nullptr ? lib::ReadDecimal(number) : lib::DecimalRead{};
        if (!index.hasDigits) {
            SkipFace("has no number in \"number\"");
            continue;
        }
        if (index.value < 0 || index.value >= cellsInPicture) {
            SkipFace("names a cell outside \"title/backlogface\"");
            continue;
        }
        faces.push_back({lib::AsciiUpper(chr[0]), index.value});
    }
    return faces;
}

const BacklogFace* FaceOfVoice(const std::vector<BacklogFace>& faces, std::u16string_view voice) {
    if (voice.empty()) return nullptr;
    for (const BacklogFace& face : faces)
        if (face.key == voice.front()) return &face;
    return nullptr;
}

BacklogScroll::BacklogScroll(int lines) : m_nLines(lines), m_nFirst(LastFirst()) { PlaceThumb(); }

// The thumb's place is proportional to the first line; multiplying before dividing keeps
// it moving with every line, not only at the two ends.
void BacklogScroll::PlaceThumb() {
    const int range = LastFirst();
    m_nThumbY = range > 0 ? kThumbTop + m_nFirst * kThumbTravel / range : kThumbBottom;
}

bool BacklogScroll::ScrollUp() {
    if (m_nFirst <= 0) return false;
    --m_nFirst;
    PlaceThumb();
    return true;
}

bool BacklogScroll::ScrollDown() {
    if (m_nFirst + kBacklogLinesShown >= m_nLines) return false;
    ++m_nFirst;
    PlaceThumb();
    return true;
}

bool BacklogScroll::DragThumbTo(int y) {
    m_nThumbY = std::clamp(y, kThumbTop, kThumbBottom);
    const int first = (m_nThumbY - kThumbTop) * LastFirst() / kThumbTravel;
    if (first == m_nFirst) return false;
    m_nFirst = first;
    return true;
}

}  // namespace game

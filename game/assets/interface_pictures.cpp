// game/assets/interface_pictures.cpp — the interface pictures (see interface_pictures.h).
#include "interface_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters.h"
#include "lettering.h"
#include "scenery.h"

namespace orvessa {

// Paints the sheets from which the game's screens cut their cells, along with the brand, icon and
// manual pictures. Positions are fixed pixels, so a moved cell must also move in the screen that
// cuts it. The system sheet is built by six small painters in turn on one canvas; the title sheet
// takes a finished background and adds three columns of buttons, each in a plain and a lit look.
// All those buttons come from one plate painter, which pairs the plate's colours with the
// caption's. The menu captions are matched to their rows by index.
const char* const kTitleItems[6] = {"マニュアル", "はじめから", "つづきから", "設定", "おまけ", "終了"};
const char* const kSettingsItems[4] = {"システム設定", "サウンド設定", "名前の変更", "戻る"};
const char* const kExtrasItems[3] = {"CGアルバム", "シーン回想", "戻る"};

namespace {

TextStyle Caption(int size, bool lit) {
    TextStyle style;
    style.face = Face::Gothic;
    style.size = size;
    style.top = lit ? Hex(0xFFFFFF) : Hex(0xF4F0FF);
    style.bottom = lit ? Hex(0xFFE9A8) : Hex(0xC8D0F0);
    style.outline = lit ? Hex(0x7A4A10, 0.9f) : Hex(0x0A0E28, 0.8f);
    style.outlineWidth = 2;
    return style;
}

// [SECTION] SYSTEM

// The message panel: white where the base colour shows fully, grey where it is darker;
// the game masks it with the player's colour and shows it at the colour's opacity.  The
// window's text area starts 44 pixels down; its first line is the speaker's name line, so
// a brighter tab lies behind that line.
void PaintMessagePanel(Canvas& c) {
    const float top = 40;   // the panel's row 0 in this picture
    c.Fill(RoundedRect(2, top + 28, 798, top + 210, 16), [&](float x, float y) {
        const float t = (y - top - 28) / 172.0f;
        const float wave = 0.025f * std::sin(x * 0.03f + std::sin(y * 0.04f) * 1.5f);
        // t passes 1 slightly at the bottom edge (182 / 172), and the ripple adds or takes 0.025,
        // so the grey stays between about 0.73 and 0.95 and needs no clamp.
        const float g = 0.92f - 0.16f * t + wave;
        return Rgba{g, g, g, 1.0f};
    });
    c.Fill(RoundedRect(6, top + 36, 250, top + 84, 12), [&](float x, float) {
        const float g = 1.0f - 0.1f * (x - 6) / 244.0f;
        return Rgba{g, g, g, 1.0f};
    });
    c.Fill(Segment(14, top + 84, 244, top + 84, 0.9f), Hex(0xFFFFFF));
    c.Fill(Segment(20, top + 31, 780, top + 31, 1.0f), Hex(0xFFFFFF));
    c.Fill(Segment(20, top + 196, 780, top + 196, 0.8f), Hex(0x9A9A9A));
}

void PaintClickIcons(Canvas& c) {
    // Four cells of a small lantern light that swells and fades.
    for (int i = 0; i < 4; ++i) {
        const float cx = 64 + 16 * i + 8.0f, cy = 24.0f;
        // The radii run 2.5, 4, 5.5 and 4: the last cell reuses the size of the second, so the
        // light shrinks in a step before the cycle starts over.
        const float r = 2.5f + (i < 3 ? i : 1) * 1.5f;
        c.Glow(cx, cy, r + 3, Hex(0xFFD070, 0.8f));
        c.Fill(Polygon({cx, cy - r, cx + r * 0.8f, cy, cx, cy + r, cx - r * 0.8f, cy}), Hex(0xFFF4D0));
    }
}

void PaintChoicePanels(Canvas& c) {
    for (int i = 0; i < 3; ++i) {
        const float top = 240.0f + 42 * i;
        c.Fill(RoundedRect(72, top, 656, top + 40, 10), [&](float x, float y) {
            const float t = (y - top) / 40.0f;
            // The plate fades towards both ends. Opacity holds at 0.35 for the outer 42 pixels
            // (0.35 * 120) and reaches its full 0.95 at 114 pixels in.
            const float edge = std::min(x - 72, 656 - x) / 120.0f;
            return WithAlpha(Mix(Hex(0x2A3470), Hex(0x0A1030), t), std::clamp(edge, 0.35f, 0.95f));
        });
        c.Fill(Segment(96, top + 3, 632, top + 3, 0.8f), Hex(0xE8D8A0, 0.8f));
        c.Fill(Segment(96, top + 37, 632, top + 37, 0.8f), Hex(0xE8D8A0, 0.6f));
        for (float x : {84.0f, 644.0f}) c.Fill(Polygon({x, top + 14, x + 6, top + 20, x, top + 26, x - 6, top + 20}), Hex(0xE8D8A0));
    }
}

void PaintWindowButtons(Canvas& c) {
    const char* labels[5] = {"LOG", "SKIP", "AUTO", "SAVE", "LOAD"};
    for (int i = 0; i < 5; ++i) {
        // A 24-pixel pitch with a 20-pixel plate leaves two free rows above and below each button,
        // so neighbours do not touch.
        const float top = 288.0f + 24 * i;
        c.Fill(RoundedRect(753, top + 2, 799, top + 22, 9), [&](float, float y) {
            return Mix(Hex(0x4A6AB0), Hex(0x1A2A5A), (y - top) / 24.0f);
        });
        c.Fill(RoundedRect(755, top + 3, 797, top + 10, 5), Hex(0xFFFFFF, 0.18f));
        TextStyle style;
        style.size = 12;
        style.top = Hex(0xFFFFFF);
        style.bottom = Hex(0xD8E4FF);
        LetterCentred(c, 776, int(top) + 5, labels[i], style);
    }
}

void PaintWaitIcon(Canvas& c) {
    c.Glow(764, 420, 12, Hex(0xFFD070, 0.7f));
    c.Fill(Polygon({756, 414, 772, 414, 764, 426}), Hex(0xFFF4D0));
    c.Fill(Segment(757, 411, 771, 411, 0.8f), Hex(0xFFF4D0, 0.8f));
}

void PaintBacklogScrollBar(Canvas& c) {
    c.Fill(RoundedRect(4, 240, 28, 808, 10), [](float x, float) {
        // Distance from the track's middle line at x = 16, scaled by its half width of 12: dark in
        // the centre, light at the edges.
        return WithAlpha(Mix(Hex(0x1A2248), Hex(0x3A4A80), std::abs(x - 16) / 12.0f), 0.85f);
    });
    c.Fill(Segment(16, 262, 16, 786, 1.0f), Hex(0x8A9AD0, 0.6f));
    c.Fill(Polygon({16, 244, 27, 258, 5, 258}), Hex(0xE8ECFF));
    c.Fill(Polygon({16, 804, 27, 790, 5, 790}), Hex(0xE8ECFF));
    // The thumb.
    c.Fill(RoundedRect(33, 241, 55, 271, 8), [](float, float y) { return Mix(Hex(0xFFF0C0), Hex(0xD09030), (y - 240) / 32.0f); });
    c.Fill(RoundedRect(36, 243, 52, 250, 3), Hex(0xFFFFFF, 0.5f));
}

// [SECTION] Title

void PaintTitleBackground(Canvas& c, const Canvas& square) {
    c.Copy(square, 0, 0, 800, 600, 0, 0);
    Canvas lanterns(800, 600);
    PaintLitLanterns(lanterns);
    c.Draw(lanterns, 0, 0);
    // A veil on the right for the menu and one behind the name.
    c.Fill(RoundedRect(480, -20, 820, 620, 0), [](float x, float) { return Hex(0x0A0A24, std::clamp((x - 480) / 200.0f, 0.0f, 0.55f)); });
    c.Glow(250, 170, 260, Hex(0x0A0A24, 0.45f));
    TextStyle logo;
    logo.face = Face::Mincho;
    logo.size = 96;
    logo.top = Hex(0xFFF8E0);
    logo.bottom = Hex(0xF0B860);
    logo.outline = Hex(0x3A1A30, 0.9f);
    logo.outlineWidth = 3;
    logo.shadow = Hex(0x000000, 0.5f);
    logo.shadowOffset = 5;
    LetterCentred(c, 250, 90, "Orvessa", logo);
    // A copy of the logo's style, so a change to its face, fill, outline colour or shadow carries
    // over to this line.
    TextStyle sub = logo;
    sub.size = 40;
    sub.outlineWidth = 2;
    LetterCentred(c, 250, 206, "体験版", sub);
    TextStyle line;
    line.face = Face::Mincho;
    line.size = 18;
    line.top = line.bottom = Hex(0xF4E8FF);
    line.shadow = Hex(0, 0.6f);
    LetterCentred(c, 250, 262, "― 灯りを海へ流す町 ―", line);
    TextStyle small = line;
    small.size = 14;
    LetterCentred(c, 400, 574, "© 2026 glimmerfen / tamsel", small);
}

}  // namespace

void PaintButton(Canvas& c, int x, int y, int w, int h, const char* caption, bool lit, int textSize) {
    const float l = float(x), t = float(y), r = float(x + w), b = float(y + h);
    c.Fill(RoundedRect(l + 2, t + 2, r - 2, b - 2, h / 2.5f), [&](float, float py) {
        const float v = (py - t) / float(h);
        return lit ? WithAlpha(Mix(Hex(0xC88A30), Hex(0x6A3A10), v), 0.92f)
                   : WithAlpha(Mix(Hex(0x2A3A78), Hex(0x0E1438), v), 0.8f);
    });
    // The rim is the plate less the same shape set 2 pixels further in. The inner corner radius
    // shrinks by the same 2 pixels, which keeps the rim's width even around the corners.
    c.Fill(Subtract(RoundedRect(l + 2, t + 2, r - 2, b - 2, h / 2.5f), RoundedRect(l + 4, t + 4, r - 4, b - 4, h / 2.5f - 2)),
           lit ? Hex(0xFFF0C0) : Hex(0xA8B4E8, 0.8f));
    // For a 40-pixel button with 22-pixel text the caption starts 8 pixels down: (40 - 22) / 2 -
    // 1.
    LetterCentred(c, x + w / 2, y + (h - textSize) / 2 - 1, caption, Caption(textSize, lit));
}

// Later painters cover earlier ones. The opaque message panel reaches down to y = 250, while the
// first choice plate and the scroll bar begin at 240, so painting the panel after them would hide
// their top rows.
void PaintSystemPicture(Canvas& c) {
    PaintClickIcons(c);
    PaintMessagePanel(c);
    PaintChoicePanels(c);
    PaintWindowButtons(c);
    PaintWaitIcon(c);
    PaintBacklogScrollBar(c);
}

void PaintBrand(Canvas& c) {
    c.Shade(0, 0, 800, 600, [](float x, float y) {
        const float d = std::hypot(x - 400, y - 280) / 520.0f;
        return Mix(Hex(0x1A2050), Hex(0x04060E), std::clamp(d, 0.0f, 1.0f));
    });
    PaintLantern(c, 400, 230, 44, 1.0f);
    TextStyle name;
    name.face = Face::Mincho;
    name.size = 56;
    name.top = Hex(0xFFFFFF);
    name.bottom = Hex(0xD8C8A0);
    name.shadow = Hex(0, 0.6f);
    name.shadowOffset = 3;
    LetterCentred(c, 400, 330, "glimmerfen", name);
    TextStyle small = name;
    small.face = Face::Gothic;
    small.size = 18;
    small.top = small.bottom = Hex(0xB0B8E0);
    LetterCentred(c, 400, 406, "presents", small);
    // Comes last, so it works on the finished picture and not on the backdrop alone.
    c.Grain(0.01f, 40);
}

void PaintIcon(Canvas& c) {
    c.Fill(RoundedRect(4, 4, 124, 124, 22), [](float x, float y) {
        const float d = std::hypot(x - 64, y - 54) / 80.0f;
        return Mix(Hex(0x3A4A8C), Hex(0x0A0E24), std::clamp(d, 0.0f, 1.0f));
    });
    PaintLantern(c, 64, 60, 30, 1.0f);
}

void PaintTitle(Canvas& c, const Canvas& square) {
    // The background gets a canvas of its own, so whatever runs past 600 rows is cut off there.
    // Painted straight onto c, the veil, which reaches to 620, would tint the first row of buttons
    // at 608.
    Canvas background(800, 600);
    PaintTitleBackground(background, square);
    c.Copy(background, 0, 0, 800, 600, 0, 0);
    for (int i = 0; i < 6; ++i) {
        // Rows are 48 pixels apart. The lit copy lies 288 pixels lower, exactly six rows, so a
        // row's two looks differ by one constant offset: row 5 is at 848 plain and 1136 lit.
        PaintButton(c, 0, 608 + 48 * i, 248, 40, kTitleItems[i], false, 22);
        PaintButton(c, 0, 896 + 48 * i, 248, 40, kTitleItems[i], true, 22);
    }
    // The row of each caption, by index. The last entry goes to row 5, level with the bottom item
    // of the main menu, and rows 3 and 4 stay empty in this column.
    const int settingsRows[4] = {0, 1, 2, 5};
    for (int j = 0; j < 4; ++j) {
        PaintButton(c, 256, 608 + 48 * settingsRows[j], 248, 40, kSettingsItems[j], false, 22);
        PaintButton(c, 256, 896 + 48 * settingsRows[j], 248, 40, kSettingsItems[j], true, 22);
    }
    const int extrasRows[3] = {0, 1, 5};
    for (int k = 0; k < 3; ++k) {
        PaintButton(c, 512, 608 + 48 * extrasRows[k], 248, 40, kExtrasItems[k], false, 22);
        PaintButton(c, 512, 896 + 48 * extrasRows[k], 248, 40, kExtrasItems[k], true, 22);
    }
}

void PaintManualPage(Canvas& c, int page, const Canvas& background) {
    struct Page {
        const char* heading;
        // Each page must fill all seven slots. One left out of the initializer would be a null
        // pointer, and the loop below reads the first character of every slot.
        const char* lines[7];
    };
    static const Page kPages[4] = {
        {"基本の操作",
         {"左クリック / Enter …… 文章を進める", "右クリック / Esc …… ウィンドウを消す",
          "　　　　　　　　　　（もう一度押すと戻る）", "ホイール …… バックログの文章を送る", "", "選択肢は、マウスで選んで左クリック", ""}},
        {"スキップとオート",
         {"Ctrl を押している間 …… 文章を飛ばす", "SKIP ボタン …… 既読の文章を飛ばし続ける",
          "AUTO ボタン …… 文章を自動で進める", "", "クリックすると、スキップもオートも止まる", "", ""}},
        {"ウィンドウのボタン",
         {"LOG …… これまでの文章を読み返す", "SKIP …… スキップを始める", "AUTO …… オートを始める",
          "SAVE …… クイックセーブ", "LOAD …… 最後のクイックセーブから再開", "", "顔のアイコンを押すと声をもう一度聞ける"}},
        {"メニューと画面",
         {"メニューの「セーブする」「ロードする」", "　…… 好きな場所に保存して再開", "Alt + Enter …… 全画面とウィンドウの切り替え",
          "F12 …… ゲームを終わる", "", "タイトルの「おまけ」では", "　CGアルバムとシーン回想が見られる"}},
    };
    // Pages count from 1 and the table from 0; the clamp keeps the index within 0 to 3.
    const Page& p = kPages[std::clamp(page, 1, 4) - 1];
    c.Copy(background, 0, 0, 800, 600, 0, 0);
    c.Fill(RoundedRect(40, 30, 760, 520, 18), [](float, float y) {
        return WithAlpha(Mix(Hex(0xF8F0DC), Hex(0xE8D8B8), (y - 30) / 490.0f), 0.94f);
    });
    c.Fill(Subtract(RoundedRect(52, 42, 748, 508, 12), RoundedRect(55, 45, 745, 505, 10)), Hex(0xA07840));
    TextStyle heading;
    heading.face = Face::Mincho;
    heading.size = 40;
    heading.top = Hex(0x3A2010);
    heading.bottom = Hex(0x7A4A20);
    LetterCentred(c, 400, 72, p.heading, heading);
    c.Fill(Segment(200, 128, 600, 128, 1.0f), Hex(0xA07840));
    TextStyle body;
    body.face = Face::Gothic;
    body.size = 24;
    body.top = body.bottom = Hex(0x2A2030);
    // The position comes from i, so a skipped blank line still takes its 46 pixels. The seventh
    // line starts at 158 + 276 = 434 and ends inside the frame, whose inner edge is at 505.
    for (int i = 0; i < 7; ++i)
        if (p.lines[i][0] != 0) Letter(c, 110, 158 + 46 * i, p.lines[i], body);
    // Stands at y = 548, below the paper that ends at 520, so it is light with a dark shadow to be
    // readable on the background.
    TextStyle folio = body;
    folio.size = 20;
    folio.top = folio.bottom = Hex(0xF0F0FF);
    folio.shadow = Hex(0, 0.7f);
    Letter(c, 70, 548, ("マニュアル  " + std::to_string(page) + " / 4").c_str(), folio);
}

void PaintManualParts(Canvas& c) {
    // Next (row 0), previous (row 1), close (row 2); normal at x 0, lit at x 56.
    for (int row = 0; row < 3; ++row) {
        for (int lit = 0; lit < 2; ++lit) {
            // Cells are 56 pixels apart, and a disc of radius 24 around the point 25 pixels in
            // fills pixels 1 to 49 of its cell. The last cell thus ends within the 106 by 162
            // picture.
            const float x = lit * 56.0f, y = row * 56.0f;
            const float cx = x + 25, cy = y + 25;
            c.Fill(Circle(cx, cy, 24), lit ? Hex(0xD89A3A) : Hex(0x2A3A78, 0.9f));
            c.Fill(Subtract(Circle(cx, cy, 24), Circle(cx, cy, 21.5f)), lit ? Hex(0xFFF0C0) : Hex(0xA8B4E8));
            const Rgba mark = Hex(0xFFFFFF);
            if (row == 0) c.Fill(Polygon({cx - 7, cy - 11, cx + 10, cy, cx - 7, cy + 11}), mark);
            if (row == 1) c.Fill(Polygon({cx + 7, cy - 11, cx - 10, cy, cx + 7, cy + 11}), mark);
            if (row == 2) {
                c.Fill(Segment(cx - 9, cy - 9, cx + 9, cy + 9, 2.5f), mark);
                c.Fill(Segment(cx - 9, cy + 9, cx + 9, cy - 9, 2.5f), mark);
            }
        }
    }
}

// Each portrait fills one 48-pixel cell; the order from left to right must match the one by which
// the back log picks a face.
void PaintBacklogFaces(Canvas& c) {
    PaintPortrait(c, 0, 0, 48, Person::Mira);
    PaintPortrait(c, 48, 0, 48, Person::Rio);
    PaintPortrait(c, 96, 0, 48, Person::Nox);
}

}  // namespace orvessa

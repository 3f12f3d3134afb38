/*
 * Runs the album as a loop over thumbnail pages: the chosen entry's text is split into picture
 * names, the page is hidden, the pictures are shown in turn, and the page is shown and built
 * again. The viewer's result drives the cycle, where true moves on to the next name and false
 * returns to the page. Whether a thumbnail is unlocked is decided by comparing its flag with the
 * global album list.
 */
#include "game/picture_album.h"

#include <string>
#include <vector>

#include "dxdraw/draw_tree.h"
#include "dxdraw/dxsurface.h"
#include "game/game_archives.h"
#include "game/game_sound.h"
#include "game/global_records.h"
#include "game/layered_picture.h"
#include "game/scene.h"
#include "game/screen_sprite.h"
#include "game/sound_levels.h"
#include "game/system_layout.h"
#include "game/thumbnail_pages.h"
#include "lib/ascii_case.h"
#include "lib/frame_input.h"

namespace game {
namespace {

constexpr std::u16string_view kAlbumElement = u"cgalbum";

bool InAlbumList(const ThumbnailEntry& entry) {
    for (const std::u16string& name : Globals().albumList)
        if (lib::EqualsIgnoreCase(name, entry.flag)) return true;
    return false;
}

// The entry's pictures in turn, the first again after the last, until a right click.
void ViewEntry(const std::vector<std::u16string>& names) {
    // The list must not be empty, since names[0] is read at once and the size is the divisor;
    // RunPictureAlbum skips empty entries. Three names give 0, 1, 2, 0.
    size_t i = 0;
    while (ViewLayeredPicture(names[i])) i = (i + 1) % names.size();
}

}  // namespace

bool ViewLayeredPicture(std::u16string_view name) {
    ScreenPicture picture(new DxDraw::DxSurface32());
    picture->Create(kStageWidth, kStageHeight);
    // Opaque black lies underneath, so a part left out shows black.
    picture->Fill(nullptr, 0x000000, 255);
    ComposeLayeredPicture(Archives().script, name, picture.get(), kAlbumErrorPrefix);
    ScreenSprites sprites;
    sprites.Add(picture.get(), nullptr, DxDraw::BLT_COPY, 0, 0, 0);
    bool next = false;
    PlayerFrames frames;
    for (;;) {
        frames.Next();
        if (LeftPressed() || RightPressed()) {
            // Left wins when both buttons go down in one frame.
            next = LeftPressed();
            break;
        }
    }
    // The press that ended this picture must not also act on the next one.
    WaitMouseReleased();
    return next;
}

void RunPictureAlbum() {
    ThumbnailLayout layout;
    if (!ReadThumbnailLayout(Archives().script, kAlbumElement, layout)) return;
    const std::u16string& music = CurrentSystemLayout().albumMusic;
    if (!music.empty()) PlayMusicOrVoice(Archives().sound, kMusicChannel, music, false);
    ThumbnailPageScreen screen(layout, ThumbnailScreenKind{u"title/cg_p", u"title/cg_thumb1", &InAlbumList, {}});
    screen.Build(0);
    for (;;) {
        const int index = screen.ChooseEntry();
        if (index < 0) return;
        // An entry that names no picture has nothing to show: the click does nothing.
        const std::vector<std::u16string> names = SplitPictureNames(screen.Entry(index).text);
        if (names.empty()) continue;
        screen.ShowPage(false);
        ViewEntry(names);
        screen.ShowPage(true);
        screen.Build(screen.Page());
    }
}

}  // namespace game

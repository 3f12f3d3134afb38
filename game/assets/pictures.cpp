// game/assets/pictures.cpp — the catalogue of the demo game's pictures (see pictures.h).
//
// Story pictures follow the game's naming: a layered picture is a three-letter base and
// four (or six) layer characters, "0" for an absent layer (BGA0000 the square at dusk,
// BGA1000 its lit lanterns); a character picture is c H1H2 B1B2 F1F2, so the members are
// the back picture "H" + number + "0000", the body c + "00" + body + "00" and the face
// c + "0000" + face.  Save thumbnails are "thumb/" + the three-letter base.
#include "pictures.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "album_layout.h"
#include "characters.h"
#include "dxdraw/screen_surface.h"
#include "interface_pictures.h"
#include "lib/text.h"
#include "lib/xml_tree.h"
#include "scenery.h"
#include "screen_pictures.h"

namespace orvessa {

namespace {

// Writes `canvas` as folder/member.png; opaque pictures drop their alpha channel.
void Write(const std::string& folder, const std::string& member, Canvas& canvas, bool opaque) {
    // `member` may carry a folder of its own: "thumb/BGA" becomes folder/thumb/BGA.png. That is
    // why the parent of the finished path is created below, and not just `folder`.
    const std::filesystem::path path = std::filesystem::path(folder) / (member + ".png");
    // Jobs on other threads may be making the same folder; a folder that really cannot be
    // made shows when the file is written.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const auto alpha = opaque ? DxDraw::PngAlpha::Drop : DxDraw::PngAlpha::Keep;
    if (!DxDraw::WriteSurfacePng(canvas.Surface(), path.string(), alpha))
        throw std::runtime_error("cannot write " + path.string());
}

using Painter = std::function<void(Canvas&)>;

// Pairs a picture's file name, without ".png", with what paints it. The first three letters also
// name the save thumbnail, so two story pictures that get thumbnails must not share them, or two
// jobs would write the same file.
struct Scene {
    const char* member;
    Painter paint;
};

// The full-screen story pictures: backgrounds, event pictures and character back pictures.
std::vector<Scene> Scenes() {
    return {
        {"BGA0000", [](Canvas& c) { PaintHarbourSquare(c, TimeOfDay::Dusk); }},
        {"BGB0000", [](Canvas& c) { PaintLighthouseRoom(c, TimeOfDay::Night); }},
        {"BGC0000", PaintNightShore},
        {"BGD0000", [](Canvas& c) { PaintHarbourSquare(c, TimeOfDay::Day); }},
        {"BGE0000", [](Canvas& c) { PaintLighthouseRoom(c, TimeOfDay::Morning); }},
        {"EVA0000", PaintLanternRelease},
        {"EVB000000", PaintFestivalSky},
        {"EVC0000", PaintLighthouseBeam},
        {"EVD0000", PaintMorningBoats},
        {"EVE0000", PaintRooftopCat},
        {"EVF0000", PaintStarSea},
        {"EVG0000", PaintPierFarewell},
        {"EVH0000",
         [](Canvas& c) {
             // The lanterns are painted on a canvas of their own and laid over the finished
             // square. They come from the same painter as the layer BGA1000, so they hang in the
             // same places in both pictures.
             PaintHarbourSquare(c, TimeOfDay::Night);
             Canvas lanterns(800, 600);
             PaintLitLanterns(lanterns);
             c.Draw(lanterns, 0, 0);
         }},
        {"EVI0000", PaintLastLantern},
        {"H010000", [](Canvas& c) { PaintHarbourSquare(c, TimeOfDay::Dusk); }},
        {"H020000", [](Canvas& c) { PaintLighthouseRoom(c, TimeOfDay::Night); }},
        {"H030000", PaintNightShore},
        {"H040000", [](Canvas& c) { PaintLighthouseRoom(c, TimeOfDay::Morning); }},
    };
}

// Layers drawn over a base: transparent outside what they add.
std::vector<Scene> Layers() {
    return {
        {"BGA1000", PaintLitLanterns},
        {"EVA0100", PaintHeldLantern},
        {"EVB000001", PaintFireworkBurst},
    };
}

// Adds one job for each body and face. A body and a face of the same person get canvases of the
// same size, so they line up when one is laid over the other at the same position.
void AddCharacterJobs(std::vector<Job>& jobs, const std::string& folder) {
    struct Part {
        const char* member;
        Person person;
        int outfit;        // 0: a face
        Expression face;
    };
    // Static because the jobs keep a reference to their entry and run after this function has
    // returned. The face numbers are not uniform: 02 is Surprised for Mira and Rio but Gentle for
    // Nox, who has two faces here.
    static const Part parts[] = {
        {"M000100", Person::Mira, 1, Expression::Smile},   {"M000200", Person::Mira, 2, Expression::Smile},
        {"M000001", Person::Mira, 0, Expression::Smile},   {"M000002", Person::Mira, 0, Expression::Surprised},
        {"M000003", Person::Mira, 0, Expression::Gentle},  {"R000100", Person::Rio, 1, Expression::Smile},
        {"R000001", Person::Rio, 0, Expression::Smile},    {"R000002", Person::Rio, 0, Expression::Surprised},
        {"R000003", Person::Rio, 0, Expression::Gentle},   {"N000100", Person::Nox, 1, Expression::Smile},
        {"N000001", Person::Nox, 0, Expression::Smile},    {"N000002", Person::Nox, 0, Expression::Gentle},
    };
    for (const Part& part : parts) {
        jobs.push_back([&part, folder] {
            Canvas layer(LayerWidth(part.person), LayerHeight(part.person));
            // Outfit 0 marks a face entry, so a real outfit must be numbered from 1. The `face`
            // value of a body entry is ignored.
            if (part.outfit > 0) PaintBody(layer, part.person, part.outfit);
            else PaintFace(layer, part.person, part.face);
            Write(folder, part.member, layer, false);
        });
    }
}

// A job painting one picture of width × height with `paint` and writing it.
Job PictureJob(std::string folder, std::string member, int width, int height, bool opaque,
               std::function<void(Canvas&)> paint) {
    // Captures copies, since the arguments are gone by the time the job runs. The canvas is made
    // inside the job, so its memory is held only while that picture is being painted and written.
    return [=] {
        Canvas canvas(width, height);
        paint(canvas);
        Write(folder, member, canvas, opaque);
    };
}

// The title and manual pages look up their source picture inside the painter, when the job runs.
// Looking it up while the list is built would not be a saving, and its pixels are there only after
// the story jobs have ended. The library is held by reference and must outlive the jobs.
void AddInterfaceJobs(std::vector<Job>& jobs, const std::string& systemFolder, const std::string& scriptFolder,
                      const PictureLibrary& library) {
    jobs.push_back(PictureJob(systemFolder, "SYSTEM", 800, 816, false, PaintSystemPicture));
    jobs.push_back(PictureJob(scriptFolder, "brand", 800, 600, true, PaintBrand));
    jobs.push_back(PictureJob(systemFolder, "icon", 128, 128, false, PaintIcon));
    jobs.push_back(PictureJob(scriptFolder, "title/title", 800, 1184, false,
                              [&library](Canvas& c) { PaintTitle(c, Picture(library, "BGA0000")); }));
    for (int page = 1; page <= 4; ++page)
        jobs.push_back(PictureJob(scriptFolder, "title/rm_base" + std::to_string(page), 800, 600, true,
                                  [&library, page](Canvas& c) { PaintManualPage(c, page, Picture(library, "BGC0000")); }));
    jobs.push_back(PictureJob(scriptFolder, "title/rm_parts", 106, 162, false, PaintManualParts));
    jobs.push_back(PictureJob(scriptFolder, "title/backlogface", 144, 48, false, PaintBacklogFaces));
}

void AddTurnScreenJobs(std::vector<Job>& jobs, const std::string& folder, const PictureLibrary& library) {
    jobs.push_back(PictureJob(folder, "select/selbg", 800, 600, true,
                              [&library](Canvas& c) { PaintTurnBackground(c, library); }));
    jobs.push_back(PictureJob(folder, "turnbg", 800, 600, false, PaintTurnBanner));
    struct Route {
        const char* key;
        const char* caption;
        const char* scene;
        int width;
        int left;   // where the turn screen puts the card (its top is always 197)
    };
    // Static for the same reason as the character parts: the jobs hold references to the entries.
    // Cards are 170 wide with gaps of 16, so B starts at 36 + 170 + 16 = 222. A double card spans
    // two cards and their gap, 170 + 16 + 170 = 356, and starts where its first card does.
    static const Route routes[] = {
        {"A", "港", "BGD0000", 170, 36},       {"B", "灯台", "EVC0000", 170, 222},
        {"C", "市場", "EVD0000", 170, 408},    {"D", "丘", "EVE0000", 170, 594},
        {"AB", "港と灯台", "EVH0000", 356, 36}, {"CD", "市場と丘", "EVG0000", 356, 408},
    };
    constexpr int kRouteTop = 197;
    for (const Route& route : routes)
        for (int lit = 0; lit < 2; ++lit)
            jobs.push_back(PictureJob(folder, std::string("select/SEL_") + route.key + "_" + std::to_string(lit),
                                      route.width, 300, true, [&library, &route, lit](Canvas& c) {
                                          // Each job paints a turn background of its own to set
                                          // the card against, so jobs running side by side share
                                          // no canvas they write to. The cost is one more
                                          // full-screen painting per card.
                                          Canvas backdrop(800, 600);
                                          PaintTurnBackground(backdrop, library);
                                          PaintRouteButton(c, route.caption, Picture(library, route.scene), backdrop,
                                                           route.left, kRouteTop, lit == 1);
                                      }));
}

void AddThumbnailPageJobs(std::vector<Job>& jobs, const std::string& folder, const PictureLibrary& library,
                          const XmlNode* config) {
    struct Screen {
        const char16_t* element;
        const char* pagePrefix;
        const char* strip;
        const char* heading;
        bool captions;
    };
    static const Screen screens[] = {{u"cgalbum", "title/cg_p", "title/cg_thumb1", "CGアルバム", false},
                                     {u"sceneplay", "title/s_p", "title/s_thumb1", "シーン回想", true}};
    for (const Screen& screen : screens) {
        // The layout is shared by the page jobs and the strip job of this screen, which run after
        // this loop has ended. The shared pointer keeps it alive until the last of them is
        // destroyed, and being const it can be read from several threads.
        auto layout = std::make_shared<const AlbumLayout>(ReadAlbumLayout(config, screen.element));
        // Pages count from 0 in the layout but from 1 in the file names: page 0 of the album is
        // title/cg_p1.
        for (size_t page = 0; page < layout->pages.size(); ++page)
            jobs.push_back(PictureJob(folder, screen.pagePrefix + std::to_string(page + 1), 800, 600, true,
                                      [layout, page, &screen](Canvas& c) { PaintThumbnailPage(c, *layout, page, screen.heading); }));
        // The strip is wide enough for a column of `width` starting at `litX`, and one row taller
        // than the number of entries: 11 entries with a row step of 50 give 12 rows, 600 pixels.
        jobs.push_back(PictureJob(folder, screen.strip, layout->litX + layout->width,
                                  (layout->EntryCount() + 1) * layout->rowStep, false,
                                  [layout, &library, &screen](Canvas& c) {
                                      PaintThumbnailStrip(c, *layout, library, screen.captions);
                                  }));
    }
}

// The number of ending pictures config.xml announces (system/ending "credit").
int EndingCount(const XmlNode* config) {
    const XmlNode* ending = GetChild(GetChild(config, u"system"), u"ending");
    const char16_t* credit = ending != nullptr ? GetAttribute(ending, u"credit") : nullptr;
    if (credit == nullptr) throw std::runtime_error("config.xml: system/ending has no \"credit\"");
    // std::stoi throws when the text does not start with a number. It ignores what follows the
    // digits, so "12x" counts as 12; zero or a negative number is accepted and yields no ending
    // pictures.
    return std::stoi(lib::Utf16ToUtf8(credit));
}

}  // namespace

std::vector<Job> StoryPictureJobs(const std::string& scriptFolder, PictureLibrary& library) {
    std::vector<Job> jobs;
    for (const Scene& scene : Scenes()) {
        // The library is filled here, on the calling thread, so the jobs only paint into canvases
        // that already exist and do not change the library itself. The canvas must stay in the
        // library until the jobs have ended, as they hold a plain pointer to it.
        Canvas* canvas = (library[scene.member] = std::make_unique<Canvas>(800, 600)).get();
        // `scene` is copied because the list from Scenes() lasts only as long as this loop.
        jobs.push_back([scene, canvas, scriptFolder] {
            scene.paint(*canvas);
            Write(scriptFolder, scene.member, *canvas, true);
            // A save made on a layered picture shows its base's thumbnail; character back
            // pictures (H…) are not layered pictures.
            if (scene.member[0] != 'H') {
                Canvas thumb(140, 105);
                PaintSaveThumbnail(thumb, *canvas);
                Write(scriptFolder, "thumb/" + std::string(scene.member).substr(0, 3), thumb, true);
            }
        });
    }
    // Layers keep their alpha channel, get no thumbnail and are not put in the library, so screen
    // pictures cannot be made from them.
    for (const Scene& layer : Layers()) {
        jobs.push_back([layer, scriptFolder] {
            Canvas canvas(800, 600);
            layer.paint(canvas);
            Write(scriptFolder, layer.member, canvas, false);
        });
    }
    AddCharacterJobs(jobs, scriptFolder);
    return jobs;
}

// Only builds the list; nothing is painted yet. The config is read here for the layouts and the
// ending count, so a missing "credit" throws from this call and not from a job.
std::vector<Job> ScreenPictureJobs(const std::string& systemFolder, const std::string& scriptFolder,
                                   const XmlNode* config, const PictureLibrary& library) {
    std::vector<Job> jobs;
    AddInterfaceJobs(jobs, systemFolder, scriptFolder, library);
    AddTurnScreenJobs(jobs, scriptFolder, library);
    AddThumbnailPageJobs(jobs, scriptFolder, library, config);
    // Numbers have at least two digits: 3 gives "ed03" and 12 gives "ed12".
    for (int i = 1; i <= EndingCount(config); ++i)
        jobs.push_back(PictureJob(scriptFolder, std::string(i < 10 ? "ed0" : "ed") + std::to_string(i), 800, 600, true,
                                  [&library, i](Canvas& c) { PaintEnding(c, i, library); }));
    return jobs;
}

}  // namespace orvessa

// port/sdl/glyph_atlas.cpp — see glyph_atlas.h.
//
// Each face is added to the atlas with one glyph of its own (the first of the ranges it
// has, a space), which ImGui's build rasterizes and uses to set the font up (its ascent,
// descent and fallback).  Every other glyph is a custom rectangle bound to the font, of the
// size ImGui's build would give it: its bitmap box plus the atlas padding, the padding on
// the left and top as stb_truetype's packer puts it.  After the build each of those glyphs
// is drawn into its rectangle and its quad moved off the padding, to where ImGui's own
// build would have put it.
#include "port/sdl/glyph_atlas.h"

#include <imgui.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

#include "port/file.h"
#include "port/port_internal.h"

namespace port::internal {
namespace {

// At most this many threads rasterize (the calling one among them).  Four take the
// Japanese ranges at 16 px from some 30 ms to 12, eight to 8; beyond that the packing and
// the texture conversion, which stay on one thread, take most of the time.
constexpr unsigned kMaxRasterThreads = 8;

// Glyphs a rasterizing thread takes at a time: enough to keep the shared counter cold,
// few enough that the threads finish together.
constexpr size_t kGlyphsPerTake = 32;

// A face file mapped for reading, unmapped when it goes.
class MappedFace {
public:
    explicit MappedFace(const std::string& path) {
        const FileHandle file = OpenFileForRandomRead(path);
        if (file == kNoFile) return;
        const int64_t size = GetFileSize(file);
        const MappingHandle mapping = size > 0 ? CreateFileMapping(file) : kNoMapping;
        CloseFile(file);
        if (mapping == kNoMapping) return;
        m_data = static_cast<const unsigned char*>(MapFileView(mapping, 0, static_cast<size_t>(size)));
        CloseFileMapping(mapping);
        if (m_data != nullptr) m_size = static_cast<size_t>(size);
    }
    ~MappedFace() { UnmapFileView(m_data); }
    MappedFace(const MappedFace&) = delete;
    MappedFace& operator=(const MappedFace&) = delete;

    const unsigned char* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
};

// A glyph this build rasterizes itself.
struct RasterGlyph {
    ImWchar codepoint = 0;
    int index = 0;              // the glyph in the face
    int left = 0, top = 0;      // its bitmap box from the pen on the baseline
    int width = 0, height = 0;
    int rect = 0;               // its custom rectangle in the atlas
};

struct FaceBuild {
    std::unique_ptr<MappedFace> file;
    stbtt_fontinfo info{};
    float scale = 0.0f;
    ImFont* font = nullptr;
    std::array<ImWchar, 3> ownGlyph{};   // the range of the one glyph ImGui's build draws
    std::vector<RasterGlyph> glyphs;
};

// The advance ImGui gives a glyph of a face set up to snap to whole pixels.
float SnappedAdvance(float advance) { return static_cast<float>(static_cast<int>(advance + 0.5f)); }

// Maps the face and reads its tables; false (after a diagnostic line) when it cannot be.
bool OpenFace(const FontFile& face, FaceBuild& build) {
    build.file = std::make_unique<MappedFace>(face.path);
    const unsigned char* data = build.file->Data();
    const int offset = data != nullptr ? stbtt_GetFontOffsetForIndex(data, face.index) : -1;
    if (offset < 0 || !stbtt_InitFont(&build.info, data, offset)) {
        Report("cannot load the font '%s' for the menus", face.path.c_str());
        return false;
    }
    return true;
}

// The glyphs of the ranges the face has, in the ranges' order, with their codepoints.
std::vector<RasterGlyph> GlyphsOf(const stbtt_fontinfo& info, const ImWchar* ranges) {
    std::vector<RasterGlyph> glyphs;
    for (const ImWchar* range = ranges; range[0] != 0; range += 2) {
        for (unsigned codepoint = range[0]; codepoint <= range[1]; ++codepoint) {
            RasterGlyph glyph;
            glyph.codepoint = static_cast<ImWchar>(codepoint);
            glyph.index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
            if (glyph.index != 0) glyphs.push_back(glyph);
        }
    }
    return glyphs;
}

// Adds the face's font (with its first glyph for ImGui to draw) and a rectangle for each
// of its other glyphs.
void AddFace(ImFontAtlas& atlas, const FontFile& face, float pixels, FaceBuild& build) {
    build.glyphs = GlyphsOf(build.info, atlas.GetGlyphRangesJapanese());
    if (build.glyphs.empty()) return;
    const ImWchar first = build.glyphs.front().codepoint;
    build.glyphs.erase(build.glyphs.begin());
    build.ownGlyph = {first, first, 0};
    ImFontConfig config;
    config.FontNo = face.index;
    // A face the atlas does not own is copied whole (megabytes, for one glyph): the atlas
    // is told it owns the mapping, and is made to forget it before it would free it
    // (ForgetFaceData).
    config.FontDataOwnedByAtlas = true;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    build.font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(build.file->Data()),
                                            static_cast<int>(build.file->Size()), pixels, &config,
                                            build.ownGlyph.data());
    build.scale = stbtt_ScaleForPixelHeight(&build.info, pixels);
    const int padding = atlas.TexGlyphPadding;
    for (RasterGlyph& glyph : build.glyphs) {
        int right = 0, bottom = 0, advance = 0, bearing = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&build.info, glyph.index, build.scale, build.scale, 0.0f, 0.0f, &glyph.left,
                                        &glyph.top, &right, &bottom);
        stbtt_GetGlyphHMetrics(&build.info, glyph.index, &advance, &bearing);
        glyph.width = right - glyph.left;
        glyph.height = bottom - glyph.top;
        glyph.rect = atlas.AddCustomRectFontGlyph(build.font, glyph.codepoint, glyph.width + padding,
                                                  glyph.height + padding,
                                                  SnappedAdvance(build.scale * static_cast<float>(advance)));
    }
}

// Takes the mapped faces away from the atlas, which would free them as its own (and
// leaves it what it really owns, such as ImGui's default font).
void ForgetFaceData(ImFontAtlas& atlas, const std::vector<FaceBuild>& builds) {
    for (ImFontConfig& config : atlas.ConfigData) {
        for (const FaceBuild& build : builds) {
            if (build.file != nullptr && config.FontData == build.file->Data()) config.FontData = nullptr;
        }
    }
}

// The texture width ImGui's build picks for glyphs of this much area: it counts only the
// glyphs it rasterizes itself, and would make a narrow, very tall texture of these.
int TextureWidthFor(const ImFontAtlas& atlas, const std::vector<FaceBuild>& builds) {
    const int padding = atlas.TexGlyphPadding;
    int64_t area = 0;
    for (const FaceBuild& build : builds) {
        for (const RasterGlyph& glyph : build.glyphs)
            area += static_cast<int64_t>(glyph.width + padding) * (glyph.height + padding);
    }
    const float side = std::sqrt(static_cast<float>(area)) + 1.0f;
    for (int width : {4096, 2048, 1024}) {
        if (side >= static_cast<float>(width) * 0.7f) return width;
    }
    return 512;
}

// Draws every glyph into its rectangle, spread over up to kMaxRasterThreads threads.  The
// rectangles do not overlap, and the threads only read the faces and the atlas layout.
void RasterizeGlyphs(ImFontAtlas& atlas, const std::vector<FaceBuild>& builds) {
    struct Job {
        const FaceBuild* face;
        const RasterGlyph* glyph;
    };
    std::vector<Job> jobs;
    for (const FaceBuild& build : builds) {
        for (const RasterGlyph& glyph : build.glyphs) {
            if (glyph.width > 0 && glyph.height > 0) jobs.push_back(Job{&build, &glyph});
        }
    }
    const int padding = atlas.TexGlyphPadding;
    std::atomic<size_t> next{0};
    auto rasterize = [&] {
        for (size_t first = next.fetch_add(kGlyphsPerTake); first < jobs.size();
             first = next.fetch_add(kGlyphsPerTake)) {
            for (size_t i = first; i < std::min(jobs.size(), first + kGlyphsPerTake); ++i) {
                const FaceBuild& face = *jobs[i].face;
                const RasterGlyph& glyph = *jobs[i].glyph;
                const ImFontAtlasCustomRect& rect = atlas.CustomRects[glyph.rect];
                unsigned char* to = atlas.TexPixelsAlpha8 + static_cast<size_t>(rect.Y + padding) * atlas.TexWidth +
                                    rect.X + padding;
                stbtt_MakeGlyphBitmapSubpixel(&face.info, to, glyph.width, glyph.height, atlas.TexWidth, face.scale,
                                              face.scale, 0.0f, 0.0f, glyph.index);
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxRasterThreads);
    std::vector<std::jthread> helpers;
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(rasterize);
    rasterize();
}

// Moves each glyph's quad off its rectangle's padding, to the corners and texture
// coordinates ImGui's own build gives them.
void PlaceGlyphs(ImFontAtlas& atlas, const std::vector<FaceBuild>& builds) {
    const int padding = atlas.TexGlyphPadding;
    for (const FaceBuild& build : builds) {
        if (build.font == nullptr) continue;
        ImFont& font = *build.font;
        const float baseline = static_cast<float>(static_cast<int>(font.Ascent + 0.5f));
        for (const RasterGlyph& glyph : build.glyphs) {
            const ImFontAtlasCustomRect& rect = atlas.CustomRects[glyph.rect];
            ImFontGlyph& placed = font.Glyphs[font.IndexLookup[glyph.codepoint]];
            const float x = static_cast<float>(rect.X + padding), y = static_cast<float>(rect.Y + padding);
            placed.X0 = static_cast<float>(glyph.left);
            placed.Y0 = static_cast<float>(glyph.top) + baseline;
            placed.X1 = placed.X0 + static_cast<float>(glyph.width);
            placed.Y1 = placed.Y0 + static_cast<float>(glyph.height);
            placed.U0 = x * atlas.TexUvScale.x;
            placed.V0 = y * atlas.TexUvScale.y;
            placed.U1 = (x + static_cast<float>(glyph.width)) * atlas.TexUvScale.x;
            placed.V1 = (y + static_cast<float>(glyph.height)) * atlas.TexUvScale.y;
            placed.Visible = glyph.width > 0 && glyph.height > 0;
        }
    }
}

}  // namespace

std::vector<ImFont*> BuildJapaneseAtlas(ImFontAtlas& atlas, const std::vector<FontFile>& faces, float pixels) {
    std::vector<FaceBuild> builds(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i].path.empty() && OpenFace(faces[i], builds[i])) AddFace(atlas, faces[i], pixels, builds[i]);
    }
    atlas.TexDesiredWidth = TextureWidthFor(atlas, builds);
    if (!atlas.Build()) {
        // ImGui's default font takes the faces' place at the next build.
        Report("cannot build the menus' glyph atlas");
        ForgetFaceData(atlas, builds);
        atlas.Clear();
        return std::vector<ImFont*>(faces.size(), nullptr);
    }
    RasterizeGlyphs(atlas, builds);
    PlaceGlyphs(atlas, builds);
    // The faces are unmapped when the builds go.
    ForgetFaceData(atlas, builds);
    atlas.ClearInputData();
    std::vector<ImFont*> fonts;
    for (const FaceBuild& build : builds) fonts.push_back(build.font);
    return fonts;
}

}  // namespace port::internal

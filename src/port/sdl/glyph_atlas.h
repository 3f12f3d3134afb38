// port/sdl/glyph_atlas.h — the glyph atlas of the menus and dialogs: Japanese faces laid out
// by ImGui's packer, their glyphs rasterized on several threads at once.
//
// ImGui's own build rasterizes the ~3,500 glyphs of its Japanese ranges one after the other,
// which is most of the time before the window can show its menu bar.  Here ImGui packs
// rectangles of the glyphs' sizes and builds the rest of the atlas as usual; the glyphs
// are then drawn into their rectangles by stb_truetype from several threads, with the
// calls ImGui's build makes, so the atlas holds the same pixels and metrics.
#pragma once

#include <vector>

#include "port/port.h"

struct ImFont;
struct ImFontAtlas;

namespace port::internal {

// Adds each face to `atlas` at `pixels` high with ImGui's Japanese glyph ranges (one
// horizontal sample, advances on whole pixels, as the menus draw on whole pixels) and
// builds the atlas to its alpha pixels.  The calling thread is the only one that touches
// ImGui.  The faces' files are mapped only for the build: the atlas keeps no input data.
// One font per face, in order; nullptr (after a diagnostic line) for a face that cannot be
// read.  An atlas of no face gets ImGui's default font.
std::vector<ImFont*> BuildJapaneseAtlas(ImFontAtlas& atlas, const std::vector<FontFile>& faces, float pixels);

}  // namespace port::internal

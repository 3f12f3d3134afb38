// game/assets/scenery.h — the painted places of Orvessa, a harbour town that sends
// lanterns out to sea: skies, sea, town, lighthouse and lanterns, put together into the
// backgrounds and event pictures of the story.
#pragma once

#include <cstdint>

#include "canvas.h"

namespace orvessa {

enum class TimeOfDay { Morning, Day, Dusk, Night };

// Full pictures (800 × 600, opaque).
void PaintHarbourSquare(Canvas& canvas, TimeOfDay time);
// The lamp room at the top of the lighthouse: the night sea through its window, or the
// morning sea with the keeper's box on the floor.
void PaintLighthouseRoom(Canvas& canvas, TimeOfDay time);
void PaintNightShore(Canvas& canvas);
void PaintLanternRelease(Canvas& canvas);
void PaintFestivalSky(Canvas& canvas);
void PaintLighthouseBeam(Canvas& canvas);
void PaintMorningBoats(Canvas& canvas);
void PaintRooftopCat(Canvas& canvas);
void PaintPierFarewell(Canvas& canvas);
void PaintStarSea(Canvas& canvas);
void PaintLastLantern(Canvas& canvas);   // one brass lantern setting out along the beam

// Layers (800 × 600, transparent around what they add).
void PaintLitLanterns(Canvas& layer);       // lanterns lit over the square at dusk
void PaintHeldLantern(Canvas& layer);       // a lantern held close, for the release scene
void PaintFireworkBurst(Canvas& layer);     // a second burst over the festival sky

// Parts the other pictures reuse.
void PaintSky(Canvas& canvas, TimeOfDay time, int horizon);
void PaintStars(Canvas& canvas, int horizon, int count, uint32_t seed);
void PaintLantern(Canvas& canvas, float x, float y, float size, float glow);

}  // namespace orvessa

// game/assets/characters.h — the people of the story as picture layers: a body (with
// hair and head, no expression) and faces (eyes, brows, mouth) that lie over it.  Every
// layer of one character has the same size, so the game draws them at one x.
#pragma once

#include "canvas.h"

namespace orvessa {

// Mira (key M), the young lantern keeper; Rio (key R), the harbour pilot's son; Nox
// (key N), the lighthouse cat, shown as an overlay character.
enum class Person { Mira, Rio, Nox };
enum class Expression { Smile, Surprised, Gentle };

// The canvas size of a person's layers.
int LayerWidth(Person person);
int LayerHeight(Person person);

// Body `outfit` 1 or 2 (Mira's coat or festival clothes; the others have one).
void PaintBody(Canvas& layer, Person person, int outfit);
void PaintFace(Canvas& layer, Person person, Expression expression);

// A small round portrait of the person (body and smiling face) for the back log.
void PaintPortrait(Canvas& canvas, int x, int y, int size, Person person);

}  // namespace orvessa

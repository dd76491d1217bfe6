// Placeholder art of the two mini-games that the shared kinds do not cover:
// the basket that catches fruit, the hammer that strikes moles, the bank
// of earth in front of a mole's hole that the mole ducks behind, and the
// burst of a bomb going off. Each draws
// into the whole canvas (pixels, y down).
#pragma once

#include "Canvas.h"

namespace gen {

// A woven basket seen from the front: a rim along the top edge, the body
// narrowing towards the bottom. Whatever is drawn behind it and sticks out
// above the rim looks as if it lies inside.
void drawBasket(Canvas& c, Rgba wicker);
// A mallet: the grip at the bottom-right corner (where the game turns it),
// the handle running up to the head at the top-left, the head across it.
void drawHammer(Canvas& c, Rgba head);
// The near bank of a hole: a mound of earth whose top edge is the hole's
// front lip, grass along its foot. Tall enough to hide a mole behind it.
void drawMound(Canvas& c, Rgba earth);
// A bomb going off, as a comic draws it: a jagged burst of flame around a
// hot yellow heart, with smoke puffs and a few flying sparks.
void drawBoom(Canvas& c, Rgba flame);

}  // namespace gen

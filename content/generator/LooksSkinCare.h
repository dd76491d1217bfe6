// Placeholder art of the skin-care screen: the marks on the tired face
// (dirt, dark circles, blackheads, stray hairs, water drops), the paints of
// its two painting layers (foam, eye cream, lotion) and the tools of its
// tray. One look kind, "spa", chooses the picture with "item".
#pragma once
#include <string>

#include "Canvas.h"
#include "Manifest.h"

namespace gen {

// Draws the "spa" look into the canvas (whose size is kept). Options:
//   item   one of the names in spaItems() (default "puff")
//   color  "#rrggbb" or "#rrggbbaa": the paint of a brush ("wand") or the
//          tint of a few other items
//   fruit  for "slice": cucumber, lemon, orange, kiwi
//   shut   for "tweezers": closed tips;  open  for "packet": torn open
//   worn   for "strip": the strip as it lies on the nose (no backing)
//   ("dot" is a page dot of a tray, in its "color")
// Face-sized items ("dirt", "foam", "sheen", "mask" in its "color",
// "sheetworn") follow faceLayout() of the mother for the canvas size, so they
// sit on a face picture of the same size, on its skin only (never on the
// fringe, the eyes or the mouth) and soft at their edges; "circles" and "cream" are bands under both eyes, their marks
// at a quarter and three quarters of the width. Returns false with a reason for a bad option.
bool drawSpa(Canvas& canvas, const content::Json& look, unsigned seed, std::string* reason);

// Every item name, for the gallery and the tests.
const char* const* spaItems(int* count);

}  // namespace gen

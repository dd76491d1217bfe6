// Placeholder art of the play screen: the open shell, the necklace pieces
// and their empty places, the necklace string and an arm that can wave.
// Each draws into the whole canvas (pixels, y down).
#pragma once
#include "Canvas.h"

namespace gen {

// An open scallop shell: a fan of ribs over a lighter inside.
void drawShell(Canvas& c, Rgba colour);
// A necklace piece: a shiny faceted gem; `empty` draws the dashed ring of a
// place still waiting for its piece.
void drawBead(Canvas& c, Rgba colour, bool empty);
// A golden string hanging in an arc across the canvas.
void drawString(Canvas& c);
// An arm from the shoulder (top centre) down to an open hand (bottom centre).
void drawArm(Canvas& c, Rgba skin);

}  // namespace gen

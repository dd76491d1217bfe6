// Placeholder art of the play screen: the open shell, the necklace pieces
// and their empty places, the necklace string and the little mermaid.
// Each draws into the whole canvas (pixels, y down).
#pragma once
#include "Canvas.h"
#include "LooksDress.h"

namespace gen {

// An open scallop shell: a fan of ribs over a lighter inside.
void drawShell(Canvas& c, Rgba colour);
// A necklace piece: a shiny faceted gem; `empty` draws the dashed ring of a
// place still waiting for its piece.
void drawBead(Canvas& c, Rgba colour, bool empty);
// A golden string hanging in an arc across the canvas.
void drawString(Canvas& c);

// The baby of the play screen, a whole little mermaid in one picture: a
// big round head (the face picture drawn over the top, faceHeight rows
// tall), a round little body in a vest with a star, short chubby arms with
// the hands at the hips, and a plump tail curving down to a wide fin.
struct LittleMermaid {
  Rgba skin, top, tail;
  bool leftArm = true, rightArm = true;  // an arm drawn apart (one that waves) is left out
};
int littleMermaidFaceHeight(int width, int height);
// Everything below the head; the face goes over it.
void drawLittleMermaid(Canvas& c, const LittleMermaid& m);
// Its left (side -1) or right (+1) arm, in a w x h picture of the whole
// little mermaid: the joint lies under the body's outline.
ArmPose littleMermaidArm(float w, float h, Rgba skin, int side);

}  // namespace gen

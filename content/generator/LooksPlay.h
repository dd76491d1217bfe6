// Placeholder art of the play screen: the open shell, the necklace pieces
// and their empty places, the necklace string and the little mermaid.
// Each draws into the whole canvas (pixels, y down).
#pragma once
#include "Canvas.h"
#include "Looks.h"
#include "LooksDress.h"

namespace gen {

// An open scallop shell: a fan of ribs over a lighter inside.
void drawShell(Canvas& c, Rgba colour);
// A necklace piece: a shiny faceted gem; `empty` draws the dashed ring of a
// place still waiting for its piece.
void drawBead(Canvas& c, Rgba colour, bool empty);
// A golden string hanging in an arc across the canvas.
void drawString(Canvas& c);

// The baby, a whole little mermaid in one picture (the play screen's, and
// the one the dress-up and show screens dress in pictures laid over it): a
// big round head (the face picture drawn over the top, faceHeight rows
// tall), a round little body in a vest with a star, short chubby arms with
// the hands at the hips, and a plump tail curving down to a wide fin.
struct LittleMermaid {
  Rgba skin, top, tailColour;
  bool leftArm = true, rightArm = true;  // an arm drawn apart (one that waves) is left out
  bool tail = true;                      // false: its tail is a picture of its own, under the body
};
int littleMermaidFaceHeight(int width, int height);
// Everything below the head; the face goes over it.
void drawLittleMermaid(Canvas& c, const LittleMermaid& m);
// Its left (side -1) or right (+1) arm, in a w x h picture of the whole
// little mermaid: the joint lies under the body's outline.
ArmPose littleMermaidArm(float w, float h, Rgba skin, int side);

// Where its parts lie in a w x h picture of it (pixels, y down): the head
// as its face picture draws it, the body under the chin, the tail below.
struct LittleMermaidLayout {
  float w;  // the picture's width, which sets every size
  FaceLayout face;
  float cx, chin;
  float shoulderY, shoulder;  // top of the body and its half width there
  float bellyY, belly;        // widest
  float hipY, hip;            // where the tail begins
  float arm;                  // arm radius
};
LittleMermaidLayout littleMermaidLayout(float w, float h);

// A part of the picture in whole pixels (y down), where a picture of the
// part drawn on its own lies on the whole little mermaid.
struct PictureBox {
  float x, y, w, h;
};
// Its tail: the whole width, from just above the hips to the bottom edge.
PictureBox littleTailBox(float w, float h);
// The tail drawn in a picture of that box's size (own tail and tails worn
// over it are one shape, so a worn tail covers it exactly).
void drawLittleTail(Canvas& c, Rgba colour);
// A top worn over the body: the whole width, from above the shoulders to
// below the hips.
PictureBox littleTopBox(float w, float h);
// A top of one of four styles (a T-shirt with a star, a little dress with a
// sash and bow, a striped top with a collar, dungarees over a shirt), fitted
// to the body of a w x h little mermaid, drawn with the corner of its top
// box at `at` of the canvas. It covers the body's vest whole.
void drawLittleTop(Canvas& c, Rgba colour, int style, float w, float h, Pt at);

}  // namespace gen

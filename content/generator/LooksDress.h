// Placeholder art of the dress-up figures: mermaid bodies, tails, hair
// pieces that sit behind or in front of a face, head ornaments, earrings,
// wands and necklaces. Each draws into the whole canvas (pixels, y down).
#pragma once
#include <string>

#include "Canvas.h"

namespace gen {

// A whole mermaid below the head: neck at the top edge, shoulders, arms
// down the sides with the hands at the hips, a curvy waist in a mermaid's
// top, and her own tail in `tailBox` (x, y, width, height; the same shape
// drawTail draws there, so a tail worn over it covers it exactly).
struct MermaidBody {
  bool baby = false;
  Rgba skin;
  Rgba top;   // the shell top (mother) or little vest (baby)
  Rgba tail;  // her own tail
  float tailX = 0, tailY = 0, tailW = 0, tailH = 0;
  bool leftArm = true, rightArm = true;  // an arm drawn apart (one that waves) is left out
};
void drawMermaid(Canvas& c, const MermaidBody& body);
// One arm of a figure, from its shoulder joint past the elbow to a round
// hand: every figure's arms are drawn by drawArmPose, so an arm drawn apart
// (one that waves) has the skin, outline and thickness of the arms drawn on
// the body. Pixels, y down.
struct ArmPose {
  Pt joint, elbow, hand;
  float radius = 0;  // of the upper arm; the forearm is a little thinner
  float handRadius = 0;
  float line = 1;  // outline width
  Rgba skin, ink;
};
void drawArmPose(Canvas& c, const ArmPose& arm);
// The same arm moved by (dx, dy), or turned about its shoulder joint by
// `degrees` (clockwise on the picture).
ArmPose moved(ArmPose arm, float dx, float dy);
ArmPose turned(ArmPose arm, float degrees);
// The left (side -1) or right (+1) arm of a mermaid body drawn w x h: the
// joint lies under the torso's outline, the hand at the hip.
ArmPose mermaidArm(const MermaidBody& body, float w, float h, int side);
// A fish tail: hip band at the top, tapering to a fin at the bottom.
void drawTail(Canvas& c, Rgba colour);
// Hair around a head. part "back": long hair falling behind the head;
// "front": the cap and fringe over the top of the head; "icon": both
// around a little face, for list pictures. style picks one of four cuts;
// kOwnCut is the figure's own bob, the hair its face pictures grew up with.
// The head in "front" and "icon" fills the canvas width at 84 %.
constexpr int kOwnCut = -1;
void drawHairPiece(Canvas& c, Rgba colour, const std::string& part, bool baby, int style);
// The figure's own bob around a head of radii rx, ry centred on `head`
// (pixels, y down): "back" behind the head, "front" the cap over it.
void drawOwnHair(Canvas& c, Pt head, float rx, float ry, bool baby, Rgba colour, const std::string& part);
// The hair colour of a family number (1 = first); twelve, all different.
Rgba hairShade(int index);
// The colour of the figures' own hair.
Rgba ownHairShade(bool baby);
// Head ornaments, earrings, wands and necklaces come in four shapes (style
// % 4) and three metals or stick colours (style / 4 % 3): twelve items of a
// family never look alike.
// A crown, a tiara, a wreath of flowers or a bow, with gems of that colour.
void drawTiara(Canvas& c, Rgba gem, int style);
// Two drop earrings at the left and right edges of the canvas.
void drawEarrings(Canvas& c, Rgba gem, int style);
// A magic wand: a stick with a star, heart, moon or flower on top.
void drawWand(Canvas& c, Rgba tip, int style);
// A bead necklace hanging in an arc, with a pendant.
void drawNecklace(Canvas& c, Rgba bead, int style);

}  // namespace gen

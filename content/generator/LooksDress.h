// Placeholder art of the dress-up figures: mermaid bodies, tails, hair
// pieces that sit behind or in front of a face, head ornaments, earrings,
// wands and necklaces. Each draws into the whole canvas (pixels, y down).
#pragma once
#include <string>

#include "Canvas.h"

namespace gen {

// A mermaid's upper body without head: neck, shoulders, arms down the sides,
// waist at the bottom edge.
void drawMermaid(Canvas& c, bool baby, Rgba skin);
// A fish tail: hip band at the top, tapering to a fin at the bottom.
void drawTail(Canvas& c, Rgba colour);
// Hair around a head. part "back": long hair falling behind the head;
// "front": the cap and fringe over the top of the head; "icon": both
// around a little face, for list pictures. style picks one of four cuts.
// The head in "front" and "icon" fills the canvas width at 84 %.
void drawHairPiece(Canvas& c, Rgba colour, const std::string& part, bool baby, int style);
// The hair colour of a family number (1 = first).
Rgba hairShade(int index);
// A golden crown with gems of that colour.
void drawTiara(Canvas& c, Rgba gem);
// Two drop earrings at the left and right edges of the canvas.
void drawEarrings(Canvas& c, Rgba gem);
// A magic wand: a stick with a star on top.
void drawWand(Canvas& c, Rgba star);
// A bead necklace hanging in an arc, with a pendant.
void drawNecklace(Canvas& c, Rgba bead);

}  // namespace gen

/*
 * Paints the body, tail, hair and jewellery pieces of a dress-up mermaid, one routine per piece.
 * Each one reads the canvas size, works out its measurements as fractions of it, builds shapes and
 * fills them from back to front, so the order of the fills decides what covers what. Parts that
 * must look like one piece are united before they are outlined, and details are cut to their
 * parent shape by intersecting with it. Nothing is kept between calls, so the pieces can be drawn
 * in any order on their own canvases.
 */
#include "LooksDress.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgba kGold = hex(0xffc83d);
const Rgba kWhite = hex(0xffffff);

// Outlines are derived from the fill, so a recoloured piece keeps a matching edge.
Rgba ink(Rgba c) { return tone(c, -0.55f); }

// A slightly see-through four-pointed glint. Call it after the fills it should sit on, or they
// will cover it.
void sparkle(Canvas& c, Pt at, float r) {
  c.fill(star(at, r, r * 0.3f, 4, 0), withAlpha(kWhite, 230));
}

}  // namespace

Rgba hairShade(int index) {
  static const Rgba shades[] = {hex(0x6d3f22), hex(0xf2c14e), hex(0x3b2a2a), hex(0xc0512f),
                                hex(0xff8fc7), hex(0x9575cd), hex(0x4fc3f7), hex(0xa1887f)};
  // The double modulo keeps negative indexes in range: -1 gives -1, then 7, the last shade. The 8
  // must match the length of the table.
  return shades[((index % 8) + 8) % 8];
}

void drawMermaid(Canvas& c, bool baby, Rgba skin) {
  float w = float(c.width()), h = float(c.height());
  Rgba line = hex(0x9a5a48);
  float lw = w * 0.012f;
  float shoulderY = h * (baby ? 0.22f : 0.18f);
  float shoulder = w * (baby ? 0.34f : 0.3f);
  float waist = w * (baby ? 0.26f : 0.2f);
  float arm = w * (baby ? 0.075f : 0.06f);
  // Arms first, so the torso's outline covers their tops.
  for (int side = -1; side <= 1; side += 2) {
    // `side` is -1 or 1 and mirrors the arm about the centre line. The widest case still fits: a
    // baby's elbow is centred at 0.885 of the width and its radius adds 0.075, giving 0.96.
    Pt top{w * 0.5f + side * shoulder * 0.92f, shoulderY + arm};
    Pt elbow{w * 0.5f + side * (shoulder + arm * 0.6f), h * 0.55f};
    Pt hand{w * 0.5f + side * (shoulder + arm * 0.2f), h * 0.86f};
    // Both halves of the arm are joined before outlining, so no line crosses the elbow. The hand
    // is filled afterwards and hides the end of the arm.
    Shape limb = unite(capsule(top, elbow, arm), capsule(elbow, hand, arm * 0.92f));
    c.fillOutlined(limb, skin, line, lw);
    c.fillOutlined(circle(hand, arm * 1.25f), skin, line, lw);
  }
  // Reaches a little below the shoulder line so that it overlaps the torso and the two unite
  // without a gap.
  Shape neck = roundRect(w * 0.5f - w * 0.07f, 0, w * 0.14f, shoulderY + h * 0.05f, w * 0.03f);
  std::vector<Pt> body = {{w * 0.5f - shoulder, shoulderY + h * 0.04f}, {w * 0.5f - shoulder * 0.8f, shoulderY},
                          {w * 0.5f + shoulder * 0.8f, shoulderY}, {w * 0.5f + shoulder, shoulderY + h * 0.04f},
                          {w * 0.5f + waist, h}, {w * 0.5f - waist, h}};
  Shape torso = grow(polygon(body), w * 0.03f);
  c.fillOutlined(unite(neck, torso), skin, line, lw);
  c.fill(arc({w * 0.5f, shoulderY + h * 0.3f}, w * 0.03f, 0, 360, lw * 0.8f), withAlpha(line, 140));
}

void drawTail(Canvas& c, Rgba colour) {
  float w = float(c.width()), h = float(c.height());
  std::vector<Pt> body;
  // Goes down the right edge; the next loop comes back up the left one, so the points form one
  // closed outline. Half the width shrinks from 0.34 to 0.08 of the canvas width.
  for (int i = 0; i <= 12; ++i) {
    float t = i / 12.f;
    float half = w * (0.34f - 0.26f * t);
    float sway = std::sin(t * kPi) * w * 0.06f;
    body.push_back({w * 0.5f + half + sway, t * h * 0.74f});
  }
  for (int i = 12; i >= 0; --i) {
    float t = i / 12.f;
    float half = w * (0.34f - 0.26f * t);
    // The same sign as on the right edge, so the tail bends sideways without getting wider. The
    // shift is zero at both ends and peaks at 0.06 of the width halfway. Keep both loops' formulas
    // the same.
    float sway = std::sin(t * kPi) * w * 0.06f;
    body.push_back({w * 0.5f - half + sway, t * h * 0.74f});
  }
  Shape tail = grow(polygon(body), w * 0.02f);
  Pt root{w * 0.5f, h * 0.76f};
  Shape fin = unite(ellipse({root.x - w * 0.2f, h * 0.86f}, w * 0.24f, h * 0.09f, -35),
                    ellipse({root.x + w * 0.2f, h * 0.86f}, w * 0.24f, h * 0.09f, 35));
  Rgba finColour = tone(colour, 0.3f);
  // The fin goes first so that the tail covers the place where they overlap.
  c.fillOutlined(fin, finColour, ink(colour), w * 0.015f);
  c.fillOutlined(tail, colour, ink(colour), w * 0.015f);
  // Scales: rows of little arcs inside the tail.
  for (int row = 1; row < 9; ++row) {
    float y = row * h * 0.08f;
    // Odd rows start half a step (0.06 of the width) further right, which staggers the scales.
    for (float x = w * 0.1f + (row % 2) * w * 0.06f; x < w * 0.9f; x += w * 0.12f)
      c.fill(intersect(tail, arc({x, y}, w * 0.05f, 20, 160, w * 0.008f)), withAlpha(tone(colour, -0.3f), 170));
  }
  c.fill(intersect(tail, roundRect(0, 0, w, h * 0.07f, 0)), tone(colour, -0.2f));
  for (int i = 0; i < 3; ++i) sparkle(c, {w * (0.35f + 0.15f * i), h * (0.2f + 0.15f * (i % 2))}, w * 0.04f);
}

// "back" paints only the hair behind the head, "icon" a complete small picture with a face, and
// any other `part` the front hair alone.
void drawHairPiece(Canvas& c, Rgba colour, const std::string& part, bool baby, int style) {
  float w = float(c.width()), h = float(c.height());
  Rgba line = ink(colour);
  float lw = w * 0.012f;
  style = ((style % 4) + 4) % 4;
  if (part == "back") {
    // Long hair behind the head: a round top and locks falling to the bottom edge.
    float rx = w * 0.46f;
    Pt top{w * 0.5f, rx * 1.02f};
    Shape hair = circle(top, rx);
    // Babies get the short length whatever the style; otherwise only style 2 is short.
    float length = baby ? h * 0.75f : h * (style == 2 ? 0.75f : 0.98f);
    hair = unite(hair, roundRect(w * 0.5f - rx, top.y, rx * 2, length - top.y, rx * 0.35f));
    if (style == 1 || style == 3)
      for (int i = 0; i < 5; ++i) hair = unite(hair, circle({w * (0.14f + 0.18f * i), length - rx * 0.12f}, rx * 0.2f));
    c.fillOutlined(hair, colour, line, lw);
    for (int i = 1; i < 4; ++i)
      c.fill(intersect(hair, capsule({w * 0.25f * i, top.y + rx * 0.5f}, {w * 0.25f * i, length - rx * 0.3f}, lw * 0.7f)),
             withAlpha(tone(colour, -0.25f), 160));
    return;
  }
  bool icon = part == "icon";
  float headRx = w * (icon ? 0.3f : 0.42f);
  // The front piece is anchored to the bottom edge: the head centre sits 0.42 * 0.95 = 0.399 of
  // the width above it. A baby's head then ends exactly at that edge, while the taller adult face
  // runs past it.
  Pt head{w * 0.5f, icon ? h * 0.55f : h - headRx * 0.95f};
  float headRy = headRx * (baby ? 0.95f : 1.12f);
  if (icon) {
    // A little face to show the cut: back hair, face, fringe.
    Shape back = unite(circle({head.x, head.y - headRy * 0.1f}, headRx * 1.25f),
                       roundRect(head.x - headRx * 1.25f, head.y, headRx * 2.5f, headRy * (baby ? 0.7f : 1.15f), headRx * 0.4f));
    c.fillOutlined(back, colour, line, lw);
    c.fillOutlined(ellipse(head, headRx, headRy), hex(0xffd8bf), hex(0x9a5a48), lw);
    for (int side = -1; side <= 1; side += 2) c.fill(circle({head.x + side * headRx * 0.4f, head.y + headRy * 0.05f}, headRx * 0.1f), hex(0x5a3446));
  }
  // Slightly larger than the face, so the hair stands out around it. The icon also continues here,
  // which puts the fringe over its face.
  Shape skull = ellipse(head, headRx * 1.06f, headRy * 1.06f);
  Shape cap = intersect(skull, roundRect(0, 0, w, head.y - headRy * 0.35f, 0));
  // The cut: straight fringe, side part, curls, or a bun on top.
  if (style == 0) {
    cap = unite(cap, intersect(skull, roundRect(head.x - headRx, 0, headRx * 2, head.y - headRy * 0.2f, headRx * 0.2f)));
  } else if (style == 1) {
    cap = unite(cap, intersect(skull, ellipse({head.x - headRx * 0.45f, head.y - headRy * 0.45f}, headRx * 0.75f, headRy * 0.45f, 25)));
  } else if (style == 2) {
    for (int i = 0; i < 7; ++i) {
      // With y pointing down, 190 to about 350 degrees runs over the top of the head from one side
      // to the other. These curls are not cut to the skull, so they bulge past it.
      float a = (190 + i * 26.7f) * kPi / 180;
      cap = unite(cap, circle({head.x + std::cos(a) * headRx * 1.0f, head.y + std::sin(a) * headRy * 0.95f}, headRx * 0.24f));
    }
  } else {
    cap = unite(cap, circle({head.x, head.y - headRy * 1.12f}, headRx * 0.38f));
  }
  // Side locks over the ears.
  for (int side = -1; side <= 1; side += 2)
    cap = unite(cap, intersect(skull, roundRect(head.x + (side < 0 ? -headRx * 1.1f : headRx * 0.72f), head.y - headRy * 0.5f,
                                                headRx * 0.38f, headRy * 0.75f, headRx * 0.15f)));
  // Outlined once, after every part has been added, so no seams show between cap, fringe and
  // locks.
  c.fillOutlined(cap, colour, line, lw);
  c.fill(intersect(cap, arc({head.x - headRx * 0.15f, head.y - headRy * 0.55f}, headRx * 0.5f, 200, 290, lw * 1.5f)),
         withAlpha(tone(colour, 0.45f), 200));
}

void drawTiara(Canvas& c, Rgba gem) {
  float w = float(c.width()), h = float(c.height());
  std::vector<Pt> crown = {{w * 0.08f, h * 0.92f}, {w * 0.08f, h * 0.45f}, {w * 0.27f, h * 0.62f}, {w * 0.5f, h * 0.1f},
                           {w * 0.73f, h * 0.62f}, {w * 0.92f, h * 0.45f}, {w * 0.92f, h * 0.92f}};
  // Growing pushes the edge out by 0.02 of the width, so the points stop at 0.08 and 0.92 to leave
  // room for it.
  Shape shape = grow(polygon(crown), w * 0.02f);
  c.fillOutlined(shape, kGold, tone(kGold, -0.5f), w * 0.02f);
  c.fill(roundRect(w * 0.08f, h * 0.74f, w * 0.84f, h * 0.12f, h * 0.05f), tone(kGold, -0.2f));
  c.fillOutlined(circle({w * 0.5f, h * 0.5f}, h * 0.14f), gem, ink(gem), w * 0.012f);
  for (int side = -1; side <= 1; side += 2)
    c.fillOutlined(circle({w * (0.5f + side * 0.28f), h * 0.7f}, h * 0.08f), tone(gem, 0.3f), ink(gem), w * 0.01f);
  sparkle(c, {w * 0.44f, h * 0.42f}, h * 0.08f);
}

void drawEarrings(Canvas& c, Rgba gem) {
  float w = float(c.width()), h = float(c.height());
  // Limited by both sides of the canvas. Each drop reaches 2.3r inwards from its edge, at most
  // 0.368 of the width, so the pair never touches.
  float r = std::min(w * 0.16f, h * 0.2f);
  for (float x : {r * 1.3f, w - r * 1.3f}) {
    c.fill(ring({x, r * 0.8f}, r * 0.45f, r * 0.12f), kGold);
    c.fill(capsule({x, r * 1.2f}, {x, h * 0.45f}, r * 0.1f), kGold);
    // The drop's point starts at 0.42 of the height, above the wire's end at 0.45, so the two
    // join.
    Shape drop = unite(circle({x, h - r * 1.2f}, r), polygon({{x - r * 0.9f, h - r * 1.5f}, {x + r * 0.9f, h - r * 1.5f}, {x, h * 0.42f}}));
    c.fillOutlined(drop, gem, ink(gem), r * 0.12f);
    sparkle(c, {x - r * 0.3f, h - r * 1.4f}, r * 0.4f);
  }
}

void drawWand(Canvas& c, Rgba starColour) {
  float w = float(c.width()), h = float(c.height());
  float r = std::min(w * 0.45f, h * 0.2f);
  Pt tip{w * 0.5f, r * 1.05f};
  c.fillOutlined(capsule({w * 0.5f, tip.y + r * 0.5f}, {w * 0.5f, h - w * 0.08f}, w * 0.07f), hex(0xf8bbd0), hex(0xad1457), w * 0.03f);
  for (int i = 1; i < 5; ++i)
    c.fill(capsule({w * 0.42f, tip.y + r * 0.5f + i * h * 0.12f}, {w * 0.58f, tip.y + r * 0.5f + i * h * 0.12f + h * 0.03f}, w * 0.03f),
           hex(0xffffff));
  // Drawn after the stick and stripes, so the star covers the place where the stick meets it.
  c.fillOutlined(grow(star(tip, r, r * 0.45f, 5), r * 0.05f), starColour, ink(starColour), r * 0.08f);
  sparkle(c, {tip.x - r * 0.25f, tip.y - r * 0.2f}, r * 0.3f);
}

void drawNecklace(Canvas& c, Rgba bead) {
  float w = float(c.width()), h = float(c.height());
  float r = std::min(w, h) * 0.07f;
  Pt centre{w * 0.5f, -h * 0.2f};
  float radius = h * 0.85f;
  for (int i = 0; i <= 10; ++i) {
    // The beads hang on an arc centred above the canvas, from 145 down to 35 degrees. Bead 5 is at
    // 90, the lowest point, at -0.2 + 0.85 = 0.65 of the height.
    float a = (145 - i * 11) * kPi / 180;
    // The w / h factor makes the sideways spread follow the width: the end beads sit about 0.42 of
    // it from the middle.
    Pt p{centre.x + std::cos(a) * radius * (w / h) * 0.6f, centre.y + std::sin(a) * radius};
    c.fillOutlined(circle(p, r), i % 2 ? kWhite : bead, ink(bead), r * 0.2f);
  }
  Pt pendant{w * 0.5f, h - r * 1.6f};
  c.fillOutlined(grow(heart(pendant, r * 2.6f), r * 0.1f), bead, ink(bead), r * 0.2f);
  sparkle(c, {pendant.x - r * 0.4f, pendant.y - r * 0.4f}, r * 0.5f);
}

}  // namespace gen

#include "LooksDress.h"

#include "Looks.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgba kGold = hex(0xffc83d);
const Rgba kWhite = hex(0xffffff);

// Outlines are derived from the fill, so a recoloured piece keeps a matching edge.
Rgba ink(Rgba c) { return tone(c, -0.55f); }

void sparkle(Canvas& c, Pt at, float r) { c.fill(star(at, r, r * 0.3f, 4, 0), withAlpha(kWhite, 230)); }

}  // namespace

Rgba hairShade(int index) {
  // Twelve shades: every hair item differs from every other and from both
  // figures' own browns. The first, the one both wear at the start, is a
  // golden blonde: the first look of the dress-up screen is plainly a new
  // hair, not a second brown beside the bob of the other screens.
  static const Rgba shades[] = {hex(0xf2c14e), hex(0xd81b60), hex(0xc0512f), hex(0xff8fc7),
                                hex(0x9575cd), hex(0x4fc3f7), hex(0x2b2233), hex(0xf3e5c0),
                                hex(0x4db6ac), hex(0xf57c00), hex(0x8e3b6e), hex(0xa1887f)};
  return shades[((index % 12) + 12) % 12];
}

Rgba ownHairShade(bool baby) { return baby ? hex(0xc8894a) : hex(0x6d3f22); }

namespace {

struct BodyFrame {
  float cx, shoulderY, shoulder, arm;
};
BodyFrame bodyFrame(float w) { return {w * 0.5f, w * 0.24f, w * 0.27f, w * 0.06f}; }

}  // namespace

namespace {

// The tail's box (the one given, or the lower half of the canvas) and the
// hip line, where the torso meets the tail's hip band a little below its
// top edge, so no skin shows between them.
struct TailPlace {
  float x, y, w, h, hipY;
};
TailPlace tailPlace(const MermaidBody& m, float w, float h) {
  TailPlace t;
  t.w = m.tailW > 0 ? m.tailW : w * 0.78f;
  t.h = m.tailH > 0 ? m.tailH : h * 0.5f;
  t.x = m.tailW > 0 ? m.tailX : (w - t.w) * 0.5f;
  t.y = m.tailH > 0 ? m.tailY : h - t.h;
  t.hipY = t.y + t.h * 0.05f;
  return t;
}

const Rgba kSkinLine = hex(0x9a5a48);

}  // namespace

void drawArmPose(Canvas& c, const ArmPose& a) {
  Shape limb = unite(capsule(a.joint, a.elbow, a.radius), capsule(a.elbow, a.hand, a.radius * 0.92f));
  c.fillOutlined(limb, a.skin, a.ink, a.line);
  c.fillOutlined(circle(a.hand, a.handRadius), a.skin, a.ink, a.line);
}

ArmPose moved(ArmPose a, float dx, float dy) {
  for (Pt* p : {&a.joint, &a.elbow, &a.hand}) p->x += dx, p->y += dy;
  return a;
}

ArmPose turned(ArmPose a, float degrees) {
  a.elbow = rotateAround(a.elbow, a.joint, degrees);
  a.hand = rotateAround(a.hand, a.joint, degrees);
  return a;
}

ArmPose mermaidArm(const MermaidBody& m, float w, float h, int side) {
  BodyFrame f = bodyFrame(w);
  float length = std::max(1.f, tailPlace(m, w, h).hipY - f.shoulderY);
  ArmPose a;
  a.joint = {f.cx + side * f.shoulder * 0.92f, f.shoulderY + f.arm};
  a.elbow = {f.cx + side * (f.shoulder + f.arm * 0.55f), f.shoulderY + length * 0.5f};
  a.hand = {f.cx + side * (f.shoulder * 0.92f + f.arm * 0.3f), f.shoulderY + length * 0.9f};
  a.radius = f.arm;
  a.handRadius = f.arm * 1.2f;
  a.line = std::max(1.f, w * 0.012f);
  a.skin = m.skin;
  a.ink = kSkinLine;
  return a;
}

void drawMermaid(Canvas& c, const MermaidBody& m) {
  float w = float(c.width()), h = float(c.height());
  Rgba line = kSkinLine;
  float lw = std::max(1.f, w * 0.012f);
  BodyFrame f = bodyFrame(w);
  TailPlace t = tailPlace(m, w, h);
  float hipY = t.hipY;
  float hip = t.w * 0.34f;
  float length = std::max(1.f, hipY - f.shoulderY);
  float S = f.shoulder;
  float waist = S * 0.64f;

  // The tail first: the torso's hips lie over its top.
  Canvas tail(std::max(1, int(t.w)), std::max(1, int(t.h)));
  drawTail(tail, m.tail);
  c.drawAffine(tail, 1, 0, 0, 1, t.x, t.y);

  // Arms under the torso's outline, the hands resting at the hips.
  for (int side = -1; side <= 1; side += 2) {
    if ((side < 0 && !m.leftArm) || (side > 0 && !m.rightArm)) continue;
    drawArmPose(c, mermaidArm(m, w, h, side));
  }

  // Neck, round shoulders, a waist, hips as wide as the tail.
  std::vector<Pt> right, body;
  bezier(&right, {f.cx + S * 0.7f, f.shoulderY}, {f.cx + S * 1.02f, f.shoulderY},
         {f.cx + S, f.shoulderY + length * 0.16f}, 6);
  bezier(&right, {f.cx + S, f.shoulderY + length * 0.16f}, {f.cx + S * 0.98f, f.shoulderY + length * 0.36f},
         {f.cx + waist, f.shoulderY + length * 0.66f}, 8);
  bezier(&right, {f.cx + waist, f.shoulderY + length * 0.66f}, {f.cx + hip * 0.98f, f.shoulderY + length * 0.82f},
         {f.cx + hip, hipY}, 8);
  for (const Pt& p : right) body.push_back(p);
  for (auto it = right.rbegin(); it != right.rend(); ++it) body.push_back({2 * f.cx - it->x, it->y});
  Shape torso = polygon(body);
  Shape neck = roundRect(f.cx - w * 0.07f, 0, w * 0.14f, f.shoulderY + w * 0.06f, w * 0.03f);
  c.fillOutlined(unite(neck, torso), m.skin, line, lw);
  c.fill(intersect(torso, arc({f.cx, f.shoulderY - w * 0.02f}, w * 0.09f, 30, 150, lw * 0.7f)), withAlpha(line, 90));

  // Dressed even with nothing chosen: a shell top.
  Rgba topInk = tone(m.top, -0.5f);
  float cupY = f.shoulderY + length * 0.3f, cupR = S * 0.4f;
  c.fill(intersect(torso, capsule({f.cx - S, cupY}, {f.cx + S, cupY}, lw * 1.6f)), topInk);
  for (int side = -1; side <= 1; side += 2) {
    Pt at{f.cx + side * S * 0.42f, cupY};
    std::vector<Pt> fan;
    for (int i = 0; i <= 24; ++i) {
      float a = kPi * (1 + i / 24.f);
      float bump = 1 + 0.07f * std::fabs(std::sin(i / 24.f * 5 * kPi));
      fan.push_back({at.x + std::cos(a) * cupR * bump, at.y + cupR * 0.25f + std::sin(a) * cupR * 0.85f * bump});
    }
    Shape cup = polygon(fan);
    c.fillOutlined(cup, m.top, topInk, lw);
    for (int i = 1; i < 5; ++i) {
      float a = kPi * (1 + i / 5.f);
      c.fill(intersect(cup, capsule({at.x, at.y + cupR * 0.25f},
                                    {at.x + std::cos(a) * cupR, at.y + cupR * 0.25f + std::sin(a) * cupR * 0.85f},
                                    lw * 0.5f)),
             withAlpha(topInk, 140));
    }
    sparkle(c, {at.x - cupR * 0.3f, at.y - cupR * 0.25f}, cupR * 0.22f);
  }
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

void drawOwnHair(Canvas& c, Pt head, float rx, float ry, bool baby, Rgba colour, const std::string& part) {
  float h = float(c.height());
  Rgba line = ink(colour);
  if (part == "back") {
    if (baby) return;  // the baby's own hair is all on top
    Shape back =
        unite(ellipse({head.x, head.y - ry * 0.1f}, rx * 1.22f, ry * 1.1f),
              roundRect(head.x - rx * 1.22f, head.y, rx * 2.44f, std::min(h - head.y - 2, ry * 1.05f), rx * 0.5f));
    c.fillOutlined(back, colour, line, rx * 0.035f);
    return;
  }
  Shape skull = ellipse(head, rx, ry);
  if (baby) {
    Pt top{head.x, head.y - ry};
    c.fill(arc({top.x + rx * 0.08f, top.y + rx * 0.02f}, rx * 0.12f, 120, 420, rx * 0.04f), colour);
    c.fillOutlined(intersect(skull, ellipse({head.x, head.y - ry * 0.95f}, rx * 0.7f, ry * 0.3f)), colour, line, 0);
    return;
  }
  // The same fringe the face's paint pictures leave out.
  FaceLayout l;
  l.head = head, l.headRx = rx, l.headRy = ry;
  Shape cap = fringeShape(l);
  c.fillOutlined(cap, colour, line, rx * 0.03f);
  c.fill(intersect(cap, arc({head.x - rx * 0.1f, head.y - ry * 0.7f}, rx * 0.4f, 200, 290, rx * 0.04f)),
         withAlpha(tone(colour, 0.4f), 200));
}

void drawHairPiece(Canvas& c, Rgba colour, const std::string& part, bool baby, int style) {
  float w = float(c.width()), h = float(c.height());
  Rgba line = ink(colour);
  float lw = w * 0.012f;
  if (style == kOwnCut) {
    // Laid out as the face pictures lay out their head, in this picture's
    // place on the figure (the back-hair slot sits lower than the face).
    float rx = w * (part == "back" ? 0.285f : part == "icon" ? 0.3f : 0.39f);
    float ry = baby ? rx * 0.95f : rx / 0.85f;
    Pt head{w * 0.5f, part == "back" ? h * 0.37f : part == "icon" ? h * 0.52f : h - w * 0.42f * 0.95f};
    if (part == "icon") {
      drawOwnHair(c, head, rx, ry, baby, colour, "back");
      c.fillOutlined(ellipse(head, rx, ry), hex(0xffd8bf), hex(0x9a5a48), lw);
      for (int side = -1; side <= 1; side += 2)
        c.fill(circle({head.x + side * rx * 0.4f, head.y + ry * 0.05f}, rx * 0.1f), hex(0x5a3446));
    }
    drawOwnHair(c, head, rx, ry, baby, colour, part == "icon" ? "front" : part);
    return;
  }
  style = ((style % 4) + 4) % 4;
  if (part == "back") {
    // Long hair behind the head: a round top and locks falling to the bottom edge.
    float rx = w * 0.46f;
    Pt top{w * 0.5f, rx * 1.02f};
    Shape hair = circle(top, rx);
    float length = baby ? h * 0.75f : h * (style == 2 ? 0.75f : 0.98f);
    hair = unite(hair, roundRect(w * 0.5f - rx, top.y, rx * 2, length - top.y, rx * 0.35f));
    if (style == 1 || style == 3)
      for (int i = 0; i < 5; ++i) hair = unite(hair, circle({w * (0.14f + 0.18f * i), length - rx * 0.12f}, rx * 0.2f));
    c.fillOutlined(hair, colour, line, lw);
    for (int i = 1; i < 4; ++i)
      c.fill(
          intersect(hair, capsule({w * 0.25f * i, top.y + rx * 0.5f}, {w * 0.25f * i, length - rx * 0.3f}, lw * 0.7f)),
          withAlpha(tone(colour, -0.25f), 160));
    return;
  }
  bool icon = part == "icon";
  float headRx = w * (icon ? 0.3f : 0.42f);
  Pt head{w * 0.5f, icon ? h * 0.55f : h - headRx * 0.95f};
  float headRy = headRx * (baby ? 0.95f : 1.12f);
  if (icon) {
    // A little face to show the cut: back hair, face, fringe.
    Shape back =
        unite(circle({head.x, head.y - headRy * 0.1f}, headRx * 1.25f),
              roundRect(head.x - headRx * 1.25f, head.y, headRx * 2.5f, headRy * (baby ? 0.7f : 1.15f), headRx * 0.4f));
    c.fillOutlined(back, colour, line, lw);
    c.fillOutlined(ellipse(head, headRx, headRy), hex(0xffd8bf), hex(0x9a5a48), lw);
    for (int side = -1; side <= 1; side += 2)
      c.fill(circle({head.x + side * headRx * 0.4f, head.y + headRy * 0.05f}, headRx * 0.1f), hex(0x5a3446));
  }
  // One smooth piece: the skull above a rounded hairline that leaves the
  // face free, down the sides over the ears, and the cut's fringe; no
  // corner or notch for another hair to show through.
  Shape skull = ellipse(head, headRx * 1.06f, headRy * 1.06f);
  Shape upper = ellipse({head.x, head.y - headRy * 0.3f}, headRx * 1.4f, headRy * 0.95f);
  Shape window = ellipse({head.x, head.y + headRy * 0.25f}, headRx * 0.84f, headRy * 0.7f);
  Shape cap = subtract(intersect(skull, upper), window);
  if (style == 0) {
    // A straight fringe.
    cap =
        unite(cap, intersect(skull, roundRect(head.x - headRx, 0, headRx * 2, head.y - headRy * 0.28f, headRx * 0.3f)));
  } else if (style == 1) {
    // Swept to one side.
    cap = unite(cap, intersect(skull, ellipse({head.x - headRx * 0.35f, head.y - headRy * 0.55f}, headRx * 0.95f,
                                              headRy * 0.42f, 22)));
  } else if (style == 2) {
    // Curls all round.
    for (int i = 0; i < 7; ++i) {
      float a = (190 + i * 26.7f) * kPi / 180;
      cap = unite(
          cap, circle({head.x + std::cos(a) * headRx * 1.0f, head.y + std::sin(a) * headRy * 0.95f}, headRx * 0.24f));
    }
  } else {
    // A bun on top over a short fringe.
    cap = unite(cap, circle({head.x, head.y - headRy * 1.12f}, headRx * 0.38f));
    cap = unite(cap, intersect(skull, ellipse({head.x, head.y - headRy * 0.62f}, headRx * 0.8f, headRy * 0.3f)));
  }
  c.fillOutlined(cap, colour, line, lw);
  c.fill(intersect(cap, arc({head.x - headRx * 0.15f, head.y - headRy * 0.55f}, headRx * 0.5f, 200, 290, lw * 1.5f)),
         withAlpha(tone(colour, 0.45f), 200));
  if (style == 3)
    c.fillOutlined(ellipse({head.x, head.y - headRy * 0.92f}, headRx * 0.3f, headRx * 0.09f), hex(0xff6fa8),
                   hex(0xc2185b), lw);
}

namespace {

// The metal of an accessory family: gold, silver, rose gold in turn, every
// four items, so that with four shapes no two items of twelve look alike.
Rgba metalOf(int style) {
  static const Rgba metals[] = {kGold, hex(0xd9e2ec), hex(0xf5a3b5)};
  return metals[((style / 4) % 3 + 3) % 3];
}

Shape flowerShape(Pt at, float r) {
  Shape petals = circle(at, r * 0.42f);
  for (int i = 0; i < 5; ++i) {
    float a = (-90 + i * 72) * kPi / 180;
    petals = unite(petals, circle({at.x + std::cos(a) * r * 0.55f, at.y + std::sin(a) * r * 0.55f}, r * 0.42f));
  }
  return petals;
}

Shape moonShape(Pt at, float r) {
  return subtract(circle(at, r), circle({at.x + r * 0.45f, at.y - r * 0.25f}, r * 0.85f));
}

}  // namespace

void drawTiara(Canvas& c, Rgba gem, int style) {
  float w = float(c.width()), h = float(c.height());
  Rgba metal = metalOf(style);
  Rgba metalInk = tone(metal, -0.5f);
  switch (((style % 4) + 4) % 4) {
    case 0: {  // a crown with three points
      std::vector<Pt> crown = {{w * 0.08f, h * 0.92f}, {w * 0.08f, h * 0.45f}, {w * 0.27f, h * 0.62f},
                               {w * 0.5f, h * 0.1f},   {w * 0.73f, h * 0.62f}, {w * 0.92f, h * 0.45f},
                               {w * 0.92f, h * 0.92f}};
      c.fillOutlined(grow(polygon(crown), w * 0.02f), metal, metalInk, w * 0.02f);
      c.fill(roundRect(w * 0.08f, h * 0.74f, w * 0.84f, h * 0.12f, h * 0.05f), tone(metal, -0.2f));
      c.fillOutlined(circle({w * 0.5f, h * 0.5f}, h * 0.14f), gem, ink(gem), w * 0.012f);
      for (int side = -1; side <= 1; side += 2)
        c.fillOutlined(circle({w * (0.5f + side * 0.28f), h * 0.7f}, h * 0.08f), tone(gem, 0.3f), ink(gem), w * 0.01f);
      sparkle(c, {w * 0.44f, h * 0.42f}, h * 0.08f);
      break;
    }
    case 1: {  // a tiara: an arched band with one big gem
      Shape band =
          intersect(ellipse({w * 0.5f, h * 1.05f}, w * 0.46f, h * 0.8f),
                    subtract(roundRect(0, 0, w, h * 0.95f, 0), ellipse({w * 0.5f, h * 1.1f}, w * 0.38f, h * 0.6f)));
      c.fillOutlined(band, metal, metalInk, w * 0.015f);
      Shape drop = unite(circle({w * 0.5f, h * 0.42f}, h * 0.2f),
                         polygon({{w * 0.38f, h * 0.36f}, {w * 0.62f, h * 0.36f}, {w * 0.5f, h * 0.06f}}));
      c.fillOutlined(drop, gem, ink(gem), w * 0.012f);
      for (int side = -1; side <= 1; side += 2) {
        for (int k = 1; k <= 2; ++k)
          c.fillOutlined(circle({w * (0.5f + side * 0.16f * k), h * (0.5f + 0.1f * k)}, h * 0.07f), kWhite, metalInk,
                         w * 0.008f);
      }
      sparkle(c, {w * 0.45f, h * 0.36f}, h * 0.09f);
      break;
    }
    case 2: {  // a wreath of flowers
      c.fill(arc({w * 0.5f, h * 1.4f}, h * 1.0f, 215, 325, h * 0.06f), hex(0x66bb6a));
      for (int i = 0; i < 5; ++i) {
        float a = (222 + i * 24) * kPi / 180;
        Pt at{w * 0.5f + std::cos(a) * h * 1.0f, h * 1.4f + std::sin(a) * h * 1.0f};
        Rgba petal = i % 2 ? tone(gem, 0.35f) : gem;
        c.fillOutlined(flowerShape(at, h * 0.2f), petal, ink(gem), w * 0.01f);
        c.fill(circle(at, h * 0.07f), metal);
      }
      break;
    }
    default: {  // a big bow
      Pt m{w * 0.5f, h * 0.55f};
      Shape wings = unite(grow(polygon({m, {w * 0.1f, h * 0.18f}, {w * 0.1f, h * 0.92f}}), h * 0.06f),
                          grow(polygon({m, {w * 0.9f, h * 0.18f}, {w * 0.9f, h * 0.92f}}), h * 0.06f));
      c.fillOutlined(wings, gem, ink(gem), w * 0.015f);
      dots(c, wings, withAlpha(kWhite, 190), h * 0.05f, h * 0.2f);
      c.fillOutlined(ellipse(m, w * 0.1f, h * 0.22f), metal, metalInk, w * 0.012f);
      break;
    }
  }
}

void drawEarrings(Canvas& c, Rgba gem, int style) {
  float w = float(c.width()), h = float(c.height());
  float r = std::min(w * 0.16f, h * 0.2f);
  Rgba metal = metalOf(style);
  int shape = ((style % 4) + 4) % 4;
  for (float x : {r * 1.3f, w - r * 1.3f}) {
    c.fill(ring({x, r * 0.8f}, r * 0.45f, r * 0.12f), metal);
    Pt at{x, h - r * 1.2f};
    switch (shape) {
      case 0: {  // a drop
        c.fill(capsule({x, r * 1.2f}, {x, h * 0.45f}, r * 0.1f), metal);
        Shape drop =
            unite(circle(at, r), polygon({{x - r * 0.9f, h - r * 1.5f}, {x + r * 0.9f, h - r * 1.5f}, {x, h * 0.42f}}));
        c.fillOutlined(drop, gem, ink(gem), r * 0.12f);
        break;
      }
      case 1:  // a big hoop with a bead
        c.fill(ring({x, h * 0.58f}, std::min(r * 1.25f, h * 0.36f), r * 0.16f), metal);
        c.fillOutlined(circle({x, h * 0.58f + std::min(r * 1.25f, h * 0.36f)}, r * 0.38f), gem, ink(gem), r * 0.1f);
        break;
      case 2:  // a star
        c.fill(capsule({x, r * 1.2f}, {x, h * 0.4f}, r * 0.1f), metal);
        c.fillOutlined(grow(star(at, r * 1.15f, r * 0.5f, 5), r * 0.05f), gem, ink(gem), r * 0.12f);
        break;
      default:  // a heart
        c.fill(capsule({x, r * 1.2f}, {x, h * 0.4f}, r * 0.1f), metal);
        c.fillOutlined(grow(heart(at, r * 2.1f), r * 0.05f), gem, ink(gem), r * 0.12f);
        break;
    }
    sparkle(c, {x - r * 0.3f, h - r * 1.4f}, r * 0.4f);
  }
}

void drawWand(Canvas& c, Rgba tipColour, int style) {
  float w = float(c.width()), h = float(c.height());
  float r = std::min(w * 0.45f, h * 0.2f);
  Pt tip{w * 0.5f, r * 1.05f};
  static const Rgba sticks[] = {hex(0xf8bbd0), hex(0xb3e5fc), hex(0xffe082)};
  Rgba stick = sticks[((style / 4) % 3 + 3) % 3];
  c.fillOutlined(capsule({w * 0.5f, tip.y + r * 0.5f}, {w * 0.5f, h - w * 0.08f}, w * 0.07f), stick,
                 tone(stick, -0.55f), w * 0.03f);
  for (int i = 1; i < 5; ++i)
    c.fill(capsule({w * 0.42f, tip.y + r * 0.5f + i * h * 0.12f},
                   {w * 0.58f, tip.y + r * 0.5f + i * h * 0.12f + h * 0.03f}, w * 0.03f),
           hex(0xffffff));
  Shape head;
  switch (((style % 4) + 4) % 4) {
    case 0: head = grow(star(tip, r, r * 0.45f, 5), r * 0.05f); break;
    case 1: head = grow(heart(tip, r * 1.9f), r * 0.04f); break;
    case 2: head = moonShape(tip, r * 0.95f); break;
    default: head = flowerShape(tip, r * 0.95f); break;
  }
  c.fillOutlined(head, tipColour, ink(tipColour), r * 0.08f);
  if (((style % 4) + 4) % 4 == 3) c.fill(circle(tip, r * 0.3f), hex(0xfff59d));
  sparkle(c, {tip.x - r * 0.25f, tip.y - r * 0.2f}, r * 0.3f);
}

void drawNecklace(Canvas& c, Rgba bead, int style) {
  float w = float(c.width()), h = float(c.height());
  float r = std::min(w, h) * 0.07f;
  Pt centre{w * 0.5f, -h * 0.2f};
  float radius = h * 0.85f;
  Rgba metal = metalOf(style);
  for (int i = 0; i <= 10; ++i) {
    float a = (145 - i * 11) * kPi / 180;
    Pt p{centre.x + std::cos(a) * radius * (w / h) * 0.6f, centre.y + std::sin(a) * radius};
    c.fillOutlined(circle(p, r), i % 2 ? metal : bead, ink(bead), r * 0.2f);
  }
  Pt pendant{w * 0.5f, h - r * 1.6f};
  Shape shape;
  switch (((style % 4) + 4) % 4) {
    case 0: shape = grow(heart(pendant, r * 2.6f), r * 0.1f); break;
    case 1: shape = grow(star(pendant, r * 1.5f, r * 0.65f, 5), r * 0.1f); break;
    case 2: shape = moonShape(pendant, r * 1.3f); break;
    default: shape = flowerShape(pendant, r * 1.3f); break;
  }
  c.fillOutlined(shape, bead, ink(bead), r * 0.2f);
  sparkle(c, {pendant.x - r * 0.4f, pendant.y - r * 0.4f}, r * 0.5f);
}

}  // namespace gen

#include "LooksPlay.h"

#include "Looks.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {
constexpr float kPi = 3.14159265358979f;
const Rgba kWhite = hex(0xffffff);
const Rgba kGold = hex(0xffc83d);
}  // namespace

void drawShell(Canvas& c, Rgba colour) {
  float w = float(c.width()), h = float(c.height());
  Pt hinge{w * 0.5f, h * 0.92f};
  // The scallops reach 1.05 r, and 1.05 * 0.86 h = 0.90 h is less than the hinge's 0.92 h, so the
  // top stays on the canvas.
  float r = std::min(w * 0.48f, h * 0.86f);
  // The fan: a half disc above the hinge, scalloped at the rim.
  std::vector<Pt> rim;
  const int ribs = 9;
  for (int i = 0; i <= ribs * 8; ++i) {
    float t = float(i) / (ribs * 8);
    float a = kPi * (1 + t);  // left to right over the top
    // The sine's absolute value makes nine humps with notches between them. The grooves drawn
    // later use the angles i / ribs, where it is zero, so each one runs to a notch.
    float bump = 1 + 0.05f * std::fabs(std::sin(t * ribs * kPi));
    rim.push_back({hinge.x + std::cos(a) * r * bump, hinge.y + std::sin(a) * r * bump});
  }
  rim.push_back(hinge);
  Rgba line = tone(colour, -0.45f);
  c.fillOutlined(polygon(rim), colour, line, w * 0.012f);
  c.fill(ellipse({hinge.x, hinge.y - r * 0.45f}, r * 0.62f, r * 0.42f), withAlpha(tone(colour, 0.45f), 170));
  for (int i = 1; i < ribs; ++i) {
    float a = kPi * (1 + float(i) / ribs);
    c.fill(capsule(hinge, {hinge.x + std::cos(a) * r * 0.96f, hinge.y + std::sin(a) * r * 0.96f}, w * 0.006f),
           withAlpha(line, 150));
  }
  c.fillOutlined(roundRect(hinge.x - w * 0.08f, hinge.y - h * 0.06f, w * 0.16f, h * 0.08f, h * 0.03f),
                 tone(colour, -0.15f), line, w * 0.01f);
}

void drawBead(Canvas& c, Rgba colour, bool empty) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  Pt m{w * 0.5f, h * 0.5f};
  if (empty) {
    for (int i = 0; i < 12; i += 2) {
      c.fill(arc(m, s * 0.36f, i * 30.f, i * 30.f + 22, s * 0.035f), withAlpha(kWhite, 200));
    }
    return;
  }
  Rgba line = tone(colour, -0.5f);
  std::vector<Pt> gem;
  for (int i = 0; i < 8; ++i) {
    float a = kPi / 8 + i * kPi / 4;
    gem.push_back({m.x + std::cos(a) * s * 0.42f, m.y + std::sin(a) * s * 0.42f});
  }
  c.fillOutlined(polygon(gem), colour, line, s * 0.04f);
  c.fill(polygon({{m.x - s * 0.2f, m.y - s * 0.05f},
                  {m.x, m.y - s * 0.28f},
                  {m.x + s * 0.2f, m.y - s * 0.05f},
                  {m.x, m.y + s * 0.22f}}),
         withAlpha(tone(colour, 0.35f), 200));
  c.fill(ellipse({m.x - s * 0.13f, m.y - s * 0.17f}, s * 0.07f, s * 0.04f, -35), withAlpha(kWhite, 220));
}

void drawString(Canvas& c) {
  float w = float(c.width()), h = float(c.height());
  std::vector<Pt> pts;
  for (int i = 0; i <= 24; ++i) {
    float t = float(i) / 24;
    // The ends hang at 0.1 h and the middle at 0.88 h.
    pts.push_back({w * (0.04f + 0.92f * t), h * (0.1f + 0.78f * std::sin(t * kPi))});
  }
  // The wider dark line must come first; the thinner gold one then leaves it showing as an edge.
  c.fill(polyline(pts, std::max(1.5f, h * 0.025f)), tone(kGold, -0.25f));
  c.fill(polyline(pts, std::max(0.8f, h * 0.012f)), kGold);
}

LittleMermaidLayout littleMermaidLayout(float w, float h) {
  LittleMermaidLayout m;
  m.w = w;
  m.face = faceLayout(int(w), littleMermaidFaceHeight(int(w), int(h)), true);
  m.cx = w * 0.5f;
  m.chin = m.face.head.y + m.face.headRy;
  m.shoulderY = m.chin - w * 0.07f;
  m.shoulder = w * 0.175f;
  m.bellyY = m.chin + w * 0.12f;
  m.belly = w * 0.215f;
  m.hipY = m.chin + w * 0.24f;
  m.hip = w * 0.2f;
  m.arm = w * 0.062f;
  return m;
}

namespace {

LittleMermaidLayout shifted(LittleMermaidLayout m, float dx, float dy) {
  m.face.head.x += dx, m.face.head.y += dy;
  m.cx += dx;
  m.chin += dy, m.shoulderY += dy, m.bellyY += dy, m.hipY += dy;
  return m;
}

// A round little body: soft shoulders under the chin, a round tummy, hips
// as wide as the top of the tail.
Shape littleBody(const LittleMermaidLayout& m) {
  float w = m.w;
  std::vector<Pt> right, outline;
  bezier(&right, {m.cx, m.shoulderY - w * 0.01f}, {m.cx + m.shoulder, m.shoulderY - w * 0.01f},
         {m.cx + m.shoulder * 1.05f, m.shoulderY + w * 0.06f}, 8);
  bezier(&right, {m.cx + m.shoulder * 1.05f, m.shoulderY + w * 0.06f}, {m.cx + m.belly * 1.06f, m.bellyY},
         {m.cx + m.hip, m.hipY}, 10);
  for (const Pt& p : right) outline.push_back(p);
  for (auto it = right.rbegin(); it != right.rend(); ++it) outline.push_back({2 * m.cx - it->x, it->y});
  return polygon(outline);
}

ArmPose littleArm(const LittleMermaidLayout& m, Rgba skin, int side) {
  float w = m.w;
  ArmPose a;
  a.joint = {m.cx + side * m.shoulder * 0.95f, m.shoulderY + m.arm * 1.4f};
  a.elbow = {m.cx + side * (m.belly + m.arm * 0.9f), m.chin + w * 0.115f};
  a.hand = {m.cx + side * (m.hip + m.arm * 1.1f), m.chin + w * 0.225f};
  a.radius = m.arm;
  a.handRadius = m.arm * 1.2f;
  a.line = std::max(1.f, w * 0.014f);
  a.skin = skin;
  a.ink = hex(0x9a5a48);
  return a;
}

// The tail of a little mermaid `w` wide in `box` of the canvas (its tail box
// moved there): plump at the top, curving a little to the right and back, a
// wide two-lobed fin at the end.
void littleTail(Canvas& c, float w, PictureBox box, Rgba colour) {
  float lw = std::max(1.f, w * 0.014f);
  Rgba ink = tone(colour, -0.55f);
  float cx = box.x + w * 0.5f, hip = w * 0.2f;
  float top = box.y + w * 0.02f, finRoot = box.y + box.h - w * 0.24f;
  float length = std::max(1.f, finRoot - top);
  auto spine = [&](float t) { return Pt{cx + w * 0.07f * std::sin(t * kPi) * (1 - 0.4f * t), top + length * t}; };
  auto half = [&](float t) { return hip * (1 - 0.74f * std::pow(t, 1.3f)) + w * 0.012f * (1 - t); };
  std::vector<Pt> outline;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / steps;
    Pt p = spine(t);
    outline.push_back({p.x + half(t), p.y});
  }
  for (int i = steps; i >= 0; --i) {
    float t = float(i) / steps;
    Pt p = spine(t);
    outline.push_back({p.x - half(t), p.y});
  }
  Shape body = grow(polygon(outline), lw * 0.5f);
  Pt root = spine(1);
  Shape fin = unite(ellipse({root.x - w * 0.15f, root.y + w * 0.09f}, w * 0.19f, w * 0.085f, -32),
                    ellipse({root.x + w * 0.15f, root.y + w * 0.09f}, w * 0.19f, w * 0.085f, 32));
  fin = unite(fin, circle({root.x, root.y + w * 0.02f}, w * 0.06f));
  Rgba finColour = tone(colour, 0.3f);
  c.fillOutlined(fin, finColour, ink, lw);
  for (int side = -1; side <= 1; side += 2) {
    for (int k = 0; k < 3; ++k) {
      float a = (side < 0 ? 180 - 20 - k * 14.f : 20 + k * 14.f) * kPi / 180;
      Pt from{root.x + side * w * 0.04f, root.y + w * 0.04f};
      Pt to{from.x + std::cos(a) * w * 0.2f, from.y + std::sin(a) * w * 0.06f + w * 0.02f * k};
      c.fill(intersect(fin, capsule(from, to, lw * 0.35f)), withAlpha(ink, 110));
    }
  }
  c.fillOutlined(body, colour, ink, lw);
  // Scales: rows of little arcs, a darker hip band, a few sparkles.
  for (int row = 1; row < 8; ++row) {
    float y = top + row * length * 0.12f;
    for (float x = cx - hip + (row % 2) * w * 0.045f; x < cx + hip * 1.4f; x += w * 0.09f)
      c.fill(intersect(body, arc({x, y}, w * 0.04f, 20, 160, lw * 0.32f)), withAlpha(tone(colour, -0.3f), 170));
  }
  c.fill(intersect(body, roundRect(box.x, top - lw, w, w * 0.055f + lw, 0)), tone(colour, -0.18f));
  for (int i = 0; i < 3; ++i) {
    Pt p = spine(0.25f + 0.22f * i);
    p.x += (i % 2 ? -1 : 1) * half(0.25f + 0.22f * i) * 0.4f;
    c.fill(star(p, w * 0.03f, w * 0.009f, 4, 0), withAlpha(kWhite, 230));
  }
}

// The tail's box starts a little above the hips: the body's outline lies
// over the top of the tail.
float tailBoxTop(const LittleMermaidLayout& m) { return m.hipY - m.w * 0.06f; }

}  // namespace

int littleMermaidFaceHeight(int width, int height) { return std::min(height, int(width * 150.f / 130)); }

PictureBox littleTailBox(float w, float h) {
  LittleMermaidLayout m = littleMermaidLayout(w, h);
  float y = std::round(tailBoxTop(m));
  return {0, y, w, h - y};
}

PictureBox littleTopBox(float w, float h) {
  LittleMermaidLayout m = littleMermaidLayout(w, h);
  float y = std::floor(m.shoulderY - w * 0.04f);
  return {0, y, w, std::ceil(m.hipY + w * 0.09f) - y};
}

void drawLittleTail(Canvas& c, Rgba colour) {
  float w = float(c.width());
  littleTail(c, w, {0, 0, w, float(c.height())}, colour);
}

ArmPose littleMermaidArm(float w, float h, Rgba skin, int side) {
  return littleArm(littleMermaidLayout(w, h), skin, side);
}

void drawLittleMermaid(Canvas& c, const LittleMermaid& lm) {
  float w = float(c.width()), h = float(c.height());
  LittleMermaidLayout m = littleMermaidLayout(w, h);
  float lw = std::max(1.f, w * 0.014f);
  // Drawn in place, the tail need not start on a whole pixel.
  if (lm.tail) littleTail(c, w, {0, tailBoxTop(m), w, h - tailBoxTop(m)}, lm.tailColour);
  // The arms under the body's outline, the hands resting at the hips.
  for (int side = -1; side <= 1; side += 2) {
    if ((side < 0 && !lm.leftArm) || (side > 0 && !lm.rightArm)) continue;
    drawArmPose(c, littleArm(m, lm.skin, side));
  }
  Shape body = littleBody(m);
  Rgba line = hex(0x9a5a48);
  c.fillOutlined(body, lm.skin, line, lw);
  // Dressed: a little vest with a rounded hem and a star on it.
  Rgba topInk = tone(lm.top, -0.5f);
  float hemY = m.shoulderY + (m.hipY - m.shoulderY) * 0.68f;
  Shape vest = intersect(body, unite(roundRect(0, 0, w, hemY, 0), ellipse({m.cx, hemY}, m.belly * 1.1f, w * 0.045f)));
  c.fillOutlined(vest, lm.top, topInk, lw * 0.8f);
  c.fill(intersect(subtract(vest, translate(vest, 0, -w * 0.03f)), roundRect(0, hemY - w * 0.06f, w, w * 0.2f, 0)),
         tone(lm.top, -0.2f));
  c.fillOutlined(grow(star({m.cx, m.chin + w * 0.055f}, w * 0.06f, w * 0.026f, 5), lw * 0.3f), hex(0xfff176),
                 hex(0xf9a825), lw * 0.6f);
  // A tummy button just above the tail's band.
  c.fill(circle({m.cx, m.hipY - w * 0.06f}, w * 0.008f), withAlpha(line, 160));
}

void drawLittleTop(Canvas& c, Rgba col, int style, float w, float h, Pt at) {
  PictureBox box = littleTopBox(w, h);
  LittleMermaidLayout m = shifted(littleMermaidLayout(w, h), at.x - box.x, at.y - box.y);
  style = ((style % 4) + 4) % 4;
  float lw = std::max(1.f, w * 0.014f);
  Rgba line = tone(col, -0.5f), light = tone(col, 0.7f);
  Shape body = littleBody(m);
  // The body a little past its hips, cut at a hem that curves down in the
  // middle over the top of the tail (a round hem, as on the vest).
  float hem = m.hipY + w * 0.035f;
  auto band = [&](float y0, float y1) { return roundRect(m.cx - w, y0, 2 * w, y1 - y0, 0); };
  auto roundHem = [&](float y, float half) {
    return unite(band(m.shoulderY - w, y - w * 0.055f), ellipse({m.cx, y - w * 0.055f}, half, w * 0.055f));
  };
  Shape past = unite(body, roundRect(m.cx - m.hip, m.hipY - w * 0.05f, 2 * m.hip, w * 0.15f, 0));
  Shape top = intersect(grow(past, w * 0.012f), roundHem(hem, m.hip * 1.15f));
  // Short sleeves over the upper arms, open where the arm comes out.
  auto sleeve = [&](int side) {
    ArmPose a = littleArm(m, col, side);
    Pt end{a.joint.x + (a.elbow.x - a.joint.x) * 0.5f, a.joint.y + (a.elbow.y - a.joint.y) * 0.5f};
    if (style == 1)  // puffed
      return ellipse({a.joint.x + side * w * 0.01f, a.joint.y - w * 0.005f}, a.radius * 1.55f, a.radius * 1.35f,
                     side * 25.f);
    return capsule(a.joint, end, a.radius * 1.3f);
  };
  Shape sleeves = unite(sleeve(-1), sleeve(1));
  Shape whole = unite(top, sleeves);
  Rgba fill = style == 2 || style == 3 ? light : col;
  c.fillOutlined(whole, fill, line, lw);
  switch (style) {
    case 0: {  // a T-shirt with a big star and a hem band
      c.fill(intersect(top, band(hem - w * 0.035f, hem)), tone(col, 0.3f));
      c.fillOutlined(grow(star({m.cx, m.chin + w * 0.075f}, w * 0.075f, w * 0.032f, 5), lw * 0.3f), hex(0xfff176),
                     hex(0xf9a825), lw * 0.6f);
      break;
    }
    case 1: {  // a little dress: puffed sleeves, a sash with a bow, a dotted skirt with a scalloped hem
      // The skirt flares a little from the waist to a scalloped hem (no
      // wider than the hips where the hands rest beside it).
      float skirtHem = hem + w * 0.01f, flare = m.hip * 1.08f;
      Shape skirt = polygon({{m.cx - m.belly * 0.99f, m.bellyY},
                             {m.cx + m.belly * 0.99f, m.bellyY},
                             {m.cx + flare, skirtHem},
                             {m.cx - flare, skirtHem}});
      for (int i = -3; i <= 3; ++i) skirt = unite(skirt, circle({m.cx + i * flare / 3.2f, skirtHem}, flare / 6.4f));
      skirt = unite(skirt, intersect(top, band(m.bellyY, hem + w)));
      c.fillOutlined(skirt, col, line, lw);
      dots(c, skirt, withAlpha(kWhite, 190), w * 0.012f, w * 0.05f, w * 0.05f * 0.5f);
      c.fillOutlined(intersect(top, band(m.bellyY - w * 0.03f, m.bellyY)), tone(col, -0.25f), line, lw * 0.6f);
      c.fill(grow(sleeves, -lw), tone(col, 0.25f));
      Pt bow{m.cx, m.bellyY - w * 0.015f};
      Rgba bowCol = hex(0xfff59d);
      c.fillOutlined(
          unite(
              grow(polygon({bow, {bow.x - w * 0.07f, bow.y - w * 0.04f}, {bow.x - w * 0.07f, bow.y + w * 0.04f}}), lw),
              grow(polygon({bow, {bow.x + w * 0.07f, bow.y - w * 0.04f}, {bow.x + w * 0.07f, bow.y + w * 0.04f}}), lw)),
          bowCol, tone(bowCol, -0.5f), lw * 0.8f);
      c.fillOutlined(circle(bow, w * 0.018f), bowCol, tone(bowCol, -0.5f), lw * 0.8f);
      break;
    }
    case 2: {  // a striped top with a round collar and a bow at the neck
      for (float y = m.shoulderY + w * 0.05f; y < hem; y += w * 0.07f)
        c.fill(intersect(whole, band(y, y + w * 0.035f)), col);
      Shape collar = intersect(grow(body, w * 0.012f), ellipse({m.cx, m.shoulderY + w * 0.01f}, w * 0.16f, w * 0.075f));
      c.fillOutlined(collar, kWhite, line, lw * 0.8f);
      Pt bow{m.cx, m.chin + w * 0.01f};
      c.fillOutlined(
          unite(grow(polygon({bow, {bow.x - w * 0.06f, bow.y - w * 0.035f}, {bow.x - w * 0.06f, bow.y + w * 0.035f}}),
                     lw),
                grow(polygon({bow, {bow.x + w * 0.06f, bow.y - w * 0.035f}, {bow.x + w * 0.06f, bow.y + w * 0.035f}}),
                     lw)),
          tone(col, -0.2f), line, lw * 0.8f);
      c.fill(circle(bow, w * 0.016f), tone(col, -0.35f));
      break;
    }
    default: {  // dungarees over a light shirt: a bib on straps, two buttons, a heart on the pocket
      Shape pants = subtract(top, roundHem(m.bellyY + w * 0.075f, m.belly * 1.2f));
      Shape bib =
          intersect(top, roundRect(m.cx - w * 0.12f, m.chin + w * 0.01f, w * 0.24f, m.bellyY - m.chin, w * 0.02f));
      auto strap = [&](int side) {
        return intersect(top, capsule({m.cx + side * w * 0.1f, m.chin + w * 0.03f},
                                      {m.cx + side * w * 0.13f, m.shoulderY - w * 0.01f}, w * 0.022f));
      };
      Shape straps = unite(strap(-1), strap(1));
      Shape overall = unite(unite(pants, bib), straps);
      c.fillOutlined(overall, col, line, lw);
      for (int side = -1; side <= 1; side += 2)
        c.fillOutlined(circle({m.cx + side * w * 0.09f, m.chin + w * 0.035f}, w * 0.018f), hex(0xfff176), hex(0xf9a825),
                       lw * 0.5f);
      Shape pocket = roundRect(m.cx - w * 0.07f, m.chin + w * 0.07f, w * 0.14f, w * 0.08f, w * 0.02f);
      c.fillOutlined(pocket, tone(col, 0.2f), line, lw * 0.6f);
      c.fill(heart({m.cx, m.chin + w * 0.11f}, w * 0.07f), kWhite);
      break;
    }
  }
}

}  // namespace gen

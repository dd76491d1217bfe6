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
  float r = std::min(w * 0.48f, h * 0.86f);
  // The fan: a half disc above the hinge, scalloped at the rim.
  std::vector<Pt> rim;
  const int ribs = 9;
  for (int i = 0; i <= ribs * 8; ++i) {
    float t = float(i) / (ribs * 8);
    float a = kPi * (1 + t);  // left to right over the top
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
    pts.push_back({w * (0.04f + 0.92f * t), h * (0.1f + 0.78f * std::sin(t * kPi))});
  }
  c.fill(polyline(pts, std::max(1.5f, h * 0.025f)), tone(kGold, -0.25f));
  c.fill(polyline(pts, std::max(0.8f, h * 0.012f)), kGold);
}

namespace {

// Where the little mermaid's parts lie in a w x h picture (y down): the head
// as its face picture draws it, the body under the chin, the tail below.
struct MermaidLayout {
  FaceLayout face;
  float cx, chin;
  float shoulderY, shoulder;  // top of the body and its half width there
  float bellyY, belly;        // widest
  float hipY, hip;            // where the tail begins
  float arm;                  // arm radius
};

MermaidLayout layout(float w, float h) {
  MermaidLayout m;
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

void curveTo(std::vector<Pt>* out, Pt a, Pt ctrl, Pt b, int steps = 10) {
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / steps, u = 1 - t;
    out->push_back({u * u * a.x + 2 * u * t * ctrl.x + t * t * b.x, u * u * a.y + 2 * u * t * ctrl.y + t * t * b.y});
  }
}

// The tail from the hips to the bottom edge: plump at the top, curving a
// little to the right and back, a wide two-lobed fin at the end.
void littleTail(Canvas& c, const MermaidLayout& m, float w, float h, Rgba colour, float lw) {
  Rgba ink = tone(colour, -0.55f);
  float top = m.hipY - w * 0.04f, finRoot = h - w * 0.24f;
  float length = std::max(1.f, finRoot - top);
  auto spine = [&](float t) { return Pt{m.cx + w * 0.07f * std::sin(t * kPi) * (1 - 0.4f * t), top + length * t}; };
  auto half = [&](float t) { return m.hip * (1 - 0.74f * std::pow(t, 1.3f)) + w * 0.012f * (1 - t); };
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
    for (float x = m.cx - m.hip + (row % 2) * w * 0.045f; x < m.cx + m.hip * 1.4f; x += w * 0.09f)
      c.fill(intersect(body, arc({x, y}, w * 0.04f, 20, 160, lw * 0.32f)), withAlpha(tone(colour, -0.3f), 170));
  }
  c.fill(intersect(body, roundRect(0, top - lw, w, w * 0.055f + lw, 0)), tone(colour, -0.18f));
  for (int i = 0; i < 3; ++i) {
    Pt p = spine(0.25f + 0.22f * i);
    p.x += (i % 2 ? -1 : 1) * half(0.25f + 0.22f * i) * 0.4f;
    c.fill(star(p, w * 0.03f, w * 0.009f, 4, 0), withAlpha(kWhite, 230));
  }
}

}  // namespace

int littleMermaidFaceHeight(int width, int height) { return std::min(height, int(width * 150.f / 130)); }

ArmPose littleMermaidArm(float w, float h, Rgba skin, int side) {
  MermaidLayout m = layout(w, h);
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

void drawLittleMermaid(Canvas& c, const LittleMermaid& lm) {
  float w = float(c.width()), h = float(c.height());
  MermaidLayout m = layout(w, h);
  float lw = std::max(1.f, w * 0.014f);
  littleTail(c, m, w, h, lm.tail, lw);
  // The arms under the body's outline, the hands resting at the hips.
  for (int side = -1; side <= 1; side += 2) {
    if ((side < 0 && !lm.leftArm) || (side > 0 && !lm.rightArm)) continue;
    drawArmPose(c, littleMermaidArm(w, h, lm.skin, side));
  }
  // A round little body: soft shoulders under the chin, a round tummy,
  // hips as wide as the top of the tail.
  std::vector<Pt> right, outline;
  curveTo(&right, {m.cx, m.shoulderY - w * 0.01f}, {m.cx + m.shoulder, m.shoulderY - w * 0.01f},
          {m.cx + m.shoulder * 1.05f, m.shoulderY + w * 0.06f}, 8);
  curveTo(&right, {m.cx + m.shoulder * 1.05f, m.shoulderY + w * 0.06f}, {m.cx + m.belly * 1.06f, m.bellyY},
          {m.cx + m.hip, m.hipY}, 10);
  for (const Pt& p : right) outline.push_back(p);
  for (auto it = right.rbegin(); it != right.rend(); ++it) outline.push_back({2 * m.cx - it->x, it->y});
  Shape body = polygon(outline);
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

}  // namespace gen

#include "LooksPlay.h"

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

void drawArm(Canvas& c, Rgba skin) {
  float w = float(c.width()), h = float(c.height());
  Rgba line = hex(0x9a5a48);
  float r = w * 0.2f;
  Pt shoulder{w * 0.5f, r * 1.1f}, hand{w * 0.5f, h - w * 0.34f};
  c.fillOutlined(capsule(shoulder, hand, r), skin, line, w * 0.04f);
  c.fillOutlined(circle(hand, w * 0.3f), skin, line, w * 0.04f);
  for (int f = -1; f <= 1; ++f) {
    c.fill(
        capsule({hand.x + f * w * 0.12f, hand.y + w * 0.12f}, {hand.x + f * w * 0.16f, hand.y + w * 0.3f}, w * 0.05f),
        line);
  }
}

}  // namespace gen

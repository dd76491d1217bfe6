#include "LooksMinigame.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;

Rgba ink(Rgba c) { return tone(c, -0.55f); }

// A rectangle of half-sizes (hw, hh) centred on c and turned by `degrees`,
// its corners rounded by r.
Shape turnedBox(Pt c, float hw, float hh, float degrees, float r) {
  std::vector<Pt> corners;
  // The corners are pulled in by r and grow adds it back, so the rounded box keeps its half-sizes.
  // r must not exceed hw or hh, or the corners would change sides.
  for (Pt p : {Pt{-hw + r, -hh + r}, Pt{hw - r, -hh + r}, Pt{hw - r, hh - r}, Pt{-hw + r, hh - r}}) {
    corners.push_back(rotateAround({c.x + p.x, c.y + p.y}, c, degrees));
  }
  return grow(polygon(corners), r);
}

}  // namespace

void drawBasket(Canvas& c, Rgba wicker) {
  float w = float(c.width()), h = float(c.height());
  float lw = std::max(1.5f, w * 0.012f);
  float rimH = h * 0.2f;
  Shape body =
      grow(polygon({{w * 0.07f, rimH * 0.6f}, {w * 0.93f, rimH * 0.6f}, {w * 0.8f, h * 0.93f}, {w * 0.2f, h * 0.93f}}),
           w * 0.03f);
  c.fillOutlined(body, wicker, ink(wicker), lw);
  // The weave: rows of strands bending one way, then the other.
  Rgba dark = tone(wicker, -0.25f), light = tone(wicker, 0.25f);
  for (int row = 0; row < 5; ++row) {
    float y = rimH + (h * 0.9f - rimH) * (row + 0.5f) / 5.f;
    for (int k = 0; k < 9; ++k) {
      float x = w * (0.12f + k * 0.095f) + (row % 2) * w * 0.045f;
      Shape strand = intersect(ellipse({x, y}, w * 0.042f, h * 0.06f, row % 2 ? 20.f : -20.f), body);
      c.fill(strand, k % 2 ? dark : light);
    }
  }
  c.fillOutlined(roundRect(w * 0.02f, 0, w * 0.96f, rimH, rimH * 0.5f), tone(wicker, -0.1f), ink(wicker), lw);
  for (int k = 0; k < 12; ++k) {
    float x = w * (0.07f + k * 0.08f);
    c.fill(capsule({x, rimH * 0.3f}, {x + w * 0.04f, rimH * 0.7f}, lw * 0.8f), light);
  }
}

void drawHammer(Canvas& c, Rgba head) {
  float w = float(c.width()), h = float(c.height());
  float s = std::min(w, h);
  // On a square canvas the handle follows the diagonal, so the head's turn of -45 degrees lays it
  // square across.
  Pt grip{w * 0.94f, h * 0.94f}, neck{w * 0.3f, h * 0.3f};
  Rgba wood = hex(0xc68642);
  c.fillOutlined(capsule(grip, neck, s * 0.05f), wood, ink(wood), s * 0.015f);
  c.fill(capsule({w * 0.84f, h * 0.84f}, grip, s * 0.06f), hex(0x5d4037));
  // The head lies across the handle (45 degrees), its striking face down-left.
  Shape block = turnedBox(neck, s * 0.26f, s * 0.13f, -45, s * 0.04f);
  c.fillOutlined(block, head, ink(head), s * 0.02f);
  for (float t : {-0.16f, 0.16f}) {
    // Moved along the unturned head, then rotated with it: the bands end up 0.16 s either side of
    // the middle, inside the head's half length of 0.26 s.
    Pt band = rotateAround({neck.x + t * s, neck.y}, neck, -45);
    c.fill(turnedBox(band, s * 0.025f, s * 0.135f, -45, s * 0.01f), hex(0xffd54f));
  }
  c.fill(turnedBox(rotateAround({neck.x - s * 0.06f, neck.y - s * 0.06f}, neck, -45), s * 0.14f, s * 0.03f, -45,
                   s * 0.02f),
         withAlpha(hex(0xffffff), 150));
}

void drawMound(Canvas& c, Rgba earth) {
  float w = float(c.width()), h = float(c.height());
  float lw = std::max(1.5f, w * 0.01f);
  // A dome cut off flat at the bottom: its top curve is the hole's near lip.
  Shape bank = intersect(ellipse({w * 0.5f, h * 1.05f}, w * 0.49f, h * 0.98f), roundRect(0, 0, w, h, 0));
  // The ellipse's centre is below the canvas at 1.05 h, so its top lies at 0.07 h.
  c.fillOutlined(bank, earth, ink(earth), lw);
  c.fill(intersect(bank, arc({w * 0.5f, h * 1.05f}, h * 0.86f, 200, 340, h * 0.05f)), tone(earth, 0.22f));
  for (int i = 0; i < 6; ++i) {
    // Angles from 205 to 335 degrees point upwards here, as y grows downwards.
    float a = (205 + i * 26) * kPi / 180;
    Pt p{w * 0.5f + std::cos(a) * w * 0.32f, h * 1.05f + std::sin(a) * h * 0.55f};
    c.fill(ellipse(p, w * 0.03f, h * 0.02f), tone(earth, -0.2f));
  }
  Rgba grass = hex(0x4caf50), grassInk = hex(0x2e7d32);
  for (int i = 0; i < 14; ++i) {
    // Blades stand 0.07 w apart and are as wide at the foot, so they leave no gap; two alternating
    // heights break up the row.
    float x = w * (0.04f + i * 0.07f), tip = h * (i % 2 ? 0.72f : 0.62f);
    Shape blade = polygon({{x - w * 0.035f, h}, {x + w * 0.01f, tip}, {x + w * 0.035f, h}});
    c.fillOutlined(blade, grass, grassInk, lw * 0.6f);
  }
}

void drawBoom(Canvas& c, Rgba flame) {
  const float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  const Pt m{w * 0.5f, h * 0.5f};
  const float lw = std::max(1.5f, s * 0.015f);
  const Rgba smoke = hex(0x9e9e9e);
  for (int i = 0; i < 7; ++i) {
    const float a = (i * 51 + 20) * kPi / 180;
    c.fillOutlined(circle({m.x + std::cos(a) * s * 0.34f, m.y + std::sin(a) * s * 0.34f}, s * 0.12f), smoke,
                   tone(smoke, -0.4f), lw);
  }
  c.fillOutlined(star(m, s * 0.46f, s * 0.27f, 12, -75), flame, ink(flame), lw * 1.5f);
  c.fill(star(m, s * 0.33f, s * 0.2f, 10, -60), hex(0xffb300));
  c.fill(star(m, s * 0.2f, s * 0.12f, 8, -45), hex(0xfff59d));
  c.glow(m, s * 0.18f, hex(0xffffff), 2.f);
  for (int i = 0; i < 5; ++i) {
    const float a = (i * 72 + 50) * kPi / 180;
    const Pt spark{m.x + std::cos(a) * s * 0.45f, m.y + std::sin(a) * s * 0.45f};
    c.fill(star(spark, s * 0.05f, s * 0.02f, 4, float(i * 20)), hex(0xffee58));
  }
}

}  // namespace gen

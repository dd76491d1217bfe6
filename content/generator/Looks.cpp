#include "Looks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "LooksDress.h"
#include "LooksEconomy.h"
#include "LooksMakeUp.h"
#include "LooksMinigame.h"
#include "LooksPlay.h"
#include "LooksSkinCare.h"
#include "Text.h"

namespace gen {

using content::Json;

namespace {

constexpr float kPi = 3.14159265358979f;

// Bright colours a child tells apart at a glance; families walk through them.
const Rgba kPalette[] = {hex(0xff6fa8), hex(0x4fc3f7), hex(0xffd54f), hex(0x81c784), hex(0xb388ff), hex(0xffab40),
                         hex(0xef5350), hex(0x4db6ac), hex(0x5c8df6), hex(0xc0e15c), hex(0xff8a65), hex(0xce93d8)};
// Taken from the table itself, so indices reduced by it stay in range when colours are added or
// removed.
constexpr int kPaletteSize = int(sizeof(kPalette) / sizeof(kPalette[0]));
// Makeup shades, twelve of each, for families of lipsticks, blushes and shadows.
const Rgba kLipShades[] = {hex(0xe53945), hex(0xd81b60), hex(0xff6f91), hex(0xc2185b), hex(0xff8a65), hex(0xad1457),
                           hex(0xf06292), hex(0xb71c1c), hex(0xec407a), hex(0xff5252), hex(0x880e4f), hex(0xf48fb1)};
// Each shade table must keep twelve entries: the reader takes an array of exactly that size, and
// another count would not compile.
const Rgba kBlushShades[] = {hex(0xff8a9a), hex(0xff7f7f), hex(0xf7a1c4), hex(0xff9e80), hex(0xf48fb1), hex(0xffab91),
                             hex(0xe57373), hex(0xf8bbd0), hex(0xff80ab), hex(0xffccbc), hex(0xef9a9a), hex(0xff8fa3)};
const Rgba kShadowShades[] = {hex(0xb388ff), hex(0x64b5f6), hex(0xffd54f), hex(0x81c784), hex(0xf48fb1), hex(0xffab91),
                              hex(0x9575cd), hex(0x4dd0e1), hex(0xe1bee7), hex(0xa1887f), hex(0xff8a65), hex(0x90caf9)};
const Rgba kInk = hex(0x5a3446);  // the outline colour of most art
const Rgba kWhite = hex(0xffffff);
const Rgba kSkin = hex(0xffd8bf);

// A small linear congruential generator. The arithmetic is plain 32-bit, so a seed gives the same
// scatter with any standard library.
struct Rng {
  uint32_t s;
  // A seed of 0 is replaced by 1, so these two seeds give the same sequence.
  explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
  float next() {
    s = s * 1664525u + 1013904223u;
    // The weak low 8 bits are dropped. The other 24 fit a float exactly, and dividing by 2 to the
    // 24th gives a value from 0 up to but not including 1.
    return float(s >> 8) / 16777216.f;
  }
  // Each call takes one step of the sequence, so adding, removing or moving a call changes the
  // random details that follow it in the same picture.
  float range(float a, float b) { return a + (b - a) * next(); }
};

// Reads a look's options, remembering the first bad one.
class Opts {
public:
  Opts(const Json& j, int number, unsigned seed) : j_(j), number_(number), seed_(seed) {}

  std::string str(const char* key, const std::string& def) {
    if (!j_.contains(key)) return def;
    if (!j_[key].is_string()) return bad(key, "expected a string"), def;
    return j_[key].get<std::string>();
  }
  float num(const char* key, float def) {
    if (!j_.contains(key)) return def;
    if (!j_[key].is_number()) return bad(key, "expected a number"), def;
    return j_[key].get<float>();
  }
  bool flag(const char* key, bool def) {
    if (!j_.contains(key)) return def;
    if (!j_[key].is_boolean()) return bad(key, "expected true or false"), def;
    return j_[key].get<bool>();
  }
  // "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a].
  Rgba colour(const char* key, Rgba def) {
    if (!j_.contains(key)) return def;
    const Json& v = j_[key];
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
          s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        uint32_t x = uint32_t(std::stoul(s.substr(1, 6), nullptr, 16));
        return hex(x, s.size() == 9 ? uint8_t(std::stoul(s.substr(7, 2), nullptr, 16)) : 255);
      }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      bool ok = true;
      for (const auto& e : v) ok = ok && e.is_number_integer() && e.get<int>() >= 0 && e.get<int>() <= 255;
      if (ok)
        return Rgba{uint8_t(v[0].get<int>()), uint8_t(v[1].get<int>()), uint8_t(v[2].get<int>()),
                    uint8_t(v.size() == 4 ? v[3].get<int>() : 255)};
    }
    bad(key, "expected \"#rrggbb\" or [r, g, b(, a)]");
    return def;
  }
  // [x, y] in picture pixels from the bottom-left corner (where a scene file
  // places a child), turned into the canvas's y-down pixels. False if absent.
  bool point(const char* key, float height, Pt* out) {
    if (!j_.contains(key)) return false;
    const Json& v = j_[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      bad(key, "expected [x, y]");
      return false;
    }
    *out = {v[0].get<float>(), height - v[1].get<float>()};
    return true;
  }
  // The family's colour: number 1 takes the first palette colour, and so on.
  int index() const { return number_ > 0 ? (number_ - 1) : int(seed_ % kPaletteSize); }
  Rgba paletteColour(const char* key, int shift = 0) { return colour(key, kPalette[(index() + shift) % kPaletteSize]); }
  // The same from a set of twelve shades.
  Rgba shade(const char* key, const Rgba (&shades)[12]) { return colour(key, shades[index() % 12]); }
  int number() const { return number_; }
  unsigned seed() const { return seed_; }
  const std::string& error() const { return error_; }
  // For kinds drawn in other files, which read their own options.
  const Json& look() const { return j_; }
  void reject(const std::string& why) {
    if (error_.empty()) error_ = why;
  }

private:
  void bad(const char* key, const char* why) {
    if (error_.empty()) error_ = std::string("\"") + key + "\": " + why;
  }
  // Held by reference, so the JSON passed to the constructor must outlive this object.
  const Json& j_;
  // Counts from 1; zero or less means that the look has no place in a family.
  int number_;
  unsigned seed_;
  std::string error_;
};

// A 100 x 100 design box fitted and centred in the canvas.
struct Frame {
  float k, ox, oy;
  Frame(const Canvas& c, float boxW = 100, float boxH = 100) {
    // The tighter side sets the scale. A 100 x 120 box on a 120 x 140 canvas gets k = 1.167, which
    // fills the height and leaves ox = 1.67 on each side.
    k = std::min(c.width() / boxW, c.height() / boxH);
    ox = (c.width() - boxW * k) * 0.5f;
    oy = (c.height() - boxH * k) * 0.5f;
  }
  // Two arguments give a placed point, while the form below scales a length and adds no offset.
  // That is why rectangles given by their left and top add ox and oy themselves.
  Pt operator()(float x, float y) const { return {ox + x * k, oy + y * k}; }
  float operator()(float v) const { return v * k; }
};

Rgba inkFor(Rgba c) { return tone(c, -0.55f); }

// A rectangle of the given length and width along the segment a-b, with round
// corners of radius r.
Shape bar(Pt a, Pt b, float width, float r) {
  float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return circle(a, width * 0.5f);
  float nx = -dy / len, ny = dx / len, ux = dx / len, uy = dy / len;
  float hw = width * 0.5f - r;
  Pt a2{a.x + ux * r, a.y + uy * r}, b2{b.x - ux * r, b.y - uy * r};
  return grow(polygon({{a2.x + nx * hw, a2.y + ny * hw},
                       {b2.x + nx * hw, b2.y + ny * hw},
                       {b2.x - nx * hw, b2.y - ny * hw},
                       {a2.x - nx * hw, a2.y - ny * hw}}),
              r);
}

void gloss(Canvas& c, Pt at, float rx, float ry, float degrees = -25, uint8_t alpha = 150) {
  // The fade takes up 80% of the smaller radius, so only a small core reaches the full alpha and
  // the spot has no visible rim.
  c.fillSoft(ellipse(at, rx, ry, degrees), withAlpha(kWhite, alpha), std::min(rx, ry) * 0.8f);
}

void cloud(Canvas& c, Pt at, float s, Rgba col = kWhite) {
  Shape sh = unite(unite(circle({at.x - s * 0.55f, at.y + s * 0.1f}, s * 0.42f),
                         circle({at.x - s * 0.05f, at.y - s * 0.22f}, s * 0.55f)),
                   unite(circle({at.x + s * 0.6f, at.y + s * 0.12f}, s * 0.4f),
                         roundRect(at.x - s * 0.95f, at.y, s * 1.9f, s * 0.5f, s * 0.25f)));
  c.fill(translate(sh, 0, s * 0.08f), withAlpha(hex(0x9cc9e8), 120));
  c.fill(sh, col);
}

void flower(Canvas& c, Pt at, float r, Rgba petal) {
  for (int i = 0; i < 5; ++i) {
    float a = (i * 72 - 90) * kPi / 180;
    c.fillOutlined(circle({at.x + std::cos(a) * r, at.y + std::sin(a) * r}, r * 0.75f), petal, inkFor(petal),
                   r * 0.12f);
  }
  c.fillOutlined(circle(at, r * 0.6f), hex(0xffd54f), hex(0xe69500), r * 0.12f);
}

// ---------------------------------------------------------------- icons

void icon(Canvas& c, const std::string& name, Pt at, float s, Rgba fill, Rgba ink) {
  float ow = s * 0.09f;
  auto out = [&](Shape sh) { c.fillOutlined(sh, fill, ink, ow); };
  if (name == "play") {
    out(grow(
        polygon({{at.x - s * 0.28f, at.y - s * 0.36f}, {at.x + s * 0.38f, at.y}, {at.x - s * 0.28f, at.y + s * 0.36f}}),
        s * 0.06f));
  } else if (name == "pause") {
    out(unite(roundRect(at.x - s * 0.32f, at.y - s * 0.38f, s * 0.22f, s * 0.76f, s * 0.06f),
              roundRect(at.x + s * 0.1f, at.y - s * 0.38f, s * 0.22f, s * 0.76f, s * 0.06f)));
  } else if (name == "home") {
    out(unite(grow(polygon({{at.x - s * 0.42f, at.y - s * 0.02f},
                            {at.x, at.y - s * 0.42f},
                            {at.x + s * 0.42f, at.y - s * 0.02f}}),
                   s * 0.04f),
              roundRect(at.x - s * 0.28f, at.y - s * 0.08f, s * 0.56f, s * 0.46f, s * 0.06f)));
    c.fill(roundRect(at.x - s * 0.08f, at.y + s * 0.12f, s * 0.16f, s * 0.26f, s * 0.04f), ink);
  } else if (name == "back" || name == "next") {
    float dir = name == "next" ? 1 : -1;
    out(unite(
        grow(polygon({{at.x + dir * s * 0.4f, at.y}, {at.x, at.y - s * 0.36f}, {at.x, at.y + s * 0.36f}}), s * 0.04f),
        roundRect(std::min(at.x, at.x - dir * s * 0.36f), at.y - s * 0.14f, s * 0.36f, s * 0.28f, s * 0.05f)));
  } else if (name == "music") {
    out(unite(
        unite(ellipse({at.x - s * 0.12f, at.y + s * 0.26f}, s * 0.18f, s * 0.14f, -20),
              bar({at.x + s * 0.02f, at.y + s * 0.26f}, {at.x + s * 0.02f, at.y - s * 0.38f}, s * 0.1f, s * 0.03f)),
        bar({at.x + s * 0.02f, at.y - s * 0.34f}, {at.x + s * 0.3f, at.y - s * 0.2f}, s * 0.12f, s * 0.04f)));
  } else if (name == "close") {
    out(unite(capsule({at.x - s * 0.3f, at.y - s * 0.3f}, {at.x + s * 0.3f, at.y + s * 0.3f}, s * 0.1f),
              capsule({at.x + s * 0.3f, at.y - s * 0.3f}, {at.x - s * 0.3f, at.y + s * 0.3f}, s * 0.1f)));
  } else if (name == "check") {
    out(polyline({{at.x - s * 0.32f, at.y}, {at.x - s * 0.08f, at.y + s * 0.26f}, {at.x + s * 0.34f, at.y - s * 0.28f}},
                 s * 0.1f));
  } else if (name == "plus") {
    out(unite(capsule({at.x - s * 0.34f, at.y}, {at.x + s * 0.34f, at.y}, s * 0.1f),
              capsule({at.x, at.y - s * 0.34f}, {at.x, at.y + s * 0.34f}, s * 0.1f)));
  } else if (name == "heart") {
    out(heart(at, s * 0.8f));
  } else if (name == "lock") {
    c.fillOutlined(arc({at.x, at.y - s * 0.08f}, s * 0.2f, 180, 360, s * 0.07f), fill, ink, ow);
    out(roundRect(at.x - s * 0.32f, at.y - s * 0.08f, s * 0.64f, s * 0.46f, s * 0.08f));
    c.fill(circle({at.x, at.y + s * 0.12f}, s * 0.07f), ink);
  } else if (name == "camera") {
    out(unite(roundRect(at.x - s * 0.42f, at.y - s * 0.22f, s * 0.84f, s * 0.56f, s * 0.1f),
              roundRect(at.x - s * 0.16f, at.y - s * 0.34f, s * 0.32f, s * 0.16f, s * 0.04f)));
    c.fillOutlined(circle({at.x, at.y + s * 0.06f}, s * 0.16f), hex(0x90caf9), ink, ow * 0.8f);
  } else if (name == "coin") {
    c.fillOutlined(circle(at, s * 0.4f), hex(0xffc93c), hex(0xb8860b), ow);
    c.fill(grow(star(at, s * 0.2f, s * 0.09f, 5), s * 0.02f), hex(0xfff1a8));
  } else if (name == "retry") {
    c.fillOutlined(arc(at, s * 0.28f, -60, 220, s * 0.08f), fill, ink, ow);
    out(polygon({{at.x + s * 0.1f, at.y - s * 0.46f},
                 {at.x + s * 0.34f, at.y - s * 0.2f},
                 {at.x + s * 0.02f, at.y - s * 0.12f}}));
  } else if (name == "share") {
    Pt a{at.x - s * 0.26f, at.y}, b{at.x + s * 0.24f, at.y - s * 0.26f}, d{at.x + s * 0.24f, at.y + s * 0.26f};
    out(unite(capsule(a, b, s * 0.05f), capsule(a, d, s * 0.05f)));
    for (Pt p : {a, b, d}) out(circle(p, s * 0.13f));
  } else if (name == "gear") {
    Shape wheel = circle(at, s * 0.28f);
    for (int i = 0; i < 8; ++i) {
      float a = i * 45 * kPi / 180, ca = std::cos(a), sa = std::sin(a);
      wheel = unite(wheel, capsule({at.x + ca * s * 0.26f, at.y + sa * s * 0.26f},
                                   {at.x + ca * s * 0.36f, at.y + sa * s * 0.36f}, s * 0.075f));
    }
    out(subtract(wheel, circle(at, s * 0.11f)));
  } else if (name == "camera-off") {
    // The camera struck through: a picture that could not be kept.
    icon(c, "camera", at, s, fill, ink);
    c.fillOutlined(capsule({at.x - s * 0.38f, at.y - s * 0.38f}, {at.x + s * 0.38f, at.y + s * 0.38f}, s * 0.07f),
                   hex(0xe53935), ink, ow * 0.8f);
  } else if (name == "speaker" || name == "speakeroff") {
    // A loudspeaker; sounding, or silent with a cross where its waves were.
    out(unite(roundRect(at.x - s * 0.4f, at.y - s * 0.14f, s * 0.2f, s * 0.28f, s * 0.04f),
              grow(polygon({{at.x - s * 0.24f, at.y - s * 0.14f},
                            {at.x + s * 0.02f, at.y - s * 0.34f},
                            {at.x + s * 0.02f, at.y + s * 0.34f},
                            {at.x - s * 0.24f, at.y + s * 0.14f}}),
                   s * 0.03f)));
    if (name == "speaker") {
      c.fillOutlined(arc({at.x + s * 0.02f, at.y}, s * 0.18f, -50, 50, s * 0.07f), fill, ink, ow * 0.8f);
      c.fillOutlined(arc({at.x + s * 0.02f, at.y}, s * 0.34f, -50, 50, s * 0.07f), fill, ink, ow * 0.8f);
    } else {
      c.fillOutlined(
          unite(capsule({at.x + s * 0.14f, at.y - s * 0.16f}, {at.x + s * 0.42f, at.y + s * 0.16f}, s * 0.06f),
                capsule({at.x + s * 0.42f, at.y - s * 0.16f}, {at.x + s * 0.14f, at.y + s * 0.16f}, s * 0.06f)),
          hex(0xe53935), ink, ow * 0.8f);
    }
  } else if (name == "muted") {
    // The music note struck through.
    icon(c, "music", at, s, fill, ink);
    c.fillOutlined(capsule({at.x - s * 0.34f, at.y - s * 0.34f}, {at.x + s * 0.34f, at.y + s * 0.34f}, s * 0.06f),
                   hex(0xe53935), ink, ow * 0.8f);
  } else if (name == "map") {
    // A folded map of three panels with a pin on it.
    const float x0 = -0.4f, x1 = -0.13f, x2 = 0.13f, x3 = 0.4f, lo = 0.28f, hi = 0.36f;
    auto P = [&](float x, float y) { return Pt{at.x + x * s, at.y + y * s}; };
    out(polygon({P(x0, -lo), P(x1, -hi), P(x1, lo), P(x0, hi)}));
    c.fillOutlined(polygon({P(x1, -hi), P(x2, -lo), P(x2, hi), P(x1, lo)}), tone(fill, -0.12f), ink, ow);
    out(polygon({P(x2, -lo), P(x3, -hi), P(x3, lo), P(x2, hi)}));
    c.fillOutlined(
        unite(circle(P(0.02f, -0.1f), s * 0.11f), polygon({P(-0.06f, -0.04f), P(0.1f, -0.04f), P(0.02f, 0.12f)})),
        hex(0xff5252), ink, ow * 0.8f);
    c.fill(circle(P(0.02f, -0.1f), s * 0.04f), kWhite);
  } else if (name == "question") {
    TextStyle st;
    st.size = s * 0.8f;
    st.fill = fill;
    st.outline = ink;
    st.outlineWidth = ow;
    drawText(c, "?", at.x, at.y, st);
  } else {  // "star" and anything unknown
    out(grow(star(at, s * 0.36f, s * 0.17f, 5), s * 0.04f));
  }
}

// ---------------------------------------------------------------- scenery

void drawFill(Canvas& c, Opts& o) { c.clear(o.colour("color", hex(0x1e1e28, 160))); }

void seaBed(Canvas& c, Rng& rng) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  c.fillGradient(roundRect(0, 0, w, h, 0), hex(0x8be3ff), hex(0x1d64c8));
  for (int i = 0; i < 5; ++i) {
    float x = w * (0.1f + 0.2f * i);
    c.fill(polygon({{x - w * 0.03f, 0}, {x + w * 0.03f, 0}, {x + w * 0.16f, h * 0.75f}, {x + w * 0.04f, h * 0.75f}}),
           withAlpha(kWhite, 28));
  }
  // Sand with a gentle wave.
  std::vector<Pt> sand = {{0, h}};
  for (int i = 0; i <= 24; ++i) sand.push_back({w * i / 24.f, h * 0.84f + std::sin(i * 0.7f) * h * 0.015f});
  sand.push_back({w, h});
  c.fillGradient(polygon(sand), hex(0xffe3a3), hex(0xe8b965));
  for (int i = 0; i < 40; ++i) c.fill(circle({rng.range(0, w), rng.range(h * 0.88f, h)}, s * 0.006f), hex(0xc9964a));
  // Seaweed.
  for (int i = 0; i < 4; ++i) {
    float x = w * (0.08f + 0.28f * i) + rng.range(-10, 10), top = h * rng.range(0.52f, 0.66f);
    std::vector<Pt> pts;
    for (int k = 0; k <= 12; ++k) {
      float y = h * 0.9f - (h * 0.9f - top) * k / 12.f;
      pts.push_back({x + std::sin(k * 0.9f + i) * s * 0.035f, y});
    }
    Shape weed = polyline(pts, s * 0.02f);
    c.fillOutlined(weed, hex(0x4caf50), hex(0x1b5e20), s * 0.006f);
  }
  // Coral and a starfish.
  for (int i = 0; i < 3; ++i) {
    Pt base{w * (0.22f + 0.3f * i), h * 0.9f};
    Rgba coral = kPalette[(i * 5) % kPaletteSize];
    for (int b = -1; b <= 1; ++b)
      c.fillOutlined(capsule(base, {base.x + b * s * 0.05f, base.y - s * (0.09f + 0.03f * (b == 0))}, s * 0.018f),
                     coral, inkFor(coral), s * 0.005f);
  }
  Pt sf{w * 0.8f, h * 0.93f};
  c.fillOutlined(grow(star(sf, s * 0.06f, s * 0.028f, 5, -80), s * 0.008f), hex(0xff8a65), hex(0xbf360c), s * 0.006f);
  for (int i = 0; i < 14; ++i) {
    Pt p{rng.range(0, w), rng.range(h * 0.05f, h * 0.8f)};
    float r = s * rng.range(0.008f, 0.03f);
    c.fill(circle(p, r), withAlpha(kWhite, 40));
    c.fill(ring(p, r, std::max(1.f, r * 0.12f)), withAlpha(kWhite, 170));
    c.fill(circle({p.x - r * 0.35f, p.y - r * 0.35f}, r * 0.22f), withAlpha(kWhite, 200));
  }
}

void sunnySky(Canvas& c, Rng& rng, bool hills) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  c.fillGradient(roundRect(0, 0, w, h, 0), hex(0x7fd3ff), hex(0xe9f9ff));
  Pt sun{w * 0.82f, h * 0.12f};
  c.glow(sun, s * 0.3f, withAlpha(hex(0xfff3a0), 200));
  for (int i = 0; i < 12; ++i) {
    // Twelve rays, 30 degrees apart, start at 0.13 s, just clear of the disc of radius 0.1 s
    // painted after them.
    float a = i * 30 * kPi / 180;
    c.fill(capsule({sun.x + std::cos(a) * s * 0.13f, sun.y + std::sin(a) * s * 0.13f},
                   {sun.x + std::cos(a) * s * 0.19f, sun.y + std::sin(a) * s * 0.19f}, s * 0.014f),
           hex(0xffb300));
  }
  c.fillOutlined(circle(sun, s * 0.1f), hex(0xffd740), hex(0xff9800), s * 0.008f);
  cloud(c, {w * 0.22f, h * 0.14f}, s * 0.12f);
  cloud(c, {w * 0.6f, h * 0.26f}, s * 0.09f);
  // The grass scene stops here and paints its own ground. No random number has been drawn yet, so
  // its scatter starts at the beginning of the sequence.
  if (!hills) return;
  std::vector<Pt> back = {{0, h}}, front = {{0, h}};
  for (int i = 0; i <= 30; ++i) {
    float x = w * i / 30.f;
    back.push_back({x, h * 0.66f - std::sin(i * 0.35f) * h * 0.05f});
    // The nearer ridge has a slower sine and a phase of 2, so the ridges do not run parallel. It
    // is painted last, over the foot of the far one.
    front.push_back({x, h * 0.76f - std::sin(i * 0.25f + 2) * h * 0.04f});
  }
  back.push_back({w, h});
  front.push_back({w, h});
  c.fillGradient(polygon(back), hex(0x9ccc65), hex(0x7cb342));
  c.fillGradient(polygon(front), hex(0x8bd36a), hex(0x5aa63a));
  for (int i = 0; i < 14; ++i)
    flower(c, {rng.range(0, w), rng.range(h * 0.8f, h * 0.97f)}, s * 0.014f, kPalette[i % kPaletteSize]);
}

void cosyRoom(Canvas& c, Rng& rng) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  c.clear(hex(0xffe4ef));
  for (int i = 0; i < 12; ++i)
    if (i % 2) c.fill(roundRect(w * i / 12.f, 0, w / 12.f, h * 0.72f, 0), hex(0xffd3e4));
  for (int i = 0; i < 20; ++i) c.fill(heart({rng.range(0, w), rng.range(0, h * 0.7f)}, s * 0.03f), hex(0xffc0d8));
  // Window with sky and curtains.
  float wx = w * 0.56f, wy = h * 0.1f, ww = w * 0.34f, wh = h * 0.26f;
  c.fillOutlined(roundRect(wx, wy, ww, wh, s * 0.02f), hex(0x9be0ff), hex(0xffffff), s * 0.02f);
  cloud(c, {wx + ww * 0.4f, wy + wh * 0.45f}, ww * 0.18f);
  c.fill(roundRect(wx + ww * 0.48f, wy, ww * 0.04f, wh, 0), kWhite);
  c.fill(roundRect(wx, wy + wh * 0.48f, ww, wh * 0.04f, 0), kWhite);
  for (int side = 0; side < 2; ++side) {
    float cx = side ? wx + ww - ww * 0.08f : wx - ww * 0.1f;
    c.fillOutlined(roundRect(cx, wy - s * 0.02f, ww * 0.18f, wh * 1.15f, s * 0.03f), hex(0xff8fb8), hex(0xd94f86),
                   s * 0.006f);
  }
  // Floor boards and a round rug.
  c.fillGradient(roundRect(0, h * 0.72f, w, h * 0.28f, 0), hex(0xe3b47c), hex(0xc98f55));
  for (int i = 1; i < 6; ++i)
    c.fill(roundRect(0, h * (0.72f + 0.047f * i), w, std::max(1.f, s * 0.004f), 0), hex(0xa8733f));
  c.fill(roundRect(0, h * 0.715f, w, s * 0.015f, 0), hex(0xffffff));
  c.fillOutlined(ellipse({w * 0.5f, h * 0.88f}, w * 0.36f, h * 0.06f), hex(0xb3e5fc), hex(0x4fc3f7), s * 0.01f);
  // A framed heart picture.
  c.fillOutlined(roundRect(w * 0.1f, h * 0.14f, w * 0.22f, h * 0.16f, s * 0.01f), hex(0xfffde7), hex(0xffb74d),
                 s * 0.016f);
  c.fill(heart({w * 0.21f, h * 0.22f}, w * 0.11f), hex(0xff5c8a));
}

void grassField(Canvas& c, Rng& rng) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  sunnySky(c, rng, false);
  c.fillGradient(roundRect(0, h * 0.3f, w, h * 0.7f, 0), hex(0x9be15d), hex(0x4caf50));
  for (int i = 0; i < 90; ++i) {
    Pt p{rng.range(0, w), rng.range(h * 0.33f, h)};
    float t = s * 0.02f;
    c.fill(polygon({{p.x - t * 0.5f, p.y}, {p.x, p.y - t * 1.6f}, {p.x + t * 0.5f, p.y}}), hex(0x3d8b37));
  }
  for (int i = 0; i < 10; ++i)
    flower(c, {rng.range(0, w), rng.range(h * 0.35f, h)}, s * 0.012f, kPalette[(i * 7) % kPaletteSize]);
}

void drawScenery(Canvas& c, Opts& o) {
  std::string theme = o.str("theme", "sky");
  Rng rng(o.seed());
  if (theme == "sea")
    seaBed(c, rng);
  else if (theme == "room")
    cosyRoom(c, rng);
  else if (theme == "grass")
    grassField(c, rng);
  else
    sunnySky(c, rng, true);
}

// ---------------------------------------------------------------- start-up

void drawLogo(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  c.fillGradient(roundRect(0, 0, w, h, 0), hex(0xfff8e1), hex(0xffe0b2));
  c.glow({w * 0.5f, h * 0.42f}, s * 0.7f, withAlpha(hex(0xffffff), 220));
  Rng rng(o.seed());
  for (int i = 0; i < 16; ++i) {
    Pt p{rng.range(0, w), rng.range(0, h)};
    Rgba col = kPalette[i % kPaletteSize];
    if (i % 2)
      c.fill(heart(p, s * rng.range(0.03f, 0.06f)), withAlpha(col, 150));
    else
      c.fill(grow(star(p, s * rng.range(0.02f, 0.04f), s * 0.012f, 5), s * 0.004f), withAlpha(col, 150));
  }
  Pt sun{w * 0.5f, h * 0.42f};
  float r = s * 0.27f;
  for (int i = 0; i < 12; ++i) {
    float a = (i * 30) * kPi / 180, b = a + 0.16f, m = a + 0.08f;
    c.fillOutlined(grow(polygon({{sun.x + std::cos(a - 0.08f) * r * 1.05f, sun.y + std::sin(a - 0.08f) * r * 1.05f},
                                 {sun.x + std::cos(m) * r * 1.5f, sun.y + std::sin(m) * r * 1.5f},
                                 {sun.x + std::cos(b) * r * 1.05f, sun.y + std::sin(b) * r * 1.05f}}),
                        s * 0.01f),
                   kPalette[i % kPaletteSize], kInk, s * 0.008f);
  }
  c.fillOutlined(circle(sun, r), hex(0xffd740), hex(0xff9800), s * 0.014f);
  gloss(c, {sun.x - r * 0.4f, sun.y - r * 0.45f}, r * 0.3f, r * 0.16f);
  for (int side = -1; side <= 1; side += 2) {
    c.fill(arc({sun.x + side * r * 0.36f, sun.y - r * 0.1f}, r * 0.14f, 200, 340, s * 0.012f), kInk);
    c.fillSoft(circle({sun.x + side * r * 0.58f, sun.y + r * 0.22f}, r * 0.15f), withAlpha(hex(0xff6f91), 170),
               r * 0.12f);
  }
  c.fill(arc({sun.x, sun.y + r * 0.1f}, r * 0.38f, 20, 160, s * 0.014f), kInk);
  TextStyle st;
  st.size = s * 0.12f;
  st.fill = hex(0xff6f3c);
  st.outline = kWhite;
  st.outlineWidth = s * 0.014f;
  st.maxWidth = w * 0.9f;
  drawText(c, o.str("text", "Happy Kids"), w * 0.5f, h * 0.74f, st);
  st.size = s * 0.06f;
  st.fill = hex(0x8d6e63);
  drawText(c, o.str("subtitle", "games for little hands"), w * 0.5f, h * 0.82f, st);
}

void drawLoading(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  c.fillGradient(roundRect(0, 0, w, h, 0), hex(0xbfe9ff), hex(0xffe1f0));
  cloud(c, {w * 0.2f, h * 0.15f}, s * 0.13f);
  cloud(c, {w * 0.78f, h * 0.24f}, s * 0.1f);
  cloud(c, {w * 0.3f, h * 0.78f}, s * 0.09f);
  Pt knot{w * 0.5f, h * 0.62f};
  for (int i = 0; i < 5; ++i) {
    float dx = (i - 2) * s * 0.14f, dy = -std::fabs(float(i - 2)) * s * -0.04f;
    Pt b{w * 0.5f + dx, h * 0.36f + dy - (i % 2) * s * 0.06f};
    c.fill(polyline({{b.x, b.y + s * 0.12f}, {(b.x + knot.x) * 0.5f + s * 0.02f, (b.y + knot.y) * 0.5f}, knot},
                    s * 0.004f),
           kInk);
    Rgba col = kPalette[(i * 3) % kPaletteSize];
    c.fillOutlined(ellipse(b, s * 0.085f, s * 0.105f), col, inkFor(col), s * 0.008f);
    c.fill(polygon({{b.x - s * 0.018f, b.y + s * 0.12f}, {b.x + s * 0.018f, b.y + s * 0.12f}, {b.x, b.y + s * 0.1f}}),
           inkFor(col));
    gloss(c, {b.x - s * 0.03f, b.y - s * 0.045f}, s * 0.022f, s * 0.035f);
  }
  float pw = w * 0.62f, ph = s * 0.13f;
  c.fillOutlined(roundRect((w - pw) * 0.5f, h * 0.7f, pw, ph, ph * 0.5f), kWhite, hex(0xff8fb8), s * 0.012f);
  TextStyle st;
  st.size = ph * 0.55f;
  st.fill = hex(0xff5c8a);
  st.maxWidth = pw * 0.85f;
  drawText(c, o.str("text", "Loading..."), w * 0.5f, h * 0.7f + ph * 0.5f, st);
}

// Declared ahead because drawHand, which wraps it, comes first.
void drawUprightHand(Canvas& c, Opts& o);

// A pointing hand; pose 2 presses down with a little tap burst. With
// "mirror" it is the left hand: the game shows it as drawn, never turned
// (a turned picture costs the renderer's slow path every frame).
void drawHand(Canvas& c, Opts& o) {
  if (!o.flag("mirror", false)) return drawUprightHand(c, o);
  Canvas upright(c.width(), c.height());
  drawUprightHand(upright, o);
  c.drawAffine(upright, -1, 0, 0, 1, float(c.width()), 0);
}

void drawUprightHand(Canvas& c, Opts& o) {
  int pose = int(o.num("pose", float(o.number() > 0 ? o.number() : 1)));
  Frame f(c, 100, 120);
  float drop = pose == 2 ? 10.f : 0.f;
  float tip = pose == 2 ? 34.f : 22.f;
  Rgba skin = o.colour("skin", hex(0xffd2b0)), ink = hex(0x8d5a3c);
  Shape palm = roundRect(f.ox + f(28), f.oy + f(54 + drop), f(52), f(44), f(14));
  Shape finger = capsule(f(48, tip + drop), f(48, 64 + drop), f(9));
  Shape thumb = capsule(f(32, 84 + drop), f(22, 64 + drop), f(8));
  Shape curled = unite(unite(circle(f(62, 58 + drop), f(8)), circle(f(72, 62 + drop), f(7.5f))),
                       circle(f(79, 68 + drop), f(6.5f)));
  Shape hand = unite(unite(palm, finger), unite(thumb, curled));
  c.fillOutlined(hand, skin, ink, f(3.2f));
  c.fill(arc(f(62, 58 + drop), f(8), 110, 250, f(1.2f)), tone(skin, -0.25f));
  c.fill(arc(f(72, 62 + drop), f(7.5f), 110, 250, f(1.2f)), tone(skin, -0.25f));
  c.fill(roundRect(f.ox + f(43), f.oy + f(tip - 6 + drop), f(10), f(9), f(4)), hex(0xffeef0));
  Rgba cuff = o.colour("cuff", hex(0x4fc3f7));
  c.fillOutlined(roundRect(f.ox + f(26), f.oy + f(96 + drop * 0.5f), f(56), f(20), f(6)), cuff, inkFor(cuff), f(3));
  c.fill(roundRect(f.ox + f(28), f.oy + f(104 + drop * 0.5f), f(52), f(4), f(2)), withAlpha(kWhite, 160));
  if (pose == 2) {
    for (float a : {-150.f, -90.f, -30.f}) {
      float r = a * kPi / 180;
      Pt p0 = f(48 + std::cos(r) * 12, 26 + std::sin(r) * 12), p1 = f(48 + std::cos(r) * 22, 26 + std::sin(r) * 22);
      c.fillOutlined(capsule(p0, p1, f(2.6f)), hex(0xffee58), hex(0xf57f17), f(1.4f));
    }
  }
}

// ---------------------------------------------------------------- widgets

void drawButton(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  // The default follows the proportions: 220 x 96 is wider than 1.3 times its height and gives a
  // pill. A name other than "round" or "square" is also drawn as a pill.
  std::string shape = o.str("shape", w > h * 1.3f ? "pill" : "round");
  Rgba col = o.paletteColour("color");
  Rgba ink = o.colour("ink", inkFor(col));
  float ow = s * 0.05f, depth = s * 0.07f;
  Shape body, shadow;
  if (shape == "round") {
    // Leaves room for the outline and for the thickness shown below the face. Lifting the centre
    // by half the thickness keeps face and side together centred.
    float r = s * 0.5f - ow - depth * 0.5f;
    body = circle({w * 0.5f, h * 0.5f - depth * 0.5f}, r);
  } else {
    // Half the face's height makes the ends full half circles; the square form has a fixed corner
    // instead.
    float radius = shape == "square" ? s * 0.22f : (h - 2 * ow - depth) * 0.5f;
    body = roundRect(ow, ow, w - 2 * ow, h - 2 * ow - depth, radius);
  }
  // The visible side of the button is its face moved down and darkened. It must be painted before
  // the face, which then leaves only the lower strip showing.
  shadow = translate(body, 0, depth);
  c.fillOutlined(shadow, tone(col, -0.3f), ink, ow);
  c.fillOutlined(body, col, ink, ow);
  c.fillGradient(body, tone(col, 0.35f), col);
  // A highlight made of the face shrunk by 8% and shifted up. Clipping it to the face keeps it off
  // the outline.
  c.fill(intersect(body, translate(grow(body, -s * 0.08f), 0, -s * 0.06f)), withAlpha(kWhite, 70));
  float cy = (body.y0 + body.y1) * 0.5f;
  std::string text = o.str("text", ""), ic = o.str("icon", "");
  float bw = body.x1 - body.x0, bh = body.y1 - body.y0;
  // An icon alone is centred. With text as well it moves to the left end, and with neither the
  // button stays plain.
  if (!ic.empty() && text.empty()) {
    icon(c, ic, {w * 0.5f, cy}, std::min(bw, bh) * 0.62f, kWhite, ink);
  } else if (!text.empty()) {
    float textX = w * 0.5f, room = bw * 0.8f;
    if (!ic.empty()) {
      icon(c, ic, {body.x0 + bh * 0.55f, cy}, bh * 0.6f, kWhite, ink);
      // Text and icon share the face. For a face 200 x 80 the text moves right by 24 and its room
      // shrinks from 160 to 112, which clears the icon.
      textX += bh * 0.3f;
      room -= bh * 0.6f;
    }
    TextStyle st;
    st.size = bh * 0.48f;
    st.fill = kWhite;
    st.outline = ink;
    st.outlineWidth = st.size * 0.12f;
    st.maxWidth = room;
    drawText(c, text, textX, cy, st);
  }
}

void drawTitle(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height());
  Rgba ribbon = o.colour("ribbon", hex(0xff8fb8));
  float rh = h * 0.5f, ry = h * 0.42f;
  for (int side = -1; side <= 1; side += 2) {
    float x = side < 0 ? w * 0.02f : w * 0.98f, inner = side < 0 ? w * 0.16f : w * 0.84f;
    c.fillOutlined(polygon({{x, ry},
                            {inner, ry - rh * 0.1f},
                            {inner, ry + rh * 0.9f},
                            {x, ry + rh * 0.8f},
                            {x + side * -w * 0.05f, ry + rh * 0.4f}}),
                   tone(ribbon, -0.2f), inkFor(ribbon), h * 0.015f);
  }
  c.fillOutlined(roundRect(w * 0.1f, ry - rh * 0.2f, w * 0.8f, rh, rh * 0.3f), ribbon, inkFor(ribbon), h * 0.015f);
  std::string text = o.str("text", "Hello!");
  float size = h * 0.5f;
  float total = 0;
  for (char ch : text) total += textWidth(std::string(1, ch), size) + size * 0.02f;
  if (total > w * 0.86f) size *= w * 0.86f / total, total = w * 0.86f;
  float x = (w - total) * 0.5f;
  int i = 0;
  for (char ch : text) {
    std::string one(1, ch);
    float adv = textWidth(one, size) + size * 0.02f;
    if (ch != ' ') {
      Rgba col = kPalette[(i * 5 + 2) % kPaletteSize];
      TextStyle st;
      st.size = size;
      st.fill = col;
      st.outline = kInk;
      st.outlineWidth = size * 0.16f;
      Canvas back = renderText(one, st);
      st.outline = kWhite;
      st.outlineWidth = size * 0.07f;
      Canvas front = renderText(one, st);
      float bounce = (i % 2 ? -1.f : 1.f) * h * 0.03f;
      float angle = (i % 2 ? 4.f : -4.f) * kPi / 180;
      float cx = x + adv * 0.5f, cy = ry + rh * 0.3f + bounce;
      auto place = [&](const Canvas& g) {
        float ca = std::cos(angle), sa = std::sin(angle), gw = g.width() * 0.5f, gh = g.height() * 0.5f;
        c.drawAffine(g, ca, sa, -sa, ca, cx - (ca * gw - sa * gh), cy - (sa * gw + ca * gh));
      };
      place(back);
      place(front);
      ++i;
    }
    x += adv;
  }
  for (int k = 0; k < 3; ++k)
    c.fillOutlined(
        grow(star({w * (0.2f + 0.3f * k), h * 0.12f + (k % 2) * h * 0.04f}, h * 0.07f, h * 0.032f, 5), h * 0.008f),
        hex(0xffe066), hex(0xe69500), h * 0.01f);
}

void drawPanel(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  Rgba border = o.paletteColour("color");
  float ow = s * 0.03f;
  // The shadow ends at h - ow and the frame at h - 3 ow, with equal sides, so a strip shows
  // beneath the panel only.
  c.fill(roundRect(ow * 2, ow * 3, w - ow * 4, h - ow * 4, s * 0.1f), withAlpha(hex(0x000000), 50));
  c.fillOutlined(roundRect(ow * 2, ow * 2, w - ow * 4, h - ow * 5, s * 0.1f), border, inkFor(border), ow * 0.6f);
  // The lighter inner field is inset from the frame, which leaves the border colour as a band
  // around it. The title is written over both.
  c.fillGradient(roundRect(ow * 3.5f, ow * 3.5f, w - ow * 7, h - ow * 8, s * 0.08f), hex(0xfffdf5), hex(0xfff0d6));
  std::string title = o.str("text", "");
  if (!title.empty()) {
    TextStyle st;
    st.size = s * 0.12f;
    st.fill = border;
    st.outline = kWhite;
    st.outlineWidth = st.size * 0.1f;
    st.maxWidth = w * 0.8f;
    drawText(c, title, w * 0.5f, ow * 4 + st.size, st);
  }
}

void drawLabelText(Canvas& c, Opts& o) {
  TextStyle st;
  // Without an explicit size the text takes 70% of the canvas height. The width limit below is
  // tied to the canvas, not to the size chosen.
  st.size = o.num("fontSize", c.height() * 0.7f);
  st.fill = o.colour("color", hex(0xffffff));
  st.outline = o.colour("outline", kInk);
  st.outlineWidth = st.size * 0.1f;
  st.maxWidth = c.width() * 0.95f;
  drawText(c, o.str("text", "Aa"), c.width() * 0.5f, c.height() * 0.5f, st);
}

void drawIcon(Canvas& c, Opts& o) {
  float s = float(std::min(c.width(), c.height()));
  // The icon takes 90% of the smaller side, which leaves room for outlines that reach past its
  // shape.
  icon(c, o.str("icon", "star"), {c.width() * 0.5f, c.height() * 0.5f}, s * 0.9f, o.colour("color", hex(0xffd54f)),
       o.colour("ink", kInk));
}

void drawCoin(Canvas& c, Opts& o) {
  // The coin reads no options. The parameter is there because the table's drawing functions share
  // one signature.
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  Pt m{w * 0.5f, h * 0.5f};
  // The darker disc sits 3% lower and alone carries the outline. The face painted over it leaves a
  // crescent that reads as the coin's thickness.
  c.fillOutlined(circle({m.x, m.y + s * 0.03f}, s * 0.44f), hex(0xd99a00), hex(0x8a5a00), s * 0.04f);
  c.fill(circle(m, s * 0.44f), hex(0xffc93c));
  c.fill(ring(m, s * 0.33f, s * 0.025f), hex(0xe0a100));
  c.fill(grow(star(m, s * 0.22f, s * 0.1f, 5), s * 0.02f), hex(0xfff1a8));
  gloss(c, {m.x - s * 0.18f, m.y - s * 0.2f}, s * 0.12f, s * 0.06f, -35);
  (void)o;
}

// ---------------------------------------------------------------- little things

void drawStar(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  Rgba col = o.colour("color", hex(0xffd54f));
  // Set a little below the middle, because a five-pointed star reaches its full radius upwards but
  // only about 0.81 of it downwards.
  Pt m{w * 0.5f, h * 0.53f};
  float r = s * 0.07f;
  // The star is made smaller by r and grown by r again. Its tips come out round and still reach
  // 0.44 s.
  Shape st = grow(star(m, s * 0.44f - r, s * 0.22f - r * 0.4f, 5), r);
  c.fillOutlined(st, col, o.colour("ink", tone(col, -0.4f)), s * 0.04f);
  // The lighter area is a disc up and to the left, clipped to the star so that it cannot spill
  // over the outline.
  c.fill(intersect(st, circle({m.x - s * 0.1f, m.y - s * 0.12f}, s * 0.3f)), withAlpha(tone(col, 0.4f), 200));
  if (o.flag("face", false)) {
    c.fill(ellipse({m.x - s * 0.09f, m.y}, s * 0.03f, s * 0.045f), kInk);
    c.fill(ellipse({m.x + s * 0.09f, m.y}, s * 0.03f, s * 0.045f), kInk);
    c.fill(arc({m.x, m.y + s * 0.04f}, s * 0.07f, 30, 150, s * 0.015f), kInk);
    c.fillSoft(circle({m.x - s * 0.17f, m.y + s * 0.07f}, s * 0.05f), withAlpha(hex(0xff6f91), 160), s * 0.04f);
    c.fillSoft(circle({m.x + s * 0.17f, m.y + s * 0.07f}, s * 0.05f), withAlpha(hex(0xff6f91), 160), s * 0.04f);
  }
}

void drawHeart(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  Rgba col = o.colour("color", hex(0xff5c8a));
  Pt m{w * 0.5f, h * 0.5f};
  c.fillOutlined(heart(m, s * 0.86f), col, tone(col, -0.45f), s * 0.04f);
  gloss(c, {m.x - s * 0.2f, m.y - s * 0.18f}, s * 0.1f, s * 0.06f, -40, 190);
}

void drawBalloon(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height());
  Rgba col = o.paletteColour("color");
  Pt b{w * 0.5f, h * 0.36f};
  float rx = std::min(w * 0.42f, h * 0.3f), ry = rx * 1.2f;
  c.fill(polyline({{b.x, b.y + ry},
                   {b.x + rx * 0.25f, b.y + ry + (h - b.y - ry) * 0.4f},
                   {b.x - rx * 0.2f, b.y + ry + (h - b.y - ry) * 0.7f},
                   {b.x + rx * 0.1f, h - 2}},
                  std::max(1.f, rx * 0.03f)),
         kInk);
  c.fillOutlined(ellipse(b, rx, ry), col, inkFor(col), rx * 0.07f);
  c.fillOutlined(polygon({{b.x - rx * 0.16f, b.y + ry + rx * 0.16f},
                          {b.x + rx * 0.16f, b.y + ry + rx * 0.16f},
                          {b.x, b.y + ry - rx * 0.04f}}),
                 tone(col, -0.2f), inkFor(col), rx * 0.05f);
  gloss(c, {b.x - rx * 0.4f, b.y - ry * 0.4f}, rx * 0.18f, ry * 0.3f, 20, 200);
}

void drawBubble(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  Pt m{w * 0.5f, h * 0.5f};
  float r = s * 0.45f;
  c.fill(circle(m, r), withAlpha(o.colour("color", hex(0xb3ecff)), 70));
  // The ring's middle lies 0.02 s inside r and its half width is 0.02 s, so its outer edge falls
  // exactly on the bubble's edge.
  c.fill(ring(m, r - s * 0.02f, s * 0.02f), withAlpha(kWhite, 220));
  c.fill(arc(m, r * 0.72f, 200, 250, s * 0.035f), withAlpha(kWhite, 230));
  c.fill(circle({m.x + r * 0.45f, m.y + r * 0.4f}, s * 0.04f), withAlpha(kWhite, 200));
}

void drawCloud(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height());
  // A cloud of size s spans 1.9 s across and from 0.77 s above to 0.58 s below its point.
  float s = std::min(w / 2.f, h / 1.45f);
  // The middle of the span from -0.77 s to 0.58 s is -0.095 s, so the anchor moves down by that
  // much to centre the cloud.
  cloud(c, {w * 0.5f, h * 0.5f + 0.095f * s}, s, o.colour("color", kWhite));
}

void drawFlower(Canvas& c, Opts& o) {
  float s = float(std::min(c.width(), c.height()));
  // The petals reach about 1.87 times the radius passed in, so 0.2 s gives roughly 0.37 s and fits
  // within half the canvas.
  flower(c, {c.width() * 0.5f, c.height() * 0.5f}, s * 0.2f, o.paletteColour("color"));
}

void drawGlow(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  Rgba col = o.colour("color", kWhite);
  Pt m{w * 0.5f, h * 0.5f};
  std::string shape = o.str("shape", "dot");
  if (shape == "sparkle") {
    c.glow(m, s * 0.5f, withAlpha(col, 160), 2.2f);
    c.fillSoft(grow(star(m, s * 0.46f, s * 0.07f, 4), s * 0.01f), col, s * 0.05f);
  } else if (shape == "shadow") {  // a soft oval under a tool at rest
    c.fillSoft(ellipse(m, w * 0.48f, h * 0.45f), col, h * 0.4f);
  } else if (shape == "star") {
    c.glow(m, s * 0.5f, withAlpha(col, 120), 2);
    c.fillSoft(grow(star(m, s * 0.4f, s * 0.18f, 5), s * 0.04f), col, s * 0.05f);
  } else {
    c.glow(m, s * 0.5f, col, o.num("power", 1.6f));
  }
}

void drawFish(Canvas& c, Opts& o) {
  Canvas art(c.width(), c.height());
  Frame f(art, 120, 80);
  Rgba col = o.paletteColour("color", 5);
  Rgba ink = inkFor(col);
  Shape body = ellipse(f(52, 40), f(36), f(26));
  Shape tail = grow(polygon({f(84, 40), f(112, 18), f(104, 40), f(112, 62)}), f(3));
  Shape fin = grow(polygon({f(38, 18), f(58, 6), f(70, 18)}), f(2));
  art.fillOutlined(unite(unite(body, tail), fin), col, ink, f(3));
  art.fill(intersect(body, bar(f(56, 0), f(56, 80), f(8), 0)), tone(col, 0.45f));
  art.fill(intersect(body, bar(f(70, 0), f(70, 80), f(6), 0)), tone(col, 0.45f));
  art.fillOutlined(ellipse(f(54, 48), f(9), f(5), -20), tone(col, -0.15f), ink, f(1.5f));
  art.fillOutlined(circle(f(32, 34), f(8)), kWhite, ink, f(1.5f));
  art.fill(circle(f(30, 35), f(4.5f)), hex(0x222233));
  art.fill(circle(f(28.5f, 33), f(1.6f)), kWhite);
  art.fill(arc(f(28, 44), f(6), 30, 120, f(1.4f)), ink);
  art.fillSoft(circle(f(36, 48), f(4.5f)), withAlpha(hex(0xff6f91), 150), f(3));
  if (o.str("facing", "left") == "right")
    c.drawAffine(art, -1, 0, 0, 1, float(c.width()), 0);
  else
    c.drawAffine(art, 1, 0, 0, 1, 0, 0);
}

// ---------------------------------------------------------------- faces

}  // namespace

// The one source of face positions, used for the face and for the makeup laid over it. A change
// here moves both together; a position worked out elsewhere would break the match.
FaceLayout faceLayout(int width, int height, bool baby) {
  FaceLayout l;
  float w = float(width), h = float(height);
  if (baby) {
    l.headRx = std::min(w * 0.4f, h * 0.42f);
    l.headRy = l.headRx * 0.95f;
    l.head = {w * 0.5f, h * 0.47f};
  } else {
    // The second limit keeps the taller radius within 0.4 h. At 250 x 290 it is min(95, 98.6) =
    // 95, and the height radius becomes 95 / 0.85 = 111.8.
    l.headRx = std::min(w * 0.38f, h * 0.4f * 0.85f);
    l.headRy = l.headRx / 0.85f;
    l.head = {w * 0.5f, h * 0.52f};
  }
  float dx = l.headRx * (baby ? 0.4f : 0.42f);
  // Eye height comes from the canvas and not from the head, so mother and baby pictures of equal
  // height have their eyes on one line.
  float eyeY = h * 0.5f;
  l.leftEye = {l.head.x - dx, eyeY};
  l.rightEye = {l.head.x + dx, eyeY};
  // Eye size follows eye spacing: each eye takes 0.56 of the distance to the centre line, so the
  // two cannot touch.
  l.eyeRx = dx * 0.56f;
  l.eyeRy = l.eyeRx * 1.05f;
  l.cheekR = l.headRx * (baby ? 0.2f : 0.17f);
  float cheekY = eyeY + l.headRy * (baby ? 0.3f : 0.28f);
  l.leftCheek = {l.head.x - l.headRx * 0.58f, cheekY};
  l.rightCheek = {l.head.x + l.headRx * 0.58f, cheekY};
  l.mouth = {l.head.x, l.head.y + l.headRy * (baby ? 0.5f : 0.56f)};
  l.mouthWidth = l.headRx * (baby ? 0.34f : 0.5f);
  return l;
}

Shape fringeShape(const FaceLayout& l) {
  return intersect(
      grow(ellipse(l.head, l.headRx, l.headRy), l.headRx * 0.04f),
      unite(
          ellipse({l.head.x - l.headRx * 0.35f, l.head.y - l.headRy * 0.86f}, l.headRx * 0.85f, l.headRy * 0.42f, 15),
          ellipse({l.head.x + l.headRx * 0.45f, l.head.y - l.headRy * 0.82f}, l.headRx * 0.7f, l.headRy * 0.4f, -20)));
}

Shape lipsShape(Pt m, float width) {
  // Builds the outline in one direction: left corner to the dip, dip to the right corner, then
  // back along the lower lip. The short gap at the dip is closed by a straight edge.
  float hw = width * 0.5f, hh = width * 0.3f;
  std::vector<Pt> pts;
  bezier(&pts, {m.x - hw, m.y}, {m.x - hw * 0.55f, m.y - hh * 1.25f}, {m.x - hw * 0.05f, m.y - hh * 0.55f}, 8);
  bezier(&pts, {m.x + hw * 0.05f, m.y - hh * 0.55f}, {m.x + hw * 0.55f, m.y - hh * 1.25f}, {m.x + hw, m.y}, 8);
  // A quadratic curve goes only halfway to its control point here, so 2.1 hh puts the lowest point
  // at 1.05 hh.
  bezier(&pts, {m.x + hw, m.y}, {m.x, m.y + hh * 2.1f}, {m.x - hw, m.y}, 16);
  return polygon(pts);
}

namespace {

// Positive side means the eye on the right of the picture; it decides which way open lashes point.
// Skin is used only for a closed eye, iris only for an open one.
void eye(Canvas& c, Pt at, float rx, float ry, bool open, Rgba iris, Rgba skin, bool lashesOut, float side) {
  float ow = std::max(1.f, rx * 0.1f);
  if (open) {
    c.fillOutlined(ellipse(at, rx, ry), kWhite, kInk, ow);
    // Iris and pupil are clipped to the eyeball, because their circles sit lower than its centre
    // and must not run over the outline.
    c.fill(intersect(ellipse(at, rx, ry), circle({at.x, at.y + ry * 0.12f}, ry * 0.72f)), iris);
    c.fill(intersect(ellipse(at, rx, ry), circle({at.x, at.y + ry * 0.16f}, ry * 0.38f)), hex(0x1d1d2b));
    c.fill(circle({at.x - rx * 0.25f, at.y - ry * 0.18f}, ry * 0.2f), kWhite);
    c.fill(circle({at.x + rx * 0.22f, at.y + ry * 0.36f}, ry * 0.1f), kWhite);
    if (lashesOut) {
      for (int k = 0; k < 3; ++k) {
        // The right eye has lashes at -40, -22 and -4 degrees, the left at -140, -158 and -176,
        // which is the same set mirrored.
        float a = (side > 0 ? -40.f + k * 18 : -140.f - k * 18) * kPi / 180;
        Pt p0{at.x + std::cos(a) * rx * 0.95f, at.y + std::sin(a) * ry * 0.95f};
        Pt p1{at.x + std::cos(a) * rx * 1.3f, at.y + std::sin(a) * ry * 1.3f};
        c.fill(capsule(p0, p1, ow * 0.7f), kInk);
      }
    }
  } else {
    // The closed lid is an opaque skin patch slightly larger than the eyeball, so it needs the
    // face's skin colour to blend in. The lash line is drawn over it.
    c.fill(ellipse(at, rx * 1.08f, ry * 1.08f), skin);
    c.fill(arc({at.x, at.y - ry * 0.35f}, rx * 0.95f, 25, 155, ow * 1.1f), kInk);
    if (lashesOut) {
      for (int k = 0; k < 3; ++k) {
        // Lashes at 50, 90 and 130 degrees point down from the closed lid. Both coordinates use rx
        // because the lid line is part of a circle.
        float a = (50.f + k * 40) * kPi / 180;
        Pt p0{at.x + std::cos(a) * rx * 0.95f, at.y - ry * 0.35f + std::sin(a) * rx * 0.95f};
        Pt p1{at.x + std::cos(a) * rx * 1.22f, at.y - ry * 0.35f + std::sin(a) * rx * 1.22f};
        c.fill(capsule(p0, p1, ow * 0.6f), kInk);
      }
    }
  }
}

// Eye colours, one per number of a family of eyes (the eye-colour lists and
// the pupils they show); neighbours far apart, number 2 (where a game starts)
// a natural brown.
const Rgba kIrisShades[] = {hex(0x42a5f5), hex(0x6d4c41), hex(0x43a047), hex(0x90a4ae), hex(0x8e24aa), hex(0x00897b),
                            hex(0xffb300), hex(0x1a237e), hex(0xec407a), hex(0x7cb342), hex(0x00bcd4), hex(0xd84315)};

void drawEyes(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height());
  bool open = o.str("state", "open") != "closed";
  float rx = std::min(w * 0.14f, h * 0.4f / 1.05f), ry = rx * 1.05f;
  Rgba iris = o.number() > 0 ? o.shade("iris", kIrisShades) : o.colour("iris", hex(0x6d4c41));
  Rgba skin = o.colour("skin", kSkin);
  bool lashes = o.flag("lashes", true);
  if (o.flag("one", false)) {  // a single big eye, as a list shows a colour
    float r = std::min(w * 0.36f, h * 0.36f / 1.05f);
    eye(c, {w * 0.5f, h * 0.52f}, r, r * 1.05f, open, iris, skin, lashes, 1);
    return;
  }
  eye(c, {w * 0.25f, h * 0.5f}, rx, ry, open, iris, skin, lashes, -1);
  eye(c, {w * 0.75f, h * 0.5f}, rx, ry, open, iris, skin, lashes, 1);
}

void drawFace(Canvas& c, Opts& o) {
  bool baby = o.str("who", "mother") == "baby";
  FaceLayout l = faceLayout(c.width(), c.height(), baby);
  Rgba skin = o.colour("skin", kSkin);
  // "hair": false leaves the hair to pictures of its own (the figures'
  // hair slots), so that a hair worn later replaces it whole.
  bool withHair = !(o.look().contains("hair") && o.look()["hair"].is_boolean() && !o.look()["hair"].get<bool>());
  Rgba hair = withHair ? o.colour("hair", ownHairShade(baby)) : ownHairShade(baby);
  Rgba ink = hex(0x9a5a48);
  if (withHair) drawOwnHair(c, l.head, l.headRx, l.headRy, baby, hair, "back");
  for (int side = -1; side <= 1; side += 2)
    c.fillOutlined(circle({l.head.x + side * l.headRx * 0.97f, l.head.y + l.headRy * 0.05f}, l.headRx * 0.16f), skin,
                   ink, l.headRx * 0.03f);
  c.fillOutlined(ellipse(l.head, l.headRx, l.headRy), skin, ink, l.headRx * 0.03f);
  if (withHair) drawOwnHair(c, l.head, l.headRx, l.headRy, baby, hair, "front");
  if (o.flag("cheeks", true)) {
    c.fillSoft(circle(l.leftCheek, l.cheekR), withAlpha(hex(0xff8a9a), 120), l.cheekR * 0.9f);
    c.fillSoft(circle(l.rightCheek, l.cheekR), withAlpha(hex(0xff8a9a), 120), l.cheekR * 0.9f);
  }
  c.fill(arc({l.head.x, l.mouth.y - l.headRy * 0.24f}, l.headRx * 0.07f, 20, 160, l.headRx * 0.022f), ink);
  if (o.flag("mouth", true)) {
    if (baby)
      c.fill(arc({l.mouth.x, l.mouth.y - l.mouthWidth * 0.3f}, l.mouthWidth * 0.5f, 25, 155, l.headRx * 0.03f),
             hex(0xd9576b));
    else
      c.fillOutlined(lipsShape(l.mouth, l.mouthWidth), hex(0xf08a8a), hex(0xc75a5a), l.headRx * 0.012f);
  }
  if (o.flag("eyes", true)) {
    Rgba iris = o.colour("iris", hex(0x6d4c41));
    eye(c, l.leftEye, l.eyeRx, l.eyeRy, true, iris, skin, !baby, -1);
    eye(c, l.rightEye, l.eyeRx, l.eyeRy, true, iris, skin, !baby, 1);
  }
  if (o.flag("brows", true) && !baby) {
    for (Pt e : {l.leftEye, l.rightEye})
      c.fill(arc({e.x, e.y + l.eyeRy * 0.2f}, l.eyeRx * 1.5f, 235, 305, l.headRx * 0.025f), tone(hair, -0.2f));
  }
}

// The neck and shoulders under a close-up face, dressed in a top with a
// round neckline (the baby in a little romper with a collar). The neck rises
// to the top edge, where the face picture's chin covers it.
void drawBust(Canvas& c, Opts& o) {
  bool baby = o.str("who", "mother") == "baby";
  float w = float(c.width()), h = float(c.height());
  Rgba skin = o.colour("skin", kSkin), ink = hex(0x9a5a48);
  Rgba top = o.colour("color", baby ? hex(0x81d4fa) : hex(0xf48fb1));
  float ow = std::max(1.5f, w * 0.006f);
  float neckW = w * (baby ? 0.24f : 0.19f), shoulder = h * (baby ? 0.2f : 0.3f);
  Shape neck = roundRect(w * 0.5f - neckW * 0.5f, -h * 0.2f, neckW, shoulder + h * 0.4f, neckW * 0.3f);
  Shape body = roundRect(w * 0.04f, shoulder, w * 0.92f, h * 1.2f, w * (baby ? 0.3f : 0.22f));
  c.fillOutlined(unite(neck, body), skin, ink, ow);
  // The chin's shadow on the neck.
  c.fillSoft(intersect(neck, ellipse({w * 0.5f, 0}, neckW * 0.7f, h * 0.14f)), withAlpha(tone(skin, -0.2f), 150),
             h * 0.06f);
  Pt dip{w * 0.5f, shoulder};
  Shape neckline = ellipse(dip, neckW * (baby ? 0.95f : 1.35f), h * (baby ? 0.16f : 0.26f));
  Shape cloth = subtract(body, neckline);
  c.fillOutlined(cloth, top, inkFor(top), ow);
  c.fill(intersect(cloth, roundRect(0, shoulder, w, h * 0.08f, 0)), withAlpha(tone(top, 0.35f), 150));
  if (baby) {  // a round collar and two buttons
    for (int side = -1; side <= 1; side += 2)
      c.fillOutlined(
          intersect(
              subtract(ellipse({dip.x + side * neckW * 0.45f, dip.y + h * 0.1f}, neckW * 0.55f, h * 0.13f), neckline),
              body),
          kWhite, inkFor(top), ow);
    for (int k = 0; k < 2; ++k)
      c.fillOutlined(circle({dip.x, dip.y + h * (0.36f + k * 0.18f)}, w * 0.018f), kWhite, inkFor(top), ow * 0.6f);
  } else {  // a trim along the neckline and little puffed sleeves
    c.fill(intersect(subtract(grow(neckline, w * 0.014f), neckline), body), kWhite);
    for (int side = -1; side <= 1; side += 2)
      c.fillOutlined(
          intersect(ellipse({w * 0.5f + side * w * 0.38f, shoulder + h * 0.22f}, w * 0.13f, h * 0.22f, side * 20.f),
                    body),
          tone(top, 0.1f), inkFor(top), ow);
    c.fill(heart({dip.x, dip.y + h * 0.5f}, w * 0.06f), withAlpha(kWhite, 200));
  }
}

// Paint pictures: the made-up look of one part of the face, transparent
// everywhere else, drawn on the same layout as the face picture of that size.
void drawMakeup(Canvas& c, Opts& o) {
  bool baby = o.str("who", "mother") == "baby";
  FaceLayout l = faceLayout(c.width(), c.height(), baby);
  std::string part = o.str("part", "cheeks");
  Rgba col = part == "lips"     ? o.shade("color", kLipShades)
             : part == "cheeks" ? o.shade("color", kBlushShades)
                                : o.shade("color", kShadowShades);
  if (part == "cheeks") {
    for (Pt p : {l.leftCheek, l.rightCheek})
      c.fillSoft(ellipse(p, l.cheekR * 1.5f, l.cheekR * 1.15f), withAlpha(col, uint8_t(o.num("alpha", 150))),
                 l.cheekR * 1.2f);
  } else if (part == "lips") {
    Shape lips = lipsShape(l.mouth, l.mouthWidth * 1.04f);
    c.fill(lips, withAlpha(col, uint8_t(o.num("alpha", 235))));
    c.fill(intersect(lips, ellipse({l.mouth.x, l.mouth.y + l.mouthWidth * 0.02f}, l.mouthWidth * 0.6f,
                                   l.mouthWidth * 0.035f)),
           withAlpha(tone(col, -0.4f), 160));
    c.fillSoft(intersect(lips, ellipse({l.mouth.x - l.mouthWidth * 0.1f, l.mouth.y + l.mouthWidth * 0.2f},
                                       l.mouthWidth * 0.16f, l.mouthWidth * 0.06f)),
               withAlpha(kWhite, 170), l.mouthWidth * 0.05f);
  } else if (part == "eyeshadow") {
    for (Pt e : {l.leftEye, l.rightEye}) {
      // Strongest along the lash line, fading up towards the brow.
      Shape lid = subtract(ellipse({e.x, e.y - l.eyeRy * 0.55f}, l.eyeRx * 1.45f, l.eyeRy * 1.15f),
                           ellipse(e, l.eyeRx, l.eyeRy));
      c.fillSoft(lid, withAlpha(col, uint8_t(o.num("alpha", 200))), l.eyeRy * 0.35f);
      c.fillSoft(intersect(lid, ellipse({e.x, e.y - l.eyeRy * 0.6f}, l.eyeRx * 1.2f, l.eyeRy * 0.7f)),
                 withAlpha(tone(col, -0.25f), 140), l.eyeRy * 0.3f);
      c.fillSoft(intersect(lid, circle({e.x - l.eyeRx * 0.2f, e.y - l.eyeRy * 1.15f}, l.eyeRx * 0.35f)),
                 withAlpha(kWhite, 110), l.eyeRx * 0.25f);
    }
  } else if (part == "eyeliner" || part == "lashes") {
    for (int side = -1; side <= 1; side += 2) {
      Pt e = side < 0 ? l.leftEye : l.rightEye;
      c.fill(arc(e, l.eyeRx * 1.02f, 190, 350, l.eyeRx * 0.07f), withAlpha(o.colour("color", hex(0x1d1d2b)), 240));
      c.fill(capsule({e.x + side * l.eyeRx * 0.98f, e.y - l.eyeRy * 0.2f},
                     {e.x + side * l.eyeRx * 1.35f, e.y - l.eyeRy * 0.55f}, l.eyeRx * 0.06f),
             hex(0x1d1d2b));
    }
  } else if (part == "brows") {
    for (Pt e : {l.leftEye, l.rightEye})
      c.fill(arc({e.x, e.y + l.eyeRy * 0.2f}, l.eyeRx * 1.5f, 232, 308, l.headRx * 0.035f),
             withAlpha(o.colour("color", hex(0x4e342e)), 230));
  } else if (part == "mask" || part == "foundation") {
    Shape face = ellipse(l.head, l.headRx * 0.94f, l.headRy * 0.94f);
    if (part == "mask") {
      for (Pt e : {l.leftEye, l.rightEye}) face = subtract(face, ellipse(e, l.eyeRx * 1.25f, l.eyeRy * 1.2f));
      face = subtract(face, ellipse(l.mouth, l.mouthWidth * 0.65f, l.mouthWidth * 0.35f));
    }
    Rgba tint = part == "mask" ? o.colour("color", hex(0xb9f6ca)) : o.colour("color", hex(0xffe6d6));
    c.fillSoft(face, withAlpha(tint, uint8_t(o.num("alpha", part == "mask" ? 220 : 130))), l.headRx * 0.1f);
    if (part == "mask") {
      Rng rng(o.seed());
      for (int i = 0; i < 30; ++i) {
        Pt p{l.head.x + rng.range(-0.8f, 0.8f) * l.headRx, l.head.y + rng.range(-0.8f, 0.8f) * l.headRy};
        if (face.d(p.x, p.y) < -l.headRx * 0.06f)
          c.fill(circle(p, l.headRx * 0.03f), withAlpha(tone(tint, -0.2f), 150));
      }
    }
  }
}

void drawLips(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height());
  Rgba col = o.shade("color", kLipShades);
  float width = std::min(w * 0.92f, h * 1.5f);
  Pt m{w * 0.5f, h * 0.46f};
  Shape lips = lipsShape(m, width);
  c.fillOutlined(lips, col, inkFor(col), width * 0.03f);
  c.fill(capsule({m.x - width * 0.4f, m.y + width * 0.01f}, {m.x + width * 0.4f, m.y + width * 0.01f}, width * 0.012f),
         inkFor(col));
  gloss(c, {m.x - width * 0.1f, m.y + width * 0.17f}, width * 0.12f, width * 0.04f, 0, 190);
}

// ---------------------------------------------------------------- tools

// A tool lying straight in its picture, its working end at `point` (the
// option of that name, where the scene puts the tool's colour swatch and the
// game paints), pointing `toward` degrees clockwise from straight up (by
// default from the picture's centre to the tip). It reaches back from the
// tip as far as the picture allows; t runs from 0 at the butt to 1 at the
// tip, v across.
struct ToolAxis {
  Pt tip, dir, across;
  float len = 0, degrees = 0;
  Pt at(float t, float v = 0) const {
    float back = (1 - t) * len;
    return {tip.x - dir.x * back + across.x * v, tip.y - dir.y * back + across.y * v};
  }
};

bool toolAxis(const Canvas& c, Opts& o, float halfWidth, ToolAxis* axis) {
  float w = float(c.width()), h = float(c.height());
  if (!o.point("point", h, &axis->tip)) return false;
  Pt centre{w * 0.5f, h * 0.5f};
  float dx = axis->tip.x - centre.x, dy = axis->tip.y - centre.y;
  float a = o.num("toward", std::atan2(dx, -dy) * 180 / kPi) * kPi / 180;
  axis->dir = {std::sin(a), -std::cos(a)};
  axis->across = {-axis->dir.y, axis->dir.x};
  axis->degrees = a * 180 / kPi;
  // Back from the tip to the last point that keeps the tool inside.
  float m = halfWidth * 0.9f;
  for (float t = 0; t < w + h; t += 0.5f) {
    Pt p{axis->tip.x - axis->dir.x * t, axis->tip.y - axis->dir.y * t};
    if (p.x >= m && p.x <= w - m && p.y >= m && p.y <= h - m) axis->len = t;
  }
  return axis->len > halfWidth;
}

void drawBrush(Canvas& c, Opts& o) {
  Rgba handle = o.paletteColour("color"), tip = o.shade("tip", kBlushShades);
  ToolAxis ax;
  float hw = std::min(c.width(), c.height()) * 0.085f;
  if (toolAxis(c, o, hw * 1.3f, &ax)) {
    float ow = std::max(1.5f, hw * 0.22f);
    if (o.str("style", "brush") == "wand") {  // a mascara wand: cap, then a thin rod to the bristles
      Shape cap = bar(ax.at(0), ax.at(0.42f), hw * 2, hw * 0.6f);
      c.fillOutlined(cap, handle, inkFor(handle), ow);
      c.fill(bar(ax.at(0.04f, -hw * 0.45f), ax.at(0.38f, -hw * 0.45f), hw * 0.45f, hw * 0.2f),
             withAlpha(tone(handle, 0.45f), 190));
      c.fillOutlined(bar(ax.at(0.41f), ax.at(0.47f), hw * 2.1f, hw * 0.2f), hex(0xcfd8dc), hex(0x607d8b), ow * 0.8f);
      c.fillOutlined(bar(ax.at(0.46f), ax.at(1), hw * 0.55f, hw * 0.27f), hex(0x90a4ae), hex(0x455a64), ow * 0.7f);
      return;
    }
    if (o.str("style", "brush") == "kabuki") {  // a fat blush brush: short handle, a big soft dome round the tip
      c.fillOutlined(bar(ax.at(0), ax.at(0.5f), hw * 2.2f, hw), handle, inkFor(handle), ow);
      c.fill(bar(ax.at(0.05f, -hw * 0.5f), ax.at(0.46f, -hw * 0.5f), hw * 0.5f, hw * 0.25f),
             withAlpha(tone(handle, 0.4f), 180));
      c.fillOutlined(bar(ax.at(0.47f), ax.at(0.62f), hw * 2.8f, hw * 0.4f), hex(0xffd54f), hex(0xb28704), ow);
      Shape dome = ellipse(ax.at(0.84f), hw * 2.6f, ax.len * 0.22f, ax.degrees);
      c.fillOutlined(dome, tip, inkFor(tip), ow);
      c.fill(intersect(dome, ellipse(ax.at(0.8f, -hw * 1.1f), hw * 0.7f, ax.len * 0.12f, ax.degrees)),
             withAlpha(tone(tip, 0.45f), 190));
      return;
    }
    // A make-up brush: handle, metal ferrule, then the bristles out to the tip.
    Shape h = bar(ax.at(0), ax.at(0.56f), hw * 1.5f, hw * 0.7f);
    c.fillOutlined(h, handle, inkFor(handle), ow);
    c.fill(bar(ax.at(0.04f, -hw * 0.3f), ax.at(0.52f, -hw * 0.3f), hw * 0.4f, hw * 0.2f),
           withAlpha(tone(handle, 0.4f), 180));
    c.fillOutlined(bar(ax.at(0.54f), ax.at(0.7f), hw * 2, hw * 0.3f), hex(0xcfd8dc), hex(0x607d8b), ow);
    c.fill(bar(ax.at(0.56f, -hw * 0.5f), ax.at(0.68f, -hw * 0.5f), hw * 0.35f, hw * 0.15f), kWhite);
    Pt mid = ax.at(0.85f);
    Shape bristles = ellipse(mid, hw * 1.25f, ax.len * 0.16f, ax.degrees);
    c.fillOutlined(bristles, tip, inkFor(tip), ow);
    c.fill(intersect(bristles, ellipse(ax.at(0.88f, -hw * 0.4f), hw * 0.45f, ax.len * 0.09f, ax.degrees)),
           withAlpha(tone(tip, 0.4f), 200));
    return;
  }
  Frame f(c);
  Shape h = bar(f(12, 88), f(56, 44), f(14), f(7));
  c.fillOutlined(h, handle, inkFor(handle), f(2.5f));
  c.fill(intersect(h, translate(h, -f(3), -f(3))), withAlpha(tone(handle, 0.4f), 180));
  Shape ferrule = bar(f(52, 48), f(66, 34), f(16), f(2));
  c.fillOutlined(ferrule, hex(0xcfd8dc), hex(0x607d8b), f(2.5f));
  c.fill(bar(f(54, 46), f(64, 36), f(3), f(1)), kWhite);
  Shape bristles = ellipse(f(76, 24), f(17), f(10), -45);
  c.fillOutlined(bristles, tip, inkFor(tip), f(2.5f));
  c.fill(intersect(bristles, ellipse(f(80, 18), f(9), f(5), -45)), withAlpha(tone(tip, 0.4f), 200));
}

void drawPencil(Canvas& c, Opts& o) {
  Rgba body = o.paletteColour("color");
  ToolAxis ax;
  float hw = std::min(c.width(), c.height()) * 0.085f;
  if (toolAxis(c, o, hw, &ax)) {
    // Eraser, metal band, the painted body, the sharpened wood and its lead.
    float ow = std::max(1.5f, hw * 0.18f);
    c.fillOutlined(bar(ax.at(0), ax.at(0.1f), hw * 2, hw * 0.6f), hex(0xff9eb5), hex(0xc2185b), ow);
    c.fillOutlined(bar(ax.at(0.09f), ax.at(0.17f), hw * 2.1f, hw * 0.15f), hex(0xcfd8dc), hex(0x607d8b), ow * 0.8f);
    Shape b = bar(ax.at(0.16f), ax.at(0.74f), hw * 2, hw * 0.12f);
    c.fillOutlined(b, body, inkFor(body), ow);
    c.fill(bar(ax.at(0.17f, -hw * 0.45f), ax.at(0.73f, -hw * 0.45f), hw * 0.5f, 0), withAlpha(tone(body, 0.4f), 200));
    Shape wood = grow(polygon({ax.at(0.73f, -hw), ax.at(0.73f, hw), ax.at(0.99f)}), 1);
    c.fillOutlined(wood, hex(0xffe0b2), hex(0xa1887f), ow);
    c.fill(grow(polygon({ax.at(0.9f, -hw * 0.36f), ax.at(0.9f, hw * 0.36f), ax.at(0.99f)}), 1), body);
    return;
  }
  Frame f(c);
  Shape b = bar(f(20, 80), f(66, 34), f(16), f(2));
  c.fillOutlined(b, body, inkFor(body), f(2.5f));
  c.fill(intersect(b, bar(f(16, 78), f(64, 30), f(5), 0)), withAlpha(tone(body, 0.4f), 200));
  Shape wood = grow(polygon({f(60, 29), f(71, 40), f(88, 12)}), f(1));
  c.fillOutlined(wood, hex(0xffe0b2), hex(0xa1887f), f(2.5f));
  c.fill(grow(polygon({f(81, 17), f(84, 20), f(88, 12)}), f(1.5f)), body);
  Shape band = bar(f(14, 86), f(22, 78), f(17), f(2));
  c.fillOutlined(band, hex(0xcfd8dc), hex(0x607d8b), f(2));
  Shape eraser = bar(f(8, 92), f(15, 85), f(16), f(5));
  c.fillOutlined(eraser, hex(0xff9eb5), hex(0xc2185b), f(2.5f));
}

void drawJar(Canvas& c, Opts& o) {
  Frame f(c);
  Rgba lid = o.paletteColour("color"), cream = o.colour("cream", tone(o.paletteColour("color"), 0.7f));
  bool open = o.flag("open", false);
  Shape body = roundRect(f.ox + f(16), f.oy + f(40), f(68), f(54), f(14));
  c.fillOutlined(body, hex(0xf3f8ff), hex(0x7a8ca8), f(2.5f));
  c.fill(roundRect(f.ox + f(16), f.oy + f(40), f(68), f(12), f(6)), withAlpha(hex(0xcfe3ff), 200));
  Shape label = roundRect(f.ox + f(26), f.oy + f(56), f(48), f(26), f(6));
  c.fillOutlined(label, tone(lid, 0.55f), lid, f(1.5f));
  c.fill(heart(f(50, 69), f(16)), lid);
  gloss(c, f(24, 66), f(3), f(12), 0, 180);
  if (open) {
    Shape swirl =
        unite(ellipse(f(50, 38), f(30), f(9)), unite(ellipse(f(50, 29), f(20), f(8)), ellipse(f(50, 21), f(9), f(6))));
    c.fillOutlined(swirl, cream, tone(cream, -0.35f), f(2));
    c.fill(circle(f(50, 14), f(3)), cream);
  } else {
    Shape cap = roundRect(f.ox + f(12), f.oy + f(20), f(76), f(24), f(8));
    c.fillOutlined(cap, lid, inkFor(lid), f(2.5f));
    c.fill(roundRect(f.ox + f(16), f.oy + f(23), f(68), f(6), f(3)), withAlpha(kWhite, 110));
    for (int i = 0; i < 7; ++i)
      c.fill(roundRect(f.ox + f(20 + i * 10), f.oy + f(32), f(3), f(9), f(1.5f)), tone(lid, -0.2f));
  }
}

void drawLipstick(Canvas& c, Opts& o) {
  Rgba col = o.shade("color", kLipShades);
  Rgba tube = o.colour("tube", hex(0x37474f));
  ToolAxis ax;
  float hw = std::min(c.width(), c.height()) * 0.11f;
  if (toolAxis(c, o, hw, &ax)) {
    // Tube and gold collar; the bullet is the swatch the scene puts at the
    // tip, so the collar stops where a swatch of `tipSize` begins.
    float ow = std::max(1.5f, hw * 0.16f);
    float bullet = o.num("tipSize", 36) * 0.42f * 0.9f;
    float top = std::max(0.6f, 1 - bullet / ax.len);
    c.fillOutlined(bar(ax.at(0), ax.at(top - 0.2f), hw * 2, hw * 0.3f), tube, hex(0x102027), ow);
    c.fill(bar(ax.at(0.05f, -hw * 0.55f), ax.at(top - 0.24f, -hw * 0.55f), hw * 0.35f, hw * 0.15f),
           withAlpha(kWhite, 70));
    c.fillOutlined(bar(ax.at(top - 0.21f), ax.at(top + 0.02f), hw * 1.6f, hw * 0.2f), hex(0xffd54f), hex(0xb28704), ow);
    c.fill(bar(ax.at(top - 0.19f, -hw * 0.4f), ax.at(top, -hw * 0.4f), hw * 0.3f, 0), withAlpha(kWhite, 140));
    return;
  }
  Frame f(c);
  c.fillOutlined(grow(polygon({f(38, 40), f(62, 40), f(62, 22), f(42, 10), f(38, 14)}), f(2)), col, inkFor(col),
                 f(2.5f));
  c.fill(grow(polygon({f(41, 38), f(46, 38), f(46, 16), f(41, 16)}), f(0.5f)), withAlpha(kWhite, 120));
  c.fillOutlined(roundRect(f.ox + f(33), f.oy + f(40), f(34), f(14), f(3)), hex(0xffd54f), hex(0xb28704), f(2.5f));
  c.fillOutlined(roundRect(f.ox + f(30), f.oy + f(54), f(40), f(38), f(6)), tube, hex(0x102027), f(2.5f));
  c.fill(roundRect(f.ox + f(34), f.oy + f(58), f(6), f(30), f(3)), withAlpha(kWhite, 60));
}

// ---------------------------------------------------------------- clothes

// A princess dress cut to the figures' bodies: a bodice as wide as the
// chest with puffed sleeves over the shoulders, a sash at the waist, a
// flared skirt with a scalloped hem over the top of the tail.
void drawDress(Canvas& c, Opts& o) {
  Frame f(c, 100, 120);
  Rgba col = o.paletteColour("color");
  Rgba line = inkFor(col);
  std::vector<Pt> outline;
  bezier(&outline, f(22, 8), f(36, 6), f(50, 15), 6);
  bezier(&outline, f(50, 15), f(64, 6), f(78, 8), 6);
  bezier(&outline, f(82, 8), f(83, 30), f(80, 62), 8);
  bezier(&outline, f(80, 62), f(92, 86), f(97, 112), 8);
  bezier(&outline, f(3, 112), f(8, 86), f(20, 62), 8);
  bezier(&outline, f(20, 62), f(17, 30), f(18, 8), 8);
  Shape dress = polygon(outline);
  for (int i = 0; i < 7; ++i) dress = unite(dress, circle(f(8.f + i * 14.f, 111), f(7)));
  c.fillOutlined(dress, col, line, f(2.2f));
  Shape skirt = intersect(dress, roundRect(0, f.oy + f(64), float(c.width()), f(60), 0));
  dots(c, skirt, withAlpha(kWhite, 170), f(2.6f), f(12));
  c.fill(intersect(skirt, roundRect(0, f.oy + f(104), float(c.width()), f(4), 0)), withAlpha(kWhite, 150));
  c.fill(intersect(dress, roundRect(0, f.oy + f(56), float(c.width()), f(8), 0)), tone(col, -0.25f));
  for (int side = -1; side <= 1; side += 2) {
    Shape sleeve = ellipse(f(50 + side * 34.f, 8), f(11), f(8), side * 20.f);
    c.fillOutlined(sleeve, tone(col, 0.2f), line, f(2));
    c.fill(arc(f(50 + side * 34.f, 10), f(6), 40, 140, f(1)), withAlpha(line, 150));
  }
  gloss(c, f(36, 30), f(6), f(12), -10, 110);
  Rgba bow = o.colour("bow", tone(o.paletteColour("color", 4), 0.1f));
  c.fillOutlined(unite(grow(polygon({f(50, 60), f(38, 53), f(38, 67)}), f(1.5f)),
                       grow(polygon({f(50, 60), f(62, 53), f(62, 67)}), f(1.5f))),
                 bow, inkFor(bow), f(2));
  c.fillOutlined(circle(f(50, 60), f(4)), bow, inkFor(bow), f(1.5f));
}

// A baby's top. With "figure": [w, h] it is the picture worn over the body
// of a little mermaid of that size (the picture its top box); without, the
// top of a little mermaid fitted in the middle of the canvas (a list
// picture). The style (four) goes with the number, as the colour does.
void drawShirt(Canvas& c, Opts& o) {
  Rgba col = o.paletteColour("color");
  int style = int(o.num("style", float(o.index() % 4)));
  float cw = float(c.width()), ch = float(c.height());
  const Json& look = o.look();
  if (look.contains("figure")) {
    const Json& f = look["figure"];
    if (!f.is_array() || f.size() != 2 || !f[0].is_number() || !f[1].is_number() || f[0].get<float>() <= 0 ||
        f[1].get<float>() <= 0) {
      o.reject("\"figure\": expected the little mermaid's [width, height] in pixels");
      return;
    }
    drawLittleTop(c, col, style, f[0].get<float>(), f[1].get<float>(), {0, 0});
    return;
  }
  // The top spans about 0.64 of its figure's width and half as much down.
  float fw = std::min(cw * 0.92f / 0.64f, ch * 0.9f / 0.36f);
  PictureBox box = littleTopBox(fw, fw * 2);
  drawLittleTop(c, col, style, fw, fw * 2, {(cw - box.w) * 0.5f, (ch - box.h) * 0.5f});
}

void drawHair(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height());
  static const Rgba hairColours[] = {hex(0x6d3f22), hex(0xf2c14e), hex(0x3b2a2a),
                                     hex(0xc0512f), hex(0xff8fc7), hex(0x9575cd)};
  Rgba col = o.colour("color", hairColours[o.index() % 6]);
  std::string style = o.str("style", o.index() % 3 == 0 ? "long" : (o.index() % 3 == 1 ? "bun" : "curly"));
  Pt m{w * 0.5f, h * 0.45f};
  float rx = std::min(w * 0.34f, h * 0.3f), ry = rx * 1.15f;
  Shape face = ellipse({m.x, m.y + ry * 0.25f}, rx * 0.82f, ry * 0.85f);
  Shape hair = ellipse({m.x, m.y - ry * 0.1f}, rx * 1.08f, ry * 0.95f);
  if (style == "long")
    hair = unite(
        hair, roundRect(m.x - rx * 1.08f, m.y - ry * 0.1f, rx * 2.16f, std::min(h - m.y - 2, ry * 1.6f), rx * 0.45f));
  else if (style == "bun")
    hair = unite(hair, circle({m.x, m.y - ry * 1.1f}, rx * 0.45f));
  else
    for (int i = 0; i < 9; ++i) {
      float a = (160 + i * 27.5f) * kPi / 180;
      hair =
          unite(hair, circle({m.x + std::cos(a) * rx * 1.02f, m.y - ry * 0.1f + std::sin(a) * ry * 0.92f}, rx * 0.26f));
    }
  Shape fringe = intersect(face, unite(ellipse({m.x - rx * 0.3f, m.y - ry * 0.38f}, rx * 0.7f, ry * 0.34f, 15),
                                       ellipse({m.x + rx * 0.4f, m.y - ry * 0.36f}, rx * 0.55f, ry * 0.3f, -20)));
  Shape piece = unite(subtract(hair, face), fringe);
  c.fillOutlined(piece, col, inkFor(col), rx * 0.04f);
  c.fill(intersect(piece, arc({m.x - rx * 0.2f, m.y - ry * 0.6f}, rx * 0.5f, 200, 290, rx * 0.06f)),
         withAlpha(tone(col, 0.45f), 200));
  if (style == "bun")
    c.fillOutlined(ellipse({m.x, m.y - ry * 0.75f}, rx * 0.28f, rx * 0.1f), hex(0xff6fa8), hex(0xc2185b), rx * 0.02f);
}

// ---------------------------------------------------------------- games

void drawHole(Canvas& c, Opts& o) {
  float w = float(c.width()), h = float(c.height());
  Pt m{w * 0.5f, h * 0.55f};
  float rx = w * 0.44f, ry = std::min(h * 0.36f, rx * 0.45f);
  c.fillOutlined(ellipse(m, rx, ry), hex(0x9c6b45), hex(0x5d3a1f), rx * 0.03f);
  c.fill(ellipse({m.x, m.y - ry * 0.1f}, rx * 0.78f, ry * 0.62f), hex(0x3e2415));
  c.fill(arc({m.x, m.y + ry * 0.6f}, rx * 0.8f, 200, 340, rx * 0.025f), withAlpha(hex(0xd7a77a), 200));
  Rng rng(o.seed());
  for (int i = 0; i < 7; ++i) {
    float x = m.x + (i - 3) * rx * 0.3f + rng.range(-3, 3), y = m.y + ry * (0.75f + 0.15f * (i % 2));
    c.fill(polygon({{x - rx * 0.05f, y + ry * 0.3f}, {x, y - ry * 0.15f}, {x + rx * 0.05f, y + ry * 0.3f}}),
           hex(0x4caf50));
  }
}

void drawMole(Canvas& c, Opts& o) {
  Frame f(c);
  bool hit = o.flag("hit", false);
  Rgba fur = o.colour("color", hex(0xa1785c));
  Shape body = unite(circle(f(50, 46), f(34)), roundRect(f.ox + f(16), f.oy + f(46), f(68), f(50), f(6)));
  c.fillOutlined(body, fur, inkFor(fur), f(2.5f));
  c.fill(ellipse(f(50, 78), f(22), f(18)), tone(fur, 0.4f));
  for (int side = -1; side <= 1; side += 2) {
    Pt e = f(50 + side * 13.f, 38);
    if (hit) {
      c.fill(capsule({e.x - f(4), e.y - f(4)}, {e.x + f(4), e.y + f(4)}, f(1.6f)), kInk);
      c.fill(capsule({e.x + f(4), e.y - f(4)}, {e.x - f(4), e.y + f(4)}, f(1.6f)), kInk);
    } else {
      c.fill(circle(e, f(4.5f)), hex(0x1d1d2b));
      c.fill(circle({e.x - f(1.4f), e.y - f(1.6f)}, f(1.6f)), kWhite);
    }
    c.fillSoft(circle(f(50 + side * 22.f, 52), f(6)), withAlpha(hex(0xff8a9a), 170), f(5));
    c.fill(capsule(f(50 + side * 10.f, 52), f(50 + side * 28.f, 49), f(0.8f)), kInk);
    c.fill(capsule(f(50 + side * 10.f, 54), f(50 + side * 28.f, 57), f(0.8f)), kInk);
  }
  c.fillOutlined(ellipse(f(50, 50), f(7), f(5)), hex(0xff7fa3), hex(0xad1457), f(1.2f));
  c.fillOutlined(roundRect(f.ox + f(45), f.oy + f(56), f(10), f(8), f(2)), kWhite, kInk, f(1));
  c.fill(roundRect(f.ox + f(49.6f), f.oy + f(56), f(0.8f), f(8), 0), kInk);
  if (hit)
    for (int k = 0; k < 3; ++k)
      c.fillOutlined(grow(star(f(26 + k * 24.f, 10 + (k % 2) * 4.f), f(6), f(2.6f), 5), f(0.6f)), hex(0xffee58),
                     hex(0xf57f17), f(1));
}

void drawFruit(Canvas& c, Opts& o) {
  static const char* kinds[] = {"apple", "orange", "banana", "grapes", "strawberry", "watermelon", "pear", "cherry"};
  // Numbers run through the eight fruits and then repeat. An unknown name is drawn as an apple,
  // the last branch below.
  std::string fruit = o.str("fruit", kinds[o.index() % 8]);
  Frame f(c);
  Rgba leaf = hex(0x66bb6a), stem = hex(0x795548);
  auto leafAt = [&](Pt p, float deg) { c.fillOutlined(ellipse(p, f(10), f(5), deg), leaf, hex(0x2e7d32), f(1.8f)); };
  if (fruit == "orange") {
    Shape b = circle(f(50, 54), f(36));
    c.fillOutlined(b, hex(0xffa726), hex(0xc66900), f(2.5f));
    Rng rng(o.seed());
    for (int i = 0; i < 30; ++i) {
      Pt p = f(rng.range(22, 78), rng.range(26, 82));
      // The distance is asked in canvas pixels, since p is already mapped by the frame. The margin
      // of 3 units keeps whole pores inside the peel.
      if (b.d(p.x, p.y) < -f(3)) c.fill(circle(p, f(1)), hex(0xf57c00));
    }
    gloss(c, f(36, 38), f(9), f(5), -35);
    leafAt(f(60, 16), -20);
  } else if (fruit == "banana") {
    // One circle minus another set up and to the left leaves the crescent; the next line trims it
    // to the picture area.
    Shape b = subtract(circle(f(38, 26), f(58)), circle(f(30, 14), f(54)));
    b = intersect(b, roundRect(f.ox + f(8), f.oy, f(92), f(96), 0));
    c.fillOutlined(b, hex(0xffe066), hex(0xc79a00), f(2.5f));
    c.fill(intersect(b, circle(f(96, 30), f(6))), hex(0x6d4c41));
    c.fill(intersect(b, circle(f(10, 80), f(6))), hex(0x6d4c41));
  } else if (fruit == "grapes") {
    c.fill(capsule(f(50, 10), f(52, 24), f(2.5f)), stem);
    leafAt(f(62, 14), -25);
    const float rows[][2] = {{30, 5}, {44, 4}, {58, 3}, {72, 2}, {84, 1}};  // y, grapes in the row
    for (auto& r : rows)
      for (int i = 0; i < int(r[1]); ++i) {
        // Centres a row on x = 50: five grapes stand at 18, 34, 50, 66 and 82. A radius of 8.5
        // against a spacing of 16 lets neighbours overlap slightly.
        Pt p = f(50 + (i - (r[1] - 1) * 0.5f) * 16, r[0]);
        c.fillOutlined(circle(p, f(8.5f)), hex(0x9c4dcc), hex(0x4a148c), f(2));
        c.fill(circle({p.x - f(3), p.y - f(3)}, f(2)), withAlpha(kWhite, 180));
      }
  } else if (fruit == "strawberry") {
    std::vector<Pt> pts;
    // Three curves meeting at their end points: tip to left shoulder, across the top, and back
    // down to the tip.
    bezier(&pts, f(50, 92), f(10, 60), f(20, 30), 10);
    bezier(&pts, f(20, 30), f(50, 18), f(80, 30), 10);
    bezier(&pts, f(80, 30), f(90, 60), f(50, 92), 10);
    Shape b = polygon(pts);
    c.fillOutlined(b, hex(0xf44336), hex(0xb71c1c), f(2.5f));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        Pt p = f(28 + x * 11 + (y % 2) * 5.f, 38 + y * 10.f);
        // Seeds lie on a staggered 5 x 5 grid wider than the fruit; those less than 4 units inside
        // the outline are left out, so the rows narrow with it.
        if (b.d(p.x, p.y) < -f(4)) c.fill(ellipse(p, f(1.3f), f(2)), hex(0xffee58));
      }
    // Five leaves fan from -70 to 70 degrees; the outer ones sit 3 units lower to follow the
    // shoulders.
    for (int k = 0; k < 5; ++k) leafAt(f(50 + (k - 2) * 8.f, 24 + std::fabs(k - 2.f) * 1.5f), (k - 2) * 35.f);
  } else if (fruit == "watermelon") {
    // Half a disc below y = 30. Rind, pale layer and flesh are discs of radius 46, 40 and 36 about
    // one centre, so the bands have an even thickness.
    Shape slice = intersect(circle(f(50, 30), f(46)), roundRect(f.ox, f.oy + f(30), f(100), f(50), 0));
    c.fillOutlined(slice, hex(0x43a047), hex(0x1b5e20), f(2.5f));
    c.fill(intersect(circle(f(50, 30), f(40)), slice), hex(0xf1f8e9));
    Shape flesh = intersect(circle(f(50, 30), f(36)), slice);
    c.fill(flesh, hex(0xff5252));
    for (int i = 0; i < 7; ++i) {
      // Seven seeds on an arc from 25 to 157 degrees, which stays in the lower half and so within
      // the flesh.
      float a = (25 + i * 22) * kPi / 180;
      c.fill(ellipse(f(50 + std::cos(a) * 22, 30 + std::sin(a) * 22), f(2), f(3.2f), i * 22.f - 70), hex(0x212121));
    }
  } else if (fruit == "pear") {
    Shape b = unite(circle(f(50, 64), f(28)), circle(f(50, 36), f(17)));
    // The trapezium fills the notches where the two circles meet and gives the pear its sloping
    // neck.
    b = unite(b, polygon({f(34, 40), f(66, 40), f(76, 60), f(24, 60)}));
    c.fillOutlined(b, hex(0xd4e157), hex(0x827717), f(2.5f));
    gloss(c, f(38, 58), f(6), f(10), 0);
    c.fill(capsule(f(50, 20), f(54, 8), f(2.5f)), stem);
    leafAt(f(63, 12), -20);
  } else if (fruit == "cherry") {
    // Both stalks end at the same point (58, 10), where the leaf covers the joint. The cherries
    // are painted later, over the lower ends.
    c.fill(polyline({f(32, 66), f(44, 30), f(58, 10)}, f(2)), hex(0x558b2f));
    c.fill(polyline({f(70, 70), f(64, 34), f(58, 10)}, f(2)), hex(0x558b2f));
    leafAt(f(68, 12), -15);
    for (Pt p : {f(30, 72), f(70, 74)}) {
      c.fillOutlined(circle(p, f(17)), hex(0xd50000), hex(0x7f0000), f(2.5f));
      c.fill(circle({p.x - f(6), p.y - f(6)}, f(4)), withAlpha(kWhite, 170));
    }
  } else {  // apple
    Shape b = unite(circle(f(38, 56), f(28)), circle(f(62, 56), f(28)));
    // The bite at the top is cut from the two joined discs before painting, so the outline follows
    // the hollow that holds the stem.
    b = subtract(b, circle(f(50, 20), f(9)));
    c.fillOutlined(b, hex(0xef3b36), hex(0x9a1a16), f(2.5f));
    gloss(c, f(34, 44), f(8), f(12), 20, 170);
    c.fill(capsule(f(50, 30), f(54, 12), f(2.5f)), stem);
    leafAt(f(64, 16), -25);
  }
}

void drawBomb(Canvas& c, Opts& o) {
  Frame f(c);
  c.fillOutlined(circle(f(46, 58), f(34)), hex(0x37404a), hex(0x0d1014), f(2.5f));
  // The lighter area is a smaller disc clipped to the ball, leaving a dark edge at the lower
  // right.
  c.fill(intersect(circle(f(46, 58), f(34)), circle(f(36, 46), f(22))), hex(0x4f5b66));
  gloss(c, f(32, 42), f(8), f(5), -40, 200);
  c.fillOutlined(bar(f(62, 30), f(70, 22), f(16), f(3)), hex(0x90a4ae), hex(0x37474f), f(2));
  c.fill(polyline({f(68, 24), f(76, 14), f(84, 16)}, f(2.2f)), hex(0x8d6e63));
  // The glow goes before the spark, so the star stays crisp on top of its own light.
  c.glow(f(86, 14), f(14), withAlpha(hex(0xffd54f), 220));
  c.fillOutlined(grow(star(f(86, 14), f(9), f(4), 6), f(0.6f)), hex(0xfff176), hex(0xff6f00), f(1.2f));
  if (o.flag("face", false)) {
    c.fill(circle(f(38, 60), f(3)), kWhite);
    c.fill(circle(f(54, 60), f(3)), kWhite);
  }
}

// ---------------------------------------------------------------- figures

MermaidBody mermaidOptions(Opts& o, float w, float h) {
  MermaidBody m;
  if (o.str("who", "mother") != "mother") o.reject("\"who\": the mermaid is the mother (the baby is a \"figure\")");
  m.skin = o.colour("skin", kSkin);
  m.top = o.colour("top", hex(0xb388ff));
  m.tail = o.colour("tail", hex(0x26a69a));
  std::string arms = o.str("arms", "both");
  m.leftArm = arms == "both" || arms == "left";
  m.rightArm = arms == "both" || arms == "right";
  const Json& look = o.look();
  if (look.contains("tailBox")) {
    const Json& b = look["tailBox"];
    bool ok = b.is_array() && b.size() == 4;
    for (std::size_t i = 0; ok && i < 4; ++i) ok = b[i].is_number();
    if (!ok || b[2].get<float>() <= 0 || b[3].get<float>() <= 0) {
      o.reject("\"tailBox\": expected [x, y, width, height] in pixels, y down");
    } else {
      m.tailX = b[0].get<float>(), m.tailY = b[1].get<float>(), m.tailW = b[2].get<float>(),
      m.tailH = b[3].get<float>();
    }
  } else {
    m.tailW = w * 0.78f, m.tailH = h * 0.5f, m.tailX = (w - m.tailW) * 0.5f, m.tailY = h - m.tailH;
  }
  return m;
}

void drawMermaidLook(Canvas& c, Opts& o) { drawMermaid(c, mermaidOptions(o, float(c.width()), float(c.height()))); }

// A whole little mermaid in one picture (the play screen's baby, which
// moves as one piece): the body from drawLittleMermaid, its face on top.
// "tail" is the tail's colour, or false where the tail is a picture of its
// own under the body (a baby's "tail" look in the body's littleTailBox);
// "face": false where the face is a picture of its own laid over it.
void drawFigure(Canvas& c, Opts& o) {
  LittleMermaid m;
  m.skin = o.colour("skin", kSkin);
  m.top = o.colour("top", hex(0x81d4fa));
  m.tail = !(o.look().contains("tail") && o.look()["tail"].is_boolean()) || o.flag("tail", true);
  if (m.tail) m.tailColour = o.colour("tail", hex(0x4dd0e1));
  std::string arms = o.str("arms", "both");
  m.leftArm = arms == "both" || arms == "left";
  m.rightArm = arms == "both" || arms == "right";
  drawLittleMermaid(c, m);
  if (!o.flag("face", true)) return;
  Canvas face(c.width(), littleMermaidFaceHeight(c.width(), c.height()));
  Json faceLook = {{"kind", "face"}, {"who", "baby"}, {"cheeks", o.flag("cheeks", true)}};
  if (o.look().contains("skin")) faceLook["skin"] = o.look()["skin"];
  Opts faceOpts(faceLook, 0, o.seed());
  drawFace(face, faceOpts);
  c.drawAffine(face, 1, 0, 0, 1, 0, 0);
}

// An arm drawn apart from its body so that it can wave: the very arm the
// body would have drawn there ("of": the body's look with its "size"; "side"
// left or right), turned about the shoulder by "turn" degrees (clockwise: a
// pose drawn as it is shown, so its outline stays crisp), its shoulder joint
// at "joint" (pixels from the bottom-left corner, where the scene puts the
// arm's anchor), so that the arm turns about the shoulder.
void drawArmLook(Canvas& c, Opts& o) {
  const Json& look = o.look();
  Json body = look.contains("of") ? look["of"] : Json{{"kind", "mermaid"}, {"who", "mother"}, {"size", {200, 560}}};
  bool sized = body.is_object() && body.contains("size") && body["size"].is_array() && body["size"].size() == 2 &&
               body["size"][0].is_number() && body["size"][1].is_number() && body["size"][0].get<float>() > 0 &&
               body["size"][1].get<float>() > 0;
  std::string kind = sized && body.contains("kind") && body["kind"].is_string() ? body["kind"].get<std::string>() : "";
  if (kind != "mermaid" && kind != "figure") {
    o.reject("\"of\": expected the body's look, a \"mermaid\" or \"figure\" with its \"size\"");
    return;
  }
  float bw = body["size"][0].get<float>(), bh = body["size"][1].get<float>();
  int side = o.str("side", "left") == "right" ? 1 : -1;
  Opts bodyOpts(body, 0, o.seed());
  ArmPose arm = kind == "mermaid" ? mermaidArm(mermaidOptions(bodyOpts, bw, bh), bw, bh, side)
                                  : littleMermaidArm(bw, bh, bodyOpts.colour("skin", kSkin), side);
  if (!bodyOpts.error().empty()) {
    o.reject("\"of\": " + bodyOpts.error());
    return;
  }
  arm = turned(arm, o.num("turn", 0));
  Pt joint;
  if (!o.point("joint", float(c.height()), &joint)) joint = {c.width() * 0.5f, arm.radius + arm.line + 1};
  drawArmPose(c, moved(arm, joint.x - arm.joint.x, joint.y - arm.joint.y));
}

// ---------------------------------------------------------------- registry

using DrawFn = void (*)(Canvas&, Opts&);
// The function that draws a kind, with a sample look and picture size for showing it. A plain
// function pointer is enough, because the lambdas in the table capture nothing.
struct Kind {
  DrawFn draw;
  Json sample;
  int w, h;
};

const std::map<std::string, Kind>& kinds() {
  static const std::map<std::string, Kind> k = {
      {"fill", {drawFill, {{"color", {30, 30, 40, 160}}}, 64, 64}},
      {"scenery", {drawScenery, {{"theme", "sea"}}, 340, 512}},
      {"logo", {drawLogo, {{"text", "Happy Kids"}}, 340, 512}},
      {"loading", {drawLoading, Json::object(), 340, 512}},
      {"hand", {drawHand, {{"pose", 2}}, 120, 140}},
      {"button", {drawButton, {{"text", "Play"}}, 220, 96}},
      {"title", {drawTitle, {{"text", "Hello!"}}, 400, 180}},
      {"panel", {drawPanel, {{"text", "Shop"}}, 240, 200}},
      {"text", {drawLabelText, {{"text", "123"}}, 160, 64}},
      {"icon", {drawIcon, {{"icon", "home"}}, 96, 96}},
      {"coin", {drawCoin, Json::object(), 96, 96}},
      {"star", {drawStar, {{"face", true}}, 120, 120}},
      {"heart", {drawHeart, Json::object(), 120, 110}},
      {"balloon", {drawBalloon, Json::object(), 100, 180}},
      {"bubble", {drawBubble, Json::object(), 96, 96}},
      {"cloud", {drawCloud, Json::object(), 200, 110}},
      {"flower", {drawFlower, Json::object(), 96, 96}},
      {"glow", {drawGlow, {{"shape", "sparkle"}, {"color", "#fff59d"}}, 64, 64}},
      {"fish", {drawFish, Json::object(), 150, 100}},
      {"face", {drawFace, {{"who", "mother"}}, 250, 290}},
      {"bust", {drawBust, {{"who", "mother"}}, 280, 150}},
      {"eyes", {drawEyes, {{"state", "open"}}, 160, 62}},
      {"lips", {drawLips, Json::object(), 140, 90}},
      {"makeup", {drawMakeup, {{"part", "mask"}}, 250, 290}},
      {"brush", {drawBrush, Json::object(), 120, 120}},
      {"pencil", {drawPencil, Json::object(), 120, 120}},
      {"jar", {drawJar, Json::object(), 120, 120}},
      {"lipstick", {drawLipstick, Json::object(), 100, 120}},
      {"dress", {drawDress, Json::object(), 150, 180}},
      {"shirt", {drawShirt, Json::object(), 140, 140}},
      {"hair", {drawHair, Json::object(), 200, 240}},
      {"hole", {drawHole, Json::object(), 180, 100}},
      {"mole", {drawMole, Json::object(), 130, 130}},
      {"fruit", {drawFruit, {{"fruit", "strawberry"}}, 110, 110}},
      {"bomb", {drawBomb, Json::object(), 110, 110}},
      {"mermaid", {drawMermaidLook, Json::object(), 160, 320}},
      {"figure", {drawFigure, Json::object(), 170, 300}},
      {"facehair",
       {[](Canvas& c, Opts& o) {
          bool baby = o.str("who", "mother") == "baby";
          FaceLayout l = faceLayout(c.width(), c.height(), baby);
          drawOwnHair(c, l.head, l.headRx, l.headRy, baby, o.colour("color", ownHairShade(baby)),
                      o.str("part", "front"));
        },
        {{"part", "back"}},
        250,
        290}},
      {"tail",
       {[](Canvas& c, Opts& o) {
          if (o.str("who", "mother") == "baby")
            drawLittleTail(c, o.paletteColour("color"));
          else
            drawTail(c, o.paletteColour("color"));
        },
        Json::object(), 140, 200}},
      // clang-format off
      {"hairpiece", {[](Canvas& c, Opts& o) { bool baby = o.str("who", "mother") == "baby", own = o.str("cut", "") == "own"; drawHairPiece(c, o.colour("color", own ? ownHairShade(baby) : hairShade(o.index())), o.str("part", "front"), baby, own ? kOwnCut : o.index()); }, {{"part", "icon"}}, 120, 120}},
      {"tiara", {[](Canvas& c, Opts& o) { drawTiara(c, o.paletteColour("color"), int(o.num("style", float(o.index())))); }, Json::object(), 120, 80}},
      {"earrings", {[](Canvas& c, Opts& o) { drawEarrings(c, o.paletteColour("color"), int(o.num("style", float(o.index())))); }, Json::object(), 120, 60}},
      {"wand", {[](Canvas& c, Opts& o) { drawWand(c, o.paletteColour("color"), int(o.num("style", float(o.index())))); }, Json::object(), 60, 160}},
      {"necklace", {[](Canvas& c, Opts& o) { drawNecklace(c, o.paletteColour("color"), int(o.num("style", float(o.index())))); }, Json::object(), 120, 70}},
      // clang-format on
      {"shell", {[](Canvas& c, Opts& o) { drawShell(c, o.colour("color", hex(0xf8a5c2))); }, Json::object(), 200, 140}},
      {"bead",
       {[](Canvas& c, Opts& o) { drawBead(c, o.paletteColour("color"), o.flag("empty", false)); }, Json::object(), 70,
        70}},
      {"string", {[](Canvas& c, Opts&) { drawString(c); }, Json::object(), 200, 100}},
      {"arm", {drawArmLook, Json::object(), 60, 176}},
      {"basket",
       {[](Canvas& c, Opts& o) { drawBasket(c, o.colour("color", hex(0xd39b5b))); }, Json::object(), 200, 130}},
      {"hammer",
       {[](Canvas& c, Opts& o) { drawHammer(c, o.colour("color", hex(0xe53935))); }, Json::object(), 120, 120}},
      {"mound", {[](Canvas& c, Opts& o) { drawMound(c, o.colour("color", hex(0x9c6b45))); }, Json::object(), 200, 100}},
      {"lockbadge", {[](Canvas& c, Opts& o) { drawLockBadge(c, o.str("way", "coin")); }, {{"way", "video"}}, 64, 64}},
      {"bartrack", {[](Canvas& c, Opts&) { drawBarTrack(c); }, Json::object(), 200, 40}},
      {"barfill",
       {[](Canvas& c, Opts& o) { drawBarFill(c, o.colour("color", hex(0xffca28))); }, Json::object(), 200, 28}},
      {"pricetag",
       {[](Canvas& c, Opts& o) { drawPriceTag(c, o.colour("color", hex(0xff8a80))); }, Json::object(), 200, 90}},
      {"boom", {[](Canvas& c, Opts& o) { drawBoom(c, o.colour("color", hex(0xff5722))); }, Json::object(), 200, 200}},
      // clang-format off
      {"facepaint", {[](Canvas& c, Opts& o) { std::string why, part = o.str("part", "lips"); if (!drawFacePaint(c, part, o.str("who", "mother") == "baby", o.colour("color", makeUpShade(part, o.index())), int(o.num("style", float(o.index() % 4 + 1))), &why)) o.reject(why); }, {{"part", "shadow"}}, 250, 290}},
      {"makeupicon", {[](Canvas& c, Opts& o) { std::string why, part = o.str("part", "lips"); if (!drawMakeUpIcon(c, part, o.str("item", "swatch"), o.colour("color", makeUpShade(part, o.index())), int(o.num("style", float(o.index() % 4 + 1))), &why)) o.reject(why); }, {{"part", "shadow"}}, 80, 80}},
      {"spa", {[](Canvas& c, Opts& o) { std::string why; if (!drawSpa(c, o.look(), o.seed(), &why)) o.reject(why); }, {{"item", "nozzle"}}, 120, 180}},
      // clang-format on
  };
  return k;
}

}  // namespace

bool drawLook(const Json& look, int number, unsigned seed, Canvas& canvas, std::string* reason) {
  if (!look.is_object() || !look.contains("kind") || !look["kind"].is_string()) {
    *reason = "a look needs a \"kind\" (one of the drawing kinds)";
    return false;
  }
  std::string kind = look["kind"].get<std::string>();
  auto it = kinds().find(kind);
  if (it == kinds().end()) {
    *reason = "unknown look kind \"" + kind + "\"";
    return false;
  }
  if (kind == "makeup") {
    static const std::vector<std::string> parts = {"cheeks", "lips",  "eyeshadow", "eyeliner",
                                                   "lashes", "brows", "mask",      "foundation"};
    if (look.contains("part") && !look["part"].is_string()) {
      *reason = "look \"makeup\": \"part\": expected a string";
      return false;
    }
    std::string part = look.value("part", std::string("cheeks"));
    if (std::find(parts.begin(), parts.end(), part) == parts.end()) {
      *reason = "makeup \"part\" \"" + part +
                "\" is not one of cheeks, lips, eyeshadow, eyeliner, lashes, brows, mask, foundation";
      return false;
    }
  }
  Canvas scratch(canvas.width(), canvas.height());
  Opts opts(look, number, seed);
  it->second.draw(scratch, opts);
  if (!opts.error().empty()) {
    *reason = "look \"" + kind + "\": " + opts.error();
    return false;
  }
  canvas = std::move(scratch);
  return true;
}

// Gives one entry per kind in name order. The sample is copied and "kind" added to the copy, so
// the table stays unchanged and each look can go straight to drawLook with the size beside it.
std::vector<LookSample> lookSamples() {
  std::vector<LookSample> out;
  for (const auto& [name, k] : kinds()) {
    Json look = k.sample;
    look["kind"] = name;
    out.push_back({name, look, k.w, k.h});
  }
  return out;
}

}  // namespace gen

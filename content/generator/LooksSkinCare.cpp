#include "LooksSkinCare.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Looks.h"

namespace gen {

using content::Json;

namespace {

const Rgba kInk = hex(0x5a3446);
const Rgba kWhite = hex(0xffffff);

const char* const kItems[] = {"dirt",  "circles", "blackheads", "hair",   "drop",     "trickle",   "foam",   "cream",
                              "sheen", "puff",    "nozzle",     "towel",  "tweezers", "steamer",   "slice",  "wand",
                              "strip", "pad",     "sponge",     "bottle", "clock",    "clockhand", "packet", "sheet",
                              "shelf", "shadow",  "plate",      "dot",    "mask",     "sheetworn"};
constexpr int kItemCount = int(sizeof(kItems) / sizeof(kItems[0]));

// A small deterministic generator, so the same manifest draws the same bytes.
struct Dice {
  // The whole state. Each draw replaces it, so adding, removing or reordering a draw changes every
  // later one in the same picture.
  uint32_t s;
  // Zero is swapped for 7, so seeds 0 and 7 draw the same picture.
  explicit Dice(uint32_t seed) : s(seed ? seed : 7) {}
  float next() {
    s = s * 1103515245u + 12345u;
    // The lowest bits of a sequence like this repeat soonest, so 8 are dropped. The 24 bits kept
    // fit a float exactly, and the division gives 0 up to but not including 1.
    return float((s >> 8) & 0xffffff) / 16777216.f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

struct Look {
  std::string item = "puff";
  std::string fruit = "cucumber";
  bool shut = false, open = false, worn = false;
  // Tells a given colour from an absent one: wand, bottle and dot each fall back to a colour of
  // their own, and color is used only when this is set.
  bool hasColor = false;
  Rgba color = hex(0xf48fb1);
};

// Takes # with six or eight hex digits and writes *out only on success. "#ff800080" gives the
// colour ff8000 with alpha 128; with six digits alpha is 255.
bool readColour(const Json& v, Rgba* out) {
  if (!v.is_string()) return false;
  std::string s = v.get<std::string>();
  // Length and digits are checked first, because std::stoul throws on text without digits and
  // stops quietly at the first character it can't read.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
      s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    return false;
  uint32_t rgb = uint32_t(std::stoul(s.substr(1, 6), nullptr, 16));
  *out = hex(rgb, s.size() == 9 ? uint8_t(std::stoul(s.substr(7, 2), nullptr, 16)) : 255);
  return true;
}

// Fills *look key by key and stops at the first bad one with *reason set, so after false the look
// may be half filled. Unknown keys are ignored.
bool readLook(const Json& j, Look* look, std::string* reason) {
  // An absent key keeps the default already in *out. In the error return the comma operator stores
  // the message first and then yields false; the checks below use the same form.
  auto flag = [&](const char* key, bool* out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) return *reason = std::string("\"") + key + "\": expected true or false", false;
    *out = j[key].get<bool>();
    return true;
  };
  if (j.contains("item")) {
    if (!j["item"].is_string()) return *reason = "\"item\": expected a string", false;
    look->item = j["item"].get<std::string>();
  }
  if (std::find_if(kItems, kItems + kItemCount, [&](const char* n) { return look->item == n; }) == kItems + kItemCount)
    return *reason = "\"item\": \"" + look->item + "\" is not a skin-care item", false;
  if (j.contains("fruit")) {
    if (!j["fruit"].is_string()) return *reason = "\"fruit\": expected a string", false;
    look->fruit = j["fruit"].get<std::string>();
    if (look->fruit != "cucumber" && look->fruit != "lemon" && look->fruit != "orange" && look->fruit != "kiwi")
      return *reason = "\"fruit\": \"" + look->fruit + "\" is not one of cucumber, lemon, orange, kiwi", false;
  }
  if (j.contains("color")) {
    if (!readColour(j["color"], &look->color)) return *reason = "\"color\": expected \"#rrggbb\"", false;
    look->hasColor = true;
  }
  return flag("shut", &look->shut) && flag("open", &look->open) && flag("worn", &look->worn);
}

// A 100 x 100 design box fitted and centred in the canvas.
struct Box {
  float k, ox, oy;
  explicit Box(const Canvas& c, float w = 100, float h = 100) {
    k = std::min(c.width() / w, c.height() / h);
    ox = (c.width() - w * k) * 0.5f;
    oy = (c.height() - h * k) * 0.5f;
  }
  Pt operator()(float x, float y) const { return {ox + x * k, oy + y * k}; }
  float operator()(float v) const { return v * k; }
  Shape rect(float x, float y, float w, float h, float r) const {
    return roundRect(ox + x * k, oy + y * k, w * k, h * k, r * k);
  }
};

Rgba darker(Rgba c) { return tone(c, -0.5f); }

// The bare skin of the mother's face picture: inside the face's outline,
// clear of the fringe. What is painted on the face stays on it.
Shape skinShape(const FaceLayout& l) {
  return subtract(ellipse(l.head, l.headRx * 0.95f, l.headRy * 0.95f), grow(fringeShape(l), l.headRx * 0.03f));
}

// The skin with holes for the eyes and the mouth, as a mask leaves them.
Shape maskShape(const FaceLayout& l) {
  Shape s = skinShape(l);
  for (Pt e : {l.leftEye, l.rightEye}) s = subtract(s, ellipse(e, l.eyeRx * 1.3f, l.eyeRy * 1.25f));
  return subtract(s, ellipse(l.mouth, l.mouthWidth * 0.68f, l.mouthWidth * 0.38f));
}

// A whole-face mark lies on the skin, `margin` pixels clear of its edge and
// of the eyes and mouth, so the face still reads.
bool onSkin(const Shape& skin, Pt p, float margin = 0) { return skin.d(p.x, p.y) < -margin; }

// ------------------------------------------------------------ face marks

void dirt(Canvas& c, Dice& dice) {
  FaceLayout l = faceLayout(c.width(), c.height(), false);
  // Dirt sits on the skin only: smudges are cut at the fringe and the face's
  // outline, specks keep clear of the eyes and the mouth.
  Shape skin = skinShape(l), bare = maskShape(l);
  for (int i = 0; i < 14; ++i) {
    Pt p{l.head.x + dice.range(-0.8f, 0.8f) * l.headRx, l.head.y + dice.range(-0.8f, 0.8f) * l.headRy};
    if (!onSkin(bare, p)) continue;
    float r = l.headRx * dice.range(0.12f, 0.24f);
    c.fillSoft(intersect(ellipse(p, r, r * dice.range(0.5f, 0.9f), dice.range(0, 180)), skin),
               withAlpha(hex(0x8d6e63), 120), r * 0.8f);
  }
  for (int i = 0; i < 140; ++i) {
    Pt p{l.head.x + dice.range(-0.85f, 0.85f) * l.headRx, l.head.y + dice.range(-0.85f, 0.85f) * l.headRy};
    if (!onSkin(bare, p, l.headRx * 0.03f)) continue;
    c.fill(circle(p, l.headRx * dice.range(0.012f, 0.03f)), withAlpha(hex(0x5d4037), uint8_t(dice.range(140, 220))));
  }
}

// The marks under the eyes come as a band: the two eyes' marks centred at
// a quarter and three quarters of its width (a band 4 d wide fits a face
// whose eyes stand d from its centre), on its middle line.
struct UnderEyes {
  Pt left, right;
  float rx, ry;
  explicit UnderEyes(const Canvas& c) {
    // For a band of 200 x 60, d is 50: the marks are centred at x = 50 and 150, y = 30, with rx =
    // 28 and ry = min(29.4, 27) = 27.
    float w = float(c.width()), h = float(c.height()), d = w * 0.25f;
    left = {w * 0.5f - d, h * 0.5f};
    right = {w * 0.5f + d, h * 0.5f};
    rx = d * 0.56f;
    ry = std::min(rx * 1.05f, h * 0.45f);
  }
};

// A soft smudge per eye with two thin lines over it. Before softening the smudge reaches 1.15 *
// 0.56 = 0.64 d to each side, less than the d between its centre and the canvas edge or the
// middle.
void darkCircles(Canvas& c) {
  UnderEyes u(c);
  for (Pt at : {u.left, u.right}) {
    c.fillSoft(ellipse(at, u.rx * 1.15f, u.ry * 0.5f), withAlpha(hex(0x6a4c7a), 170), u.ry * 0.35f);
    c.fill(arc({at.x, at.y - u.ry * 0.65f}, u.rx * 0.95f, 30, 150, u.rx * 0.045f), withAlpha(hex(0x4a2c5a), 200));
    c.fill(arc({at.x, at.y - u.ry * 0.4f}, u.rx * 0.8f, 40, 140, u.rx * 0.035f), withAlpha(hex(0x4a2c5a), 150));
  }
}

void blackheads(Canvas& c, Dice& dice) {
  float w = float(c.width()), h = float(c.height());
  c.fillSoft(ellipse({w * 0.5f, h * 0.5f}, w * 0.46f, h * 0.44f), withAlpha(hex(0xc98f78), 90), h * 0.2f);
  for (int i = 0; i < 26; ++i) {
    Pt p{w * 0.5f + dice.range(-0.4f, 0.4f) * w, h * 0.5f + dice.range(-0.34f, 0.34f) * h};
    c.fill(circle(p, std::min(w, h) * dice.range(0.03f, 0.06f)), withAlpha(hex(0x2b1d1a), 230));
  }
}

void strayHair(Canvas& c) {
  float w = float(c.width()), h = float(c.height());
  c.fill(polyline({{w * 0.5f, h * 0.95f}, {w * 0.3f, h * 0.7f}, {w * 0.68f, h * 0.42f}, {w * 0.36f, h * 0.12f}},
                  w * 0.09f),
         hex(0x3e2723));
}

Shape dropShape(float w, float h) {
  float r = std::min(w * 0.46f, h * 0.34f);
  Pt bulb{w * 0.5f, h - r - h * 0.04f};
  return unite(circle(bulb, r), polygon({{w * 0.5f, h * 0.04f},
                                         {bulb.x + r * 0.94f, bulb.y - r * 0.34f},
                                         {bulb.x - r * 0.94f, bulb.y - r * 0.34f}}));
}

void waterDrop(Canvas& c) {
  float w = float(c.width()), h = float(c.height());
  Shape d = dropShape(w, h);
  c.fillOutlined(d, hex(0x81d4fa, 210), hex(0x0288d1), std::max(1.5f, w * 0.05f));
  c.fillSoft(ellipse({w * 0.38f, h * 0.62f}, w * 0.1f, h * 0.12f, -20), withAlpha(kWhite, 230), w * 0.08f);
}

// ------------------------------------------------------------ paints

void foam(Canvas& c, Dice& dice) {
  FaceLayout l = faceLayout(c.width(), c.height(), false);
  Shape bare = maskShape(l);
  // A thin lather over all the skin, and bubbles on it that never reach the
  // fringe, the eyes or the mouth.
  c.fillSoft(bare, hex(0xffffff, 120), l.headRx * 0.08f);
  for (int i = 0; i < 260; ++i) {
    Pt p{l.head.x + dice.range(-0.9f, 0.9f) * l.headRx, l.head.y + dice.range(-0.9f, 0.9f) * l.headRy};
    float r = l.headRx * dice.range(0.05f, 0.12f);
    if (!onSkin(bare, p, r * 1.2f)) continue;
    c.fillOutlined(circle(p, r), hex(0xffffff, 235), hex(0xb3e5fc), std::max(1.f, r * 0.12f));
    c.fill(circle({p.x - r * 0.35f, p.y - r * 0.35f}, r * 0.22f), hex(0xe1f5fe));
  }
}

void cream(Canvas& c) {
  UnderEyes u(c);
  for (Pt at : {u.left, u.right}) {
    c.fillSoft(ellipse(at, u.rx * 1.3f, u.ry * 0.62f), hex(0xfff8dc, 240), u.ry * 0.3f);
    for (int i = -1; i <= 1; ++i)
      c.fill(circle({at.x + i * u.rx * 0.55f, at.y - std::abs(i) * u.ry * 0.1f}, u.rx * 0.16f), hex(0xffffff, 250));
  }
}

void sheen(Canvas& c, Dice& dice) {
  FaceLayout l = faceLayout(c.width(), c.height(), false);
  Shape bare = maskShape(l);
  c.fillSoft(skinShape(l), hex(0xffc1d9, 120), l.headRx * 0.25f);
  for (int i = 0; i < 40; ++i) {
    Pt p{l.head.x + dice.range(-0.8f, 0.8f) * l.headRx, l.head.y + dice.range(-0.8f, 0.8f) * l.headRy};
    float r = l.headRx * dice.range(0.025f, 0.05f);
    if (!onSkin(bare, p, r)) continue;
    c.fill(grow(star(p, r, r * 0.35f, 4, 0), r * 0.1f), hex(0xffffff, 230));
  }
}

// A face mask of one colour on the skin, soft at every edge, with a few
// darker flecks of its clay.
void faceMask(Canvas& c, Rgba tint, Dice& dice) {
  FaceLayout l = faceLayout(c.width(), c.height(), false);
  Shape bare = maskShape(l);
  c.fillSoft(bare, withAlpha(tint, 235), l.headRx * 0.08f);
  for (int i = 0; i < 40; ++i) {
    Pt p{l.head.x + dice.range(-0.8f, 0.8f) * l.headRx, l.head.y + dice.range(-0.8f, 0.8f) * l.headRy};
    if (onSkin(bare, p, l.headRx * 0.08f)) c.fill(circle(p, l.headRx * 0.025f), withAlpha(tone(tint, -0.2f), 150));
  }
}

// The sheet mask as it lies on the face: a wet white sheet over the skin,
// holes for the eyes and the mouth, a wet sheen across the cheeks and a
// crease over each eye.
void sheetWorn(Canvas& c) {
  FaceLayout l = faceLayout(c.width(), c.height(), false);
  Shape sheet = maskShape(l);
  c.fillOutlined(sheet, hex(0xffffff, 215), hex(0xcfd8dc, 230), l.headRx * 0.015f);
  c.fillSoft(intersect(sheet, ellipse({l.head.x, l.leftEye.y + l.eyeRy * 2.2f}, l.headRx * 0.7f, l.headRy * 0.25f)),
             hex(0xe3f2fd, 160), l.headRx * 0.1f);
  for (Pt e : {l.leftEye, l.rightEye})
    c.fill(intersect(sheet, arc({e.x, e.y}, l.eyeRx * 1.55f, 200, 340, l.headRx * 0.012f)), hex(0xb0bec5, 200));
}

// ------------------------------------------------------------ tools

void puff(Canvas& c) {
  Box b(c, 110, 90);
  c.fillOutlined(ellipse(b(55, 58), b(48), b(28)), hex(0xf8bbd0), hex(0xc2185b), b(2.5f));
  c.fill(b.rect(30, 60, 50, 10, 5), withAlpha(hex(0xad1457), 160));
  for (int i = 0; i < 9; ++i) {
    // The bubbles hang in a shallow V: y is 24 at both ends (i = 0 and 8) and 36 in the middle (i
    // = 4), which is lower because y runs down.
    Pt p = b(20 + i * 9, 36 - std::abs(i - 4) * 3.f);
    c.fillOutlined(circle(p, b(9)), kWhite, hex(0x90caf9), b(1.5f));
  }
}

void nozzle(Canvas& c) {
  // The spray leaves at (30, 80) of the 120 x 180 picture.
  Box b(c, 120, 180);
  c.fillOutlined(b.rect(45, 92, 64, 84, 14), hex(0x4fc3f7), hex(0x0277bd), b(3));
  c.fill(b.rect(52, 120, 50, 30, 6), withAlpha(kWhite, 200));
  c.fill(circle(b(77, 135), b(8)), hex(0x29b6f6));
  c.fillOutlined(b.rect(58, 76, 38, 20, 4), hex(0xeceff1), hex(0x607d8b), b(2.5f));
  c.fillOutlined(b.rect(32, 60, 66, 24, 8), hex(0xff7043), hex(0xbf360c), b(2.5f));
  c.fillOutlined(b.rect(76, 84, 12, 30, 5), hex(0xff7043), hex(0xbf360c), b(2));
  c.fillOutlined(circle(b(32, 72), b(8)), hex(0xffccbc), hex(0xbf360c), b(2));
  for (int i = 0; i < 4; ++i) c.fill(circle(b(16 - i * 3, 60 - i * 8 + i * 4), b(3)), hex(0x81d4fa, 220));
}

void towel(Canvas& c) {
  Box b(c, 140, 100);
  c.fillOutlined(b.rect(6, 10, 128, 84, 10), hex(0x80deea), hex(0x00838f), b(3));
  for (int i = 0; i < 3; ++i) c.fill(b.rect(6, 58 + i * 10, 128, 4, 0), hex(0xffffff, 200));
  c.fill(b.rect(6, 10, 128, 10, 8), hex(0x4dd0e1));
  for (int i = 0; i < 12; ++i) c.fill(circle(b(14 + i * 10.5f, 92), b(3)), hex(0x00acc1));
}

void tweezers(Canvas& c, bool shut) {
  // Tips at the upper left, near (10, 10) of 120 x 120.
  Box b(c, 120, 120);
  Pt hinge = b(108, 108);
  // Both arms start from the shared hinge. Shut, the tips meet at (14, 12); open, they part to (6,
  // 26) and (26, 6), and the yellow spot below goes to their midpoint (16, 16).
  Pt tipA = shut ? b(14, 12) : b(6, 26), tipB = shut ? b(14, 12) : b(26, 6);
  c.fillOutlined(polyline({hinge, b(60, 70), tipA}, b(5)), hex(0xb0bec5), hex(0x455a64), b(2));
  c.fillOutlined(polyline({hinge, b(70, 60), tipB}, b(5)), hex(0xcfd8dc), hex(0x455a64), b(2));
  c.fillOutlined(circle(hinge, b(9)), hex(0xec407a), hex(0x880e4f), b(2));
  c.fill(circle(shut ? b(14, 12) : b(16, 16), b(4)), hex(0xffeb3b, 220));
}

void steamer(Canvas& c) {
  Box b(c, 130, 150);
  c.fillOutlined(b.rect(14, 84, 102, 60, 14), hex(0xb39ddb), hex(0x4527a0), b(3));
  c.fill(b.rect(28, 100, 74, 16, 6), hex(0xede7f6));
  c.fill(circle(b(46, 128), b(6)), hex(0xff5252));
  c.fill(circle(b(84, 128), b(6)), hex(0x69f0ae));
  c.fillOutlined(polygon({b(44, 86), b(86, 86), b(76, 40), b(54, 40)}), hex(0xd1c4e9), hex(0x4527a0), b(3));
  c.fillOutlined(b.rect(46, 22, 38, 20, 8), hex(0xede7f6), hex(0x4527a0), b(3));
  for (int i = 0; i < 3; ++i) c.fillSoft(circle(b(50 + i * 15, 12), b(8)), hex(0xffffff, 200), b(6));
}

void slice(Canvas& c, const std::string& fruit, Dice& dice) {
  Box b(c);
  Pt at = b(50, 50);
  struct Colours {
    uint32_t rind, flesh, seed, ink;
  };
  Colours k = fruit == "lemon"    ? Colours{0xfdd835, 0xfff59d, 0xfffde7, 0xc6a700}
              : fruit == "orange" ? Colours{0xff9800, 0xffcc80, 0xfff3e0, 0xc66900}
              : fruit == "kiwi"   ? Colours{0x8d6e63, 0x9ccc65, 0x212121, 0x5d4037}
                                  : Colours{0x2e7d32, 0xc5e1a5, 0xf1f8e9, 0x1b5e20};
  c.fillOutlined(circle(at, b(46)), hex(k.rind), hex(k.ink), b(2.5f));
  c.fill(circle(at, b(40)), hex(k.flesh));
  if (fruit == "lemon" || fruit == "orange") {
    for (int i = 0; i < 8; ++i) {
      float a0 = i * 45.f + 4, a1 = a0 + 37;
      float r0 = 0.0174533f * a0, r1 = 0.0174533f * a1;
      c.fill(grow(polygon({b(50, 50),
                           {at.x + std::cos(r0) * b(34), at.y + std::sin(r0) * b(34)},
                           {at.x + std::cos(r1) * b(34), at.y + std::sin(r1) * b(34)}}),
                  -b(1)),
             tone(hex(k.flesh), -0.12f));
    }
    c.fill(circle(at, b(5)), hex(k.seed));
  } else {
    c.fill(circle(at, b(fruit == "kiwi" ? 12 : 16)), hex(fruit == "kiwi" ? 0xf1f8e9 : 0xdcedc8));
    for (int i = 0; i < 14; ++i) {
      float a = i * 25.7f * 0.0174533f + dice.range(-0.1f, 0.1f);
      Pt p{at.x + std::cos(a) * b(22), at.y + std::sin(a) * b(22)};
      c.fill(ellipse(p, b(3.5f), b(1.8f), i * 25.7f), hex(k.seed));
    }
  }
  c.fillSoft(ellipse(b(36, 32), b(12), b(6), -35), withAlpha(kWhite, 150), b(5));
}

void wand(Canvas& c, Rgba paint) {
  // The tip is at the upper left, near (10, 10) of 120 x 120.
  Box b(c, 120, 120);
  c.fillOutlined(capsule(b(108, 108), b(50, 50), b(8)), hex(0xffffff), hex(0x78909c), b(2.5f));
  c.fill(capsule(b(100, 100), b(60, 60), b(3)), withAlpha(paint, 200));
  c.fillOutlined(capsule(b(52, 52), b(36, 36), b(10)), hex(0xcfd8dc), hex(0x546e7a), b(2.5f));
  c.fillOutlined(ellipse(b(22, 22), b(20), b(12), 45), paint, darker(paint), b(2.5f));
  c.fill(ellipse(b(14, 14), b(8), b(5), 45), tone(paint, 0.4f));
}

void strip(Canvas& c, bool worn) {
  float w = float(c.width()), h = float(c.height());
  Shape s = unite(roundRect(w * 0.05f, h * 0.1f, w * 0.9f, h * 0.8f, h * 0.35f),
                  roundRect(w * 0.3f, h * 0.02f, w * 0.4f, h * 0.96f, h * 0.2f));
  c.fillOutlined(s, worn ? hex(0xffffff, 235) : hex(0xffe0b2), worn ? hex(0xbdbdbd) : hex(0xef6c00),
                 std::max(1.5f, h * 0.05f));
  for (int i = 0; i < 7; ++i)
    c.fill(circle({w * (0.18f + i * 0.107f), h * 0.5f}, h * 0.06f), worn ? hex(0xe0e0e0) : hex(0xffb74d));
  if (!worn) c.fill(circle({w * 0.1f, h * 0.2f}, h * 0.09f), hex(0xff7043));
}

void pad(Canvas& c) {
  Box b(c, 110, 110);
  c.fillOutlined(circle(b(55, 55), b(48)), hex(0xfafafa), hex(0x9e9e9e), b(2.5f));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      // A 5 x 5 grid from 23 to 87 around the centre (55, 55), kept only within 42 units. A corner
      // is 32 off on both axes, 45.3 in all, and drops out; an offset of (32, 16) is 35.8 and
      // stays. That leaves 21 dots.
      Pt p = b(23 + x * 16, 23 + y * 16);
      if ((p.x - b(55, 55).x) * (p.x - b(55, 55).x) + (p.y - b(55, 55).y) * (p.y - b(55, 55).y) < b(42) * b(42))
        c.fill(circle(p, b(2.5f)), hex(0xe0e0e0));
    }
  c.fillSoft(circle(b(55, 55), b(22)), hex(0xffc1d9, 160), b(14));
}

void sponge(Canvas& c, Dice& dice) {
  Box b(c, 130, 100);
  c.fillOutlined(b.rect(8, 14, 114, 76, 22), hex(0xffee58), hex(0xf9a825), b(3));
  for (int i = 0; i < 16; ++i) {
    Pt p = b(dice.range(22, 108), dice.range(28, 78));
    c.fill(ellipse(p, b(dice.range(3, 6)), b(dice.range(2.5f, 5)), dice.range(0, 180)), hex(0xfbc02d));
  }
  // Comes after the holes, because they can start at y = 28 and this band reaches down to 34.
  c.fill(b.rect(8, 14, 114, 20, 16), hex(0x80cbc4));
}

void bottle(Canvas& c, Rgba tint) {
  Box b(c, 80, 130);
  c.fillOutlined(b.rect(12, 46, 56, 80, 14), tint, darker(tint), b(2.5f));
  c.fill(b.rect(20, 66, 40, 34, 6), withAlpha(kWhite, 220));
  for (int i = 0; i < 3; ++i) c.fillOutlined(circle(b(30 + i * 10, 82), b(5)), kWhite, hex(0x90caf9), b(1));
  c.fillOutlined(b.rect(30, 26, 20, 22, 4), hex(0xeceff1), hex(0x607d8b), b(2));
  c.fillOutlined(b.rect(18, 14, 44, 14, 6), hex(0xeceff1), hex(0x607d8b), b(2));
  c.fillOutlined(b.rect(8, 16, 14, 8, 3), hex(0xeceff1), hex(0x607d8b), b(2));
}

void clock(Canvas& c) {
  Box b(c);
  // side is just -1 and 1, which mirrors the bells about x = 50. They come before the body so that
  // its disc covers their inner edges: the centres are 48.4 apart and the radii add up to 54.
  for (int side = -1; side <= 1; side += 2)
    c.fillOutlined(circle(b(50 + side * 30, 16), b(12)), hex(0xffca28), hex(0xc17900), b(2.5f));
  c.fillOutlined(circle(b(50, 54), b(42)), hex(0xff7043), hex(0xbf360c), b(3));
  c.fill(circle(b(50, 54), b(34)), hex(0xfffde7));
  for (int i = 0; i < 12; ++i) {
    float a = i * 30 * 0.0174533f;
    Pt p{b(50, 54).x + std::cos(a) * b(28), b(50, 54).y + std::sin(a) * b(28)};
    c.fill(circle(p, b(i % 3 == 0 ? 3.2f : 1.8f)), kInk);
  }
  c.fill(circle(b(50, 54), b(4)), kInk);
}

void clockHand(Canvas& c) {
  float w = float(c.width()), h = float(c.height());
  c.fill(capsule({w * 0.5f, h * 0.1f}, {w * 0.5f, h * 0.86f}, w * 0.22f), hex(0xe53935));
  c.fill(circle({w * 0.5f, h * 0.88f}, w * 0.4f), kInk);
}

void packet(Canvas& c, bool open) {
  Box b(c, 120, 120);
  Shape body = b.rect(14, open ? 34 : 14, 92, open ? 80 : 100, 10);
  c.fillOutlined(body, hex(0xb2ebf2), hex(0x00838f), b(3));
  if (open) {
    c.fillOutlined(polygon({b(14, 36), b(30, 26), b(46, 38), b(62, 24), b(78, 38), b(94, 26), b(106, 36)}),
                   hex(0xe0f7fa), hex(0x00838f), b(2));
    c.fillOutlined(b.rect(32, 10, 56, 40, 12), kWhite, hex(0x90a4ae), b(2));
  } else {
    c.fill(b.rect(14, 14, 92, 14, 6), hex(0x4dd0e1));
    for (int i = 0; i < 9; ++i) c.fill(circle(b(20 + i * 10, 21), b(2.5f)), hex(0x00838f));
  }
  // A smiling face on the label.
  c.fillOutlined(circle(b(60, 80), b(20)), hex(0xffd8bf), hex(0x9a5a48), b(2));
  for (int side = -1; side <= 1; side += 2) c.fill(circle(b(60 + side * 7, 76), b(2.5f)), kInk);
  c.fill(arc(b(60, 82), b(8), 20, 160, b(1.5f)), kInk);
}

void sheet(Canvas& c) {
  Box b(c, 110, 120);
  Shape s = ellipse(b(55, 60), b(46), b(54));
  // The holes are cut from the shape before it is filled, so the canvas stays unpainted there and
  // a face beneath can show.
  for (int side = -1; side <= 1; side += 2) s = subtract(s, ellipse(b(55 + side * 18, 50), b(10), b(7)));
  s = subtract(s, ellipse(b(55, 88), b(14), b(7)));
  c.fillOutlined(s, hex(0xffffff, 240), hex(0x90a4ae), b(2));
}

void shelf(Canvas& c) {
  float w = float(c.width()), h = float(c.height());
  c.fillGradient(roundRect(0, h * 0.12f, w, h * 0.88f, h * 0.08f), hex(0xfce4ec), hex(0xf8bbd0));
  c.fill(roundRect(0, h * 0.12f, w, h * 0.1f, h * 0.05f), hex(0xffffff, 220));
  for (int i = 1; i < 10; ++i)
    c.fill(roundRect(w * i / 10.f, h * 0.24f, std::max(1.f, w * 0.003f), h * 0.7f, 0), hex(0xf48fb1, 120));
  c.fill(roundRect(0, h * 0.9f, w, h * 0.1f, 0), hex(0xec407a, 180));
}

void shadow(Canvas& c) {
  float w = float(c.width()), h = float(c.height());
  c.fillSoft(ellipse({w * 0.5f, h * 0.5f}, w * 0.48f, h * 0.42f), hex(0x000000, 70), h * 0.35f);
}

void plate(Canvas& c) {
  float w = float(c.width()), h = float(c.height());
  c.fillOutlined(roundRect(w * 0.01f, h * 0.1f, w * 0.98f, h * 0.8f, h * 0.4f), hex(0xffffff, 230), hex(0xb0bec5),
                 h * 0.03f);
  c.fill(roundRect(w * 0.05f, h * 0.25f, w * 0.9f, h * 0.5f, h * 0.25f), hex(0xeceff1));
}

void dot(Canvas& c, Rgba fill) {
  float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  // Radius and outline add up to 0.46 of the shorter side, so the ring stays inside the canvas.
  c.fillOutlined(circle({w * 0.5f, h * 0.5f}, s * 0.38f), fill, hex(0x8e5572), s * 0.08f);
}

}  // namespace

// The array is static and has no null at its end, so callers must stop at *count.
const char* const* spaItems(int* count) {
  *count = kItemCount;
  return kItems;
}

bool drawSpa(Canvas& c, const Json& j, unsigned seed, std::string* reason) {
  Look look;
  if (!readLook(j, &look, reason)) return false;
  Dice dice(seed);
  const std::string& it = look.item;
  // clang-format off
  if (it == "dirt") dirt(c, dice);
  else if (it == "circles") darkCircles(c);
  else if (it == "blackheads") blackheads(c, dice);
  else if (it == "hair") strayHair(c);
  else if (it == "drop" || it == "trickle") waterDrop(c);
  else if (it == "foam") foam(c, dice);
  else if (it == "cream") cream(c);
  else if (it == "sheen") sheen(c, dice);
  else if (it == "puff") puff(c);
  else if (it == "nozzle") nozzle(c);
  else if (it == "towel") towel(c);
  else if (it == "tweezers") tweezers(c, look.shut);
  else if (it == "steamer") steamer(c);
  else if (it == "slice") slice(c, look.fruit, dice);
  else if (it == "wand") wand(c, look.hasColor ? look.color : hex(0xfff3c4));
  else if (it == "strip") strip(c, look.worn);
  else if (it == "pad") pad(c);
  else if (it == "sponge") sponge(c, dice);
  else if (it == "bottle") bottle(c, look.hasColor ? look.color : hex(0x4fc3f7));
  else if (it == "clock") clock(c);
  else if (it == "clockhand") clockHand(c);
  else if (it == "packet") packet(c, look.open);
  else if (it == "sheet") sheet(c);
  else if (it == "shelf") shelf(c);
  else if (it == "shadow") shadow(c);
  else if (it == "plate") plate(c);
  else if (it == "dot") dot(c, look.hasColor ? look.color : kWhite);
  else if (it == "mask") faceMask(c, look.hasColor ? look.color : hex(0xa5d6a7), dice);
  else if (it == "sheetworn") sheetWorn(c);
  // clang-format on
  return true;
}

}  // namespace gen

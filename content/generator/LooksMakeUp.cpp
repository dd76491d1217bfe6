#include "LooksMakeUp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Looks.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgba kWhite = hex(0xffffff);

const Rgba kBrowShades[] = {hex(0x4e342e), hex(0x8d6e63), hex(0x212121), hex(0xc49a6c), hex(0x6d4c41), hex(0x3e2723),
                            hex(0xa1887f), hex(0x5d4037), hex(0x795548), hex(0x424242), hex(0xbcaaa4), hex(0x8b5a2b)};
const Rgba kLinerShades[] = {hex(0x1d1d2b), hex(0x5d4037), hex(0x1a237e), hex(0x6a1b9a), hex(0x00897b), hex(0x2e7d32),
                             hex(0x1e88e5), hex(0xad1457), hex(0xc9a227), hex(0x78909c), hex(0xe91e63), hex(0x00bcd4)};
const Rgba kShadowShades[] = {hex(0x9c4dcc), hex(0x1e88e5), hex(0xf9a825), hex(0x43a047), hex(0xec407a), hex(0xff7043),
                              hex(0x5e35b1), hex(0x00acc1), hex(0xd81b60), hex(0x8d6e63), hex(0xff8f00), hex(0x90a4ae)};
const Rgba kLashShades[] = {hex(0x1d1d2b), hex(0x3e2723), hex(0x303f9f), hex(0x6a1b9a), hex(0x004d40), hex(0x880e4f),
                            hex(0x263238), hex(0x4a148c), hex(0x0d47a1), hex(0x1b5e20), hex(0xb71c1c), hex(0x37474f)};
// Blushes and lipsticks: twelve each, no two alike even laid thin on the
// skin (every pair at least 70 apart in summed red, green and blue). The
// blush a game starts with (number 5) is a clear pink.
const Rgba kBlushShades[] = {hex(0xffc1a8), hex(0xffab40), hex(0xb388ff), hex(0xd81b60), hex(0xff6f91), hex(0xf06fd8),
                             hex(0xff5252), hex(0xffe0f0), hex(0xd9577a), hex(0xce93d8), hex(0xff8a65), hex(0xa0522d)};
// Number 1, the lipstick a game starts with, is a clear rose, unlike bare lips.
const Rgba kLipShades[] = {hex(0xff4f81), hex(0xd50000), hex(0xff80ab), hex(0x880e4f), hex(0xff6f00), hex(0xba68c8),
                           hex(0xa1665e), hex(0xf50057), hex(0xffb3c6), hex(0x6a1b9a), hex(0xe53935), hex(0xc2185b)};

// A name added here also needs a place in partError's text, makeUpShade, drawFacePaint, swatch and
// tip. Without one, swatch would fall through to lips, and drawFacePaint would draw nothing yet
// return true.
const char* const kParts[] = {"brows", "liner", "shadow", "lashes", "blush", "lips"};

bool knownPart(const std::string& part) {
  return std::find(std::begin(kParts), std::end(kParts), part) != std::end(kParts);
}

std::string partError(const std::string& part) {
  return "\"part\" \"" + part + "\" is not one of brows, liner, shadow, lashes, blush, lips";
}

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

// A small repeatable generator: the multiplication and addition rely on unsigned 32-bit
// wrap-around, and the same seed gives the same sequence on every platform.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed) {}
  float next() {
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, and dividing by 2^24 = 16777216 keeps the result at 0
    // or more and below 1. The low bits of such a generator repeat quickly, so they are dropped.
    return float(s >> 8) / 16777216.f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

// Samples a quadratic Bezier curve into steps + 1 points, both ends included. The curve is pulled
// towards ctrl without reaching it: its middle is a quarter of a, half of ctrl and a quarter of b.
// steps must be at least 1.
std::vector<Pt> quad(Pt a, Pt ctrl, Pt b, int steps) {
  std::vector<Pt> out;
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / steps, u = 1 - t;
    out.push_back({u * u * a.x + 2 * u * t * ctrl.x + t * t * b.x, u * u * a.y + 2 * u * t * ctrl.y + t * t * b.y});
  }
  return out;
}

// A band along the points whose half width at point i is half[i].
Shape ribbon(const std::vector<Pt>& pts, const std::vector<float>& half) {
  std::vector<Pt> left, right;
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    // The direction at a point is taken from its previous to its next neighbour, which smooths the
    // bends; the two end points use themselves in place of the missing neighbour. half needs at
    // least as many entries as pts.
    Pt a = pts[i == 0 ? 0 : i - 1], b = pts[std::min(i + 1, n - 1)];
    // The lower limit on the length keeps coinciding points from dividing by zero.
    float dx = b.x - a.x, dy = b.y - a.y, len = std::max(1e-4f, std::sqrt(dx * dx + dy * dy));
    // Half widths below 0.35 pixels are raised to that, so the thin end of a tapered stroke does
    // not vanish.
    float nx = -dy / len, ny = dx / len, h = std::max(0.35f, half[i]);
    left.push_back({pts[i].x + nx * h, pts[i].y + ny * h});
    right.push_back({pts[i].x - nx * h, pts[i].y - ny * h});
  }
  // One side forwards and the other backwards makes a closed outline; appending both in the same
  // direction would cross it over itself.
  left.insert(left.end(), right.rbegin(), right.rend());
  return polygon(left);
}

// Half widths running linearly from w0 to w1 over n points.
std::vector<float> taper(size_t n, float w0, float w1) {
  std::vector<float> h;
  // With n = 3 the widths are w0, their mean and w1. The max covers n = 1, which gives just w0
  // instead of dividing by zero.
  for (size_t i = 0; i < n; ++i) h.push_back(w0 + (w1 - w0) * float(i) / float(std::max<size_t>(1, n - 1)));
  return h;
}

// One eye of a face: its centre and radii, and which way is outwards
// (-1: the outer corner is on the left of the picture).
struct Eye {
  Pt e;
  float rx, ry, out;
  // On the upper rim, scaled by f from the centre: u = 0 inner corner, 1 outer.
  Pt rim(float u, float f = 1) const {
    // For the right eye (out = 1), u = 0 gives e.x - rx, the side towards the nose, u = 0.5 the
    // top at e.y - ry, and u = 1 gives e.x + rx. With out = -1 the x values swap sides, so u still
    // runs from inner to outer.
    return {e.x - out * std::cos(kPi * u) * rx * f, e.y - std::sin(kPi * u) * ry * f};
  }
  Pt lowRim(float u, float f = 1) const {
    return {e.x - out * std::cos(kPi * u) * rx * f, e.y + std::sin(kPi * u) * ry * f};
  }
  // A point in eye radii: positive x is outwards and positive y is down, so (1, 0) is the outer
  // corner and (0, -1) the top of the rim.
  Pt at(float x, float y) const { return {e.x + out * x * rx, e.y + y * ry}; }
};

std::vector<Eye> eyesOf(const FaceLayout& l) {
  return {{l.leftEye, l.eyeRx, l.eyeRy, -1}, {l.rightEye, l.eyeRx, l.eyeRy, 1}};
}

// ------------------------------------------------------------ brows

struct BrowStyle {
  float ctrlX, ctrlY;  // the bend of the centre line, in eye radii
  float head, tail;    // half widths at the inner end and the tail, in eye radii
};
// Soft arch, straight and bold, high peak, thin and round: each unlike the
// ones next to it, and the two a new player has (1 and 3) far apart.
const BrowStyle kBrows[] = {{0.45f, -1.8f, 0.17f, 0.04f},
                            {0.3f, -1.3f, 0.27f, 0.15f},
                            {1.05f, -2.45f, 0.21f, 0.045f},
                            {0.2f, -1.75f, 0.085f, 0.03f}};

void brow(Canvas& c, const Eye& eye, int style, Rgba col) {
  // Styles count from 1. The remainder relies on the entry points having refused anything outside
  // 1 to 4, since style 0 would give index -1.
  const BrowStyle& s = kBrows[(style - 1) % 4];
  // The bend pulls the line only half way: in style 1 the middle lies at 0.25 * -1.32 + 0.5 * -1.8
  // + 0.25 * -1.15 = -1.52 eye radii, not at -1.8.
  std::vector<Pt> line = quad(eye.at(-1.0f, -1.32f), eye.at(s.ctrlX, s.ctrlY), eye.at(1.38f, -1.15f), 18);
  std::vector<float> half = taper(line.size(), s.head * eye.ry, s.tail * eye.ry);
  // The first three widths shrink to 0.75, 0.83 and 0.91 of the taper; line has 19 points, so
  // these indices exist.
  for (size_t i = 0; i < 3; ++i) half[i] *= 0.75f + 0.08f * float(i);  // a soft, blunt head
  Shape shape = ribbon(line, half);
  c.fillSoft(shape, withAlpha(col, 250), 1.0f);
  // Pencil hairs: short strokes slanting outwards and up.
  for (size_t i = 1; i + 1 < line.size(); ++i) {
    Pt p = line[i];
    float len = half[i] * 1.6f;
    Pt a{p.x - eye.out * len * 0.3f, p.y + len * 0.5f}, b{p.x + eye.out * len * 0.3f, p.y - len * 0.5f};
    // Clipping to the brow keeps the hairs from sticking out of its edge, and odd and even points
    // alternate between a lighter and a darker tone.
    c.fill(intersect(capsule(a, b, std::max(0.4f, eye.ry * 0.012f)), shape),
           withAlpha(tone(col, i % 2 ? 0.3f : -0.35f), 90));
  }
}

// ------------------------------------------------------------ liner

// A line on the upper lid, thickening outwards into a wing, and a thin line
// under the outer half of the eye.
void liner(Canvas& c, const Eye& eye, Rgba col) {
  std::vector<Pt> pts;
  for (int i = 0; i <= 16; ++i) {
    // The outline goes along the top edge to the wing, then back along the lash line, and the
    // points must keep that order to enclose one area. The scale grows from 1.06 at the inner
    // corner to 1.06 + 0.3 * 0.64 = 1.25 at u = 0.8, which thickens the line outwards.
    float u = 0.8f * i / 16;
    pts.push_back(eye.rim(u, 1.06f + 0.3f * u * u));
  }
  // The wing's tip, beyond the outer corner and above it; the next point brings the outline back
  // to just below that corner.
  pts.push_back(eye.at(1.55f, -0.55f));
  pts.push_back(eye.at(1.0f, 0.03f));
  for (int i = 20; i >= 0; --i) pts.push_back(eye.rim(i / 20.f, 0.93f));
  Shape top = polygon(pts);
  c.fillSoft(top, withAlpha(col, 245), 1.0f);
  // A faint sheen on the outer part of the lid, clipped so that it stays on the line.
  c.fill(intersect(top, ribbon({eye.rim(0.45f, 1.1f), eye.rim(0.6f, 1.12f), eye.rim(0.72f, 1.13f)},
                               taper(3, eye.rx * 0.015f, eye.rx * 0.02f))),
         withAlpha(tone(col, 0.5f), 150));
  std::vector<Pt> low;
  // u falls from 1 to 0.45, so the line starts at the outer corner, where taper is widest, and
  // thins out just past the middle.
  for (int i = 0; i <= 10; ++i) low.push_back(eye.lowRim(1.0f - 0.55f * i / 10, 1.02f));
  c.fillSoft(ribbon(low, taper(low.size(), eye.rx * 0.05f, eye.rx * 0.01f)), withAlpha(col, 200), 0.8f);
}

// ------------------------------------------------------------ lashes

struct LashStyle {
  // Must be at least 2, because lashes divides by count - 1 to space them.
  int count;
  float inner, outer;  // lengths at the inner and outer end, in eye radii
  // Lifts the tip by curl * 0.4 of the lash's length; a negative value lowers it.
  float curl;
  float root;  // half width at the root, in eye radii
  int lower;   // lashes under the eye
};
// Natural, long and curled, bold towards the outer corner, doll (long, with lower lashes).
const LashStyle kLashes[] = {{9, 0.3f, 0.45f, 0.25f, 0.055f, 0},
                             {11, 0.45f, 0.7f, 0.6f, 0.05f, 0},
                             {16, 0.28f, 0.9f, 0.35f, 0.06f, 0},
                             {12, 0.58f, 0.62f, 0.3f, 0.05f, 7}};

// normal has length 1 and out is 1 or -1. The bend lies on the normal, so the lash leaves the lid
// straight and then sweeps outwards. With normal (0, -1), out 1, len 10 and curl 0.25, the bend is
// at (0, -6) and the tip at (3.5, -9) from the root.
void lash(Canvas& c, Pt root, Pt normal, float out, float len, float curl, float width, Rgba col) {
  Pt ctrl{root.x + normal.x * len * 0.6f, root.y + normal.y * len * 0.6f};
  Pt tip{root.x + normal.x * len * 0.8f + out * 0.35f * len, root.y + normal.y * len * 0.8f - curl * 0.4f * len};
  std::vector<Pt> line = quad(root, ctrl, tip, 8);
  c.fillSoft(ribbon(line, taper(line.size(), width, width * 0.15f)), col, 0.7f);
}

void lashes(Canvas& c, const Eye& eye, int style, Rgba col, float scale) {
  const LashStyle& s = kLashes[(style - 1) % 4];
  Rgba ink = withAlpha(col, 250);
  std::vector<Pt> band;
  for (int i = 0; i <= 20; ++i) band.push_back(eye.rim(i / 20.f, 1.0f));
  // A band along the whole upper rim joins the roots, so the lashes do not look like separate
  // strokes.
  c.fillSoft(ribbon(band, taper(band.size(), eye.rx * 0.04f, eye.rx * 0.07f)), ink, 0.8f);
  for (int i = 0; i < s.count; ++i) {
    // Spreads the roots from u = 0.08 to 0.98, just short of both corners.
    float u = 0.08f + 0.9f * i / float(s.count - 1);
    Pt root = eye.rim(u, 1.02f);
    // Dividing by the radii first treats the eye as a circle, so the lashes fan out evenly. The
    // roots lie at 1.02 radii, so n is never zero.
    float nx = (root.x - eye.e.x) / eye.rx, ny = (root.y - eye.e.y) / eye.ry, n = std::sqrt(nx * nx + ny * ny);
    // The power keeps the inner lashes short for longer: in style 3 the factor at u = 0.5 is 0.28
    // + 0.62 * 0.35 = 0.50, where a straight rise would give 0.59.
    float len = eye.rx * scale * (s.inner + (s.outer - s.inner) * std::pow(u, 1.5f));
    lash(c, root, {nx / n, ny / n}, eye.out, len, s.curl, eye.rx * s.root, ink);
  }
  for (int i = 0; i < s.lower; ++i) {
    // Runs from 0.35 to 0.95, leaving the inner corner bare; the max allows a style with a single
    // lower lash.
    float u = 0.35f + 0.6f * i / float(std::max(1, s.lower - 1));
    Pt root = eye.lowRim(u, 1.02f);
    float nx = (root.x - eye.e.x) / eye.rx, ny = (root.y - eye.e.y) / eye.ry, n = std::sqrt(nx * nx + ny * ny);
    lash(c, root, {nx / n, ny / n}, eye.out, eye.rx * scale * 0.24f, -0.2f, eye.rx * s.root * 0.7f, ink);
  }
}

// ------------------------------------------------------------ shadow

// Strongest along the lash line and at the outer corner, fading up to the
// brow, lighter under it, with a little shimmer.
void shadow(Canvas& c, const Eye& eye, Rgba col) {
  // The box is cut to the canvas and must hold all that strength can paint. In eye radii that is
  // -1.35 to 1.65 across, counted outwards, and -1.75 to 0.35 in height.
  int x0 = std::max(0, int(eye.e.x - 1.9f * eye.rx)), x1 = std::min(c.width(), int(eye.e.x + 1.9f * eye.rx) + 1);
  int y0 = std::max(0, int(eye.e.y - 1.85f * eye.ry)), y1 = std::min(c.height(), int(eye.e.y + 0.6f * eye.ry) + 1);
  auto strength = [&](float px, float py) {
    float nx = (px - eye.e.x) / eye.rx * eye.out, ny = (py - eye.e.y) / eye.ry;
    // q is 1 on the edge of an ellipse shifted outwards and up from the eye. The colour is full up
    // to q = 0.75 and fades to nothing at 1.
    float q = std::sqrt(std::pow((nx - 0.15f) / 1.5f, 2.f) + std::pow((ny + 0.45f) / 1.3f, 2.f));
    float a = clamp01((1 - q) / 0.25f);
    // Fades the colour out below the middle of the eye, from full at ny = 0.05 to none at 0.35.
    a *= clamp01((0.35f - ny) / 0.3f);
    float r = std::sqrt(nx * nx + ny * ny);
    // Weakens the colour with distance from the rim, but by no more than 30 %, a limit reached at
    // r = 1.27.
    return a * std::max(0.7f, clamp01(1 - (r - 1) / 0.9f));
  };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Measured at the pixel's centre, hence the half.
      float px = x + 0.5f, py = y + 0.5f, a = strength(px, py);
      if (a <= 0) continue;
      float nx = (px - eye.e.x) / eye.rx * eye.out, ny = (py - eye.e.y) / eye.ry;
      // Darkens towards the outer corner, from nothing at nx = -0.25 to 80 % at nx = 1. The next
      // line then lightens the part above the eye, from ny = -1 to its full 60 % at -1.5.
      Rgba k = mix(col, tone(col, -0.3f), clamp01(nx * 0.8f + 0.2f) * 0.8f);
      k = mix(k, tone(col, 0.4f), clamp01((-1.0f - ny) / 0.5f) * 0.6f);
      c.blend(x, y, withAlpha(k, 235), a);
    }
  Rng rng(7);
  for (int i = 0; i < 40; ++i) {
    // Braces evaluate left to right, so x takes the first random number and y the second; function
    // arguments would leave that order to the compiler.
    Pt p{rng.range(float(x0), float(x1)), rng.range(float(y0), float(y1))};
    float r = rng.range(0.6f, 1.2f) * std::max(1.f, eye.rx / 40);
    float nx = (p.x - eye.e.x) / eye.rx, ny = (p.y - eye.e.y) / eye.ry;
    // The 40 tries yield fewer specks: those in the faded border or on the eye itself, within
    // about 1.05 radii, are dropped.
    if (strength(p.x, p.y) > 0.5f && nx * nx + ny * ny > 1.1f) c.fill(circle(p, r), withAlpha(kWhite, 170));
  }
}

// ------------------------------------------------------------ blush, lips

void blush(Canvas& c, Pt p, float r, float out, bool baby, Rgba col) {
  float tilt = baby ? 0 : -out * 14;  // rising towards the temple
  // Three layers build the cheek: a wide soft one, a smaller deeper one in the middle, and a pale
  // glow on the upper outer side.
  c.fillSoft(ellipse(p, r * (baby ? 1.4f : 1.6f), r * (baby ? 1.2f : 1.05f), tilt), withAlpha(col, 175), r);
  c.fillSoft(ellipse(p, r * 0.9f, r * 0.6f, tilt), withAlpha(tone(col, -0.08f), 70), r * 0.6f);
  c.glow({p.x + out * r * 0.5f, p.y - r * 0.45f}, r * 0.35f, withAlpha(kWhite, 90));
}

void lips(Canvas& c, Pt m, float width, Rgba col) {
  Shape shape = lipsShape(m, width);
  c.fill(shape, withAlpha(col, 242));
  // m.y is where the lips meet, so this rectangle, which ends there, darkens the upper lip alone.
  c.fill(intersect(shape, roundRect(m.x - width, m.y - width, width * 2, width, 0)), withAlpha(tone(col, -0.15f), 110));
  // The shape minus a shrunken copy leaves a thin rim, at least one pixel wide however small the
  // mouth is.
  c.fill(subtract(shape, grow(shape, -std::max(1.f, width * 0.025f))), withAlpha(tone(col, -0.3f), 200));
  std::vector<Pt> part = quad({m.x - width * 0.44f, m.y}, {m.x, m.y + width * 0.08f}, {m.x + width * 0.44f, m.y}, 12);
  std::vector<float> half;
  for (size_t i = 0; i < part.size(); ++i)
    half.push_back(width * 0.018f * std::sin(kPi * (float(i) + 0.5f) / float(part.size())));
  c.fill(ribbon(part, half), withAlpha(tone(col, -0.45f), 220));
  // The shine goes on last, one spot on the lower lip and a smaller one on the upper, so that no
  // darker layer covers it.
  c.fillSoft(ellipse({m.x - width * 0.12f, m.y + width * 0.17f}, width * 0.16f, width * 0.05f), withAlpha(kWhite, 190),
             width * 0.05f);
  c.fillSoft(ellipse({m.x + width * 0.18f, m.y - width * 0.11f}, width * 0.07f, width * 0.025f), withAlpha(kWhite, 140),
             width * 0.025f);
}

// ------------------------------------------------------------ icons

void pan(Canvas& c, Pt m, float r, Rgba col, Rgba rim) {
  c.fillOutlined(circle(m, r), rim, tone(rim, -0.35f), r * 0.06f);
  Shape powder = circle(m, r * 0.8f);
  c.fillGradient(powder, tone(col, 0.25f), tone(col, -0.12f));
  c.fill(subtract(powder, grow(powder, -r * 0.05f)), withAlpha(tone(col, -0.3f), 160));
}

void shimmer(Canvas& c, Pt m, float r, int count) {
  Rng rng(11);
  for (int i = 0; i < count; ++i) {
    // The square root spreads the specks evenly over the disc; a plain random radius would crowd
    // them at the centre, since half the area lies beyond 0.71 r.
    float a = rng.range(0, 2 * kPi), d = std::sqrt(rng.next()) * r;
    c.fill(circle({m.x + std::cos(a) * d, m.y + std::sin(a) * d}, std::max(0.6f, r * 0.03f)), withAlpha(kWhite, 180));
  }
}

void swatch(Canvas& c, const std::string& part, Rgba col, int style) {
  float w = float(c.width()), h = float(c.height());
  Pt m{w * 0.5f, h * 0.5f};
  float r = std::min(w, h) * 0.45f;
  if (part == "brows") {
    float rx = std::min(w * 0.9f / 2.5f, h * 0.95f);
    Eye eye{{m.x - 0.19f * rx, m.y + 1.6f * rx * 1.05f}, rx, rx * 1.05f, 1};
    brow(c, eye, style, col);
  } else if (part == "lashes") {
    // A whole eye with the lashes fanning out, lower lashes included.
    float rx = std::min(w * 0.27f, h * 0.37f);
    Eye eye{{w * 0.45f, h * 0.6f}, rx, rx * 1.05f, 1};
    Shape white = ellipse(eye.e, rx, eye.ry);
    c.fillOutlined(white, kWhite, hex(0x5a3446), std::max(1.f, rx * 0.06f));
    c.fill(intersect(white, circle({eye.e.x, eye.e.y + eye.ry * 0.1f}, eye.ry * 0.62f)), hex(0x6d4c41));
    c.fill(intersect(white, circle({eye.e.x, eye.e.y + eye.ry * 0.14f}, eye.ry * 0.32f)), hex(0x1d1d2b));
    c.fill(circle({eye.e.x - rx * 0.22f, eye.e.y - eye.ry * 0.12f}, eye.ry * 0.15f), kWhite);
    lashes(c, eye, style, col, 1.0f);
  } else if (part == "shadow") {
    pan(c, m, r, col, hex(0xd5dbe3));
    c.fill(intersect(circle(m, r * 0.8f),
                     capsule({m.x - r * 0.5f, m.y + r * 0.25f}, {m.x + r * 0.3f, m.y - r * 0.35f}, r * 0.12f)),
           withAlpha(tone(col, -0.25f), 150));
    c.fill(arc(m, r * 0.62f, 200, 250, r * 0.05f), withAlpha(kWhite, 130));
    shimmer(c, m, r * 0.72f, 16);
  } else if (part == "blush") {
    pan(c, m, r, col, hex(0xf0c987));
    c.fill(heart({m.x, m.y + r * 0.05f}, r * 0.75f), withAlpha(tone(col, -0.12f), 120));
    c.fillSoft(ellipse({m.x - r * 0.3f, m.y - r * 0.35f}, r * 0.25f, r * 0.12f, -30), withAlpha(kWhite, 150), r * 0.1f);
  } else if (part == "liner") {
    c.fillOutlined(circle(m, r), hex(0xfffafc), hex(0xe0c8d4), r * 0.05f);
    std::vector<Pt> line =
        quad({m.x - r * 0.8f, m.y + r * 0.2f}, {m.x, m.y + r * 0.6f}, {m.x + r * 0.78f, m.y - r * 0.5f}, 20);
    std::vector<float> half;
    for (size_t i = 0; i < line.size(); ++i) {
      float t = float(i) / float(line.size() - 1);
      half.push_back(r * (0.03f + 0.26f * std::sin(kPi * std::pow(t, 0.8f)) * (1 - 0.6f * t)));
    }
    c.fillSoft(ribbon(line, half), col, 1.0f);
  } else {  // lips
    lips(c, {m.x, m.y - h * 0.04f}, std::min(w * 0.86f, h * 1.4f), col);
  }
}

void tip(Canvas& c, const std::string& part, Rgba col) {
  float w = float(c.width()), h = float(c.height());
  Pt m{w * 0.5f, h * 0.5f};
  float r = std::min(w, h) * 0.42f, ow = std::max(1.f, r * 0.1f);
  Rgba ink = tone(col, -0.45f);
  if (part == "lashes") {  // a mascara wand's bristles
    Shape core = ellipse(m, r * 0.42f, r * 0.95f);
    c.fillOutlined(core, col, ink, ow);
    for (int i = -3; i <= 3; ++i) {
      float y = m.y + i * r * 0.24f, half = r * 0.42f * std::sqrt(std::max(0.f, 1 - std::pow(i * 0.24f / 0.95f, 2.f)));
      c.fill(capsule({m.x - half - r * 0.12f, y}, {m.x + half + r * 0.12f, y}, std::max(0.5f, r * 0.05f)), ink);
    }
  } else if (part == "lips") {  // a lipstick bullet
    Shape bullet = grow(polygon({{m.x - r * 0.45f, m.y + r * 0.95f},
                                 {m.x + r * 0.45f, m.y + r * 0.95f},
                                 {m.x + r * 0.45f, m.y - r * 0.35f},
                                 {m.x - r * 0.3f, m.y - r * 0.95f},
                                 {m.x - r * 0.45f, m.y - r * 0.8f}}),
                        r * 0.05f);
    c.fillOutlined(bullet, col, ink, ow);
    c.fill(roundRect(m.x - r * 0.32f, m.y - r * 0.6f, r * 0.16f, r * 1.4f, r * 0.08f), withAlpha(kWhite, 120));
  } else {  // a dab of colour on a brush or pencil
    c.fillOutlined(circle(m, r), col, ink, ow);
    c.fillSoft(ellipse({m.x - r * 0.3f, m.y - r * 0.35f}, r * 0.35f, r * 0.2f, -30), withAlpha(kWhite, 150), r * 0.15f);
    if (part == "shadow" || part == "blush") shimmer(c, m, r * 0.8f, 6);
  }
}

}  // namespace

Rgba makeUpShade(const std::string& part, int index) {
  const Rgba* shades = part == "brows"    ? kBrowShades
                       : part == "liner"  ? kLinerShades
                       : part == "shadow" ? kShadowShades
                       : part == "lashes" ? kLashShades
                       : part == "blush"  ? kBlushShades
                       : part == "lips"   ? kLipShades
                                          : nullptr;
  if (!shades) return hex(0);
  // Taking the remainder twice also wraps negative numbers: -1 gives -1, then 11, and 12 gives 0.
  return shades[((index % 12) + 12) % 12];
}

bool drawFacePaint(Canvas& c, const std::string& part, bool baby, Rgba colour, int style, std::string* reason) {
  if (!knownPart(part)) return *reason = partError(part), false;
  if (style < 1 || style > 4) return *reason = "\"style\": expected 1 to 4", false;
  FaceLayout l = faceLayout(c.width(), c.height(), baby);
  for (const Eye& eye : eyesOf(l)) {
    if (part == "brows")
      brow(c, eye, style, colour);
    else if (part == "liner")
      liner(c, eye, colour);
    else if (part == "shadow")
      shadow(c, eye, colour);
    else if (part == "lashes")
      lashes(c, eye, style, colour, baby ? 0.85f : 1.0f);
  }
  if (part == "blush") {
    blush(c, l.leftCheek, l.cheekR, -1, baby, colour);
    blush(c, l.rightCheek, l.cheekR, 1, baby, colour);
  } else if (part == "lips") {
    lips(c, l.mouth, l.mouthWidth * (baby ? 0.95f : 1.06f), colour);
  }
  return true;
}

bool drawMakeUpIcon(Canvas& c, const std::string& part, const std::string& item, Rgba colour, int style,
                    std::string* reason) {
  if (!knownPart(part)) return *reason = partError(part), false;
  if (style < 1 || style > 4) return *reason = "\"style\": expected 1 to 4", false;
  if (item == "swatch")
    swatch(c, part, colour, style);
  else if (item == "tip")
    tip(c, part, colour);
  else
    return *reason = "\"item\" \"" + item + "\" is not one of swatch, tip", false;
  return true;
}

}  // namespace gen

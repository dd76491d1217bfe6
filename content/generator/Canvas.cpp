#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Log.h"

namespace gen {

namespace {
constexpr float kPi = 3.14159265358979f;
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Clamping comes before the conversion, as a value such as 256 would otherwise wrap to 0.
uint8_t toByte(float v) { return uint8_t(std::lround(std::min(255.f, std::max(0.f, v)))); }
float length(float x, float y) { return std::sqrt(x * x + y * y); }
// Eases in and out with zero slope at both ends: 0.25 gives 0.156 and 0.5 stays 0.5.
float smooth(float t) {
  t = clamp01(t);
  return t * t * (3 - 2 * t);
}
float segmentDistance(float px, float py, Pt a, Pt b) {
  float bx = b.x - a.x, by = b.y - a.y, qx = px - a.x, qy = py - a.y;
  float len2 = bx * bx + by * by;
  // The nearest point is the projection onto a-b, held between the ends. Equal end points use t =
  // 0, which measures to a and avoids dividing by zero.
  float t = len2 > 0 ? clamp01((qx * bx + qy * by) / len2) : 0;
  return length(qx - bx * t, qy - by * t);
}
}  // namespace

Rgba hex(uint32_t rgb, uint8_t a) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a}; }

Rgba mix(Rgba a, Rgba b, float t) {
  t = clamp01(t);
  return {toByte(a.r + (b.r - a.r) * t), toByte(a.g + (b.g - a.g) * t), toByte(a.b + (b.b - a.b) * t),
          toByte(a.a + (b.a - a.a) * t)};
}

Rgba tone(Rgba c, float f) {
  Rgba target = f < 0 ? Rgba{0, 0, 0, c.a} : Rgba{255, 255, 255, c.a};
  return mix(c, target, std::fabs(f));
}

Rgba withAlpha(Rgba c, uint8_t a) {
  c.a = a;
  return c;
}

Pt rotateAround(Pt p, Pt c, float degrees) {
  float r = degrees * kPi / 180, s = std::sin(r), co = std::cos(r);
  // With y pointing down a positive angle turns clockwise: (1, 0) turned by 90 about the origin
  // lands on (0, 1), which is below it.
  float x = p.x - c.x, y = p.y - c.y;
  return {c.x + x * co - y * s, c.y + x * s + y * co};
}

Shape circle(Pt c, float r) {
  return {c.x - r, c.y - r, c.x + r, c.y + r, [c, r](float x, float y) { return length(x - c.x, y - c.y) - r; }};
}

Shape ellipse(Pt c, float rx, float ry, float degrees) {
  // The angle is negated because the sample point is turned back into the ellipse's own axes. The
  // box is a square on the larger radius, so it holds at any angle.
  float rad = -degrees * kPi / 180, s = std::sin(rad), co = std::cos(rad);
  float ext = std::max(rx, ry);
  return {c.x - ext, c.y - ext, c.x + ext, c.y + ext, [=](float x, float y) {
            float dx = x - c.x, dy = y - c.y;
            float u = dx * co - dy * s, v = dx * s + dy * co;
            // An estimate of the distance: k0 is 1 on the rim and k1 scales it to pixels. With
            // equal radii it reduces to the exact circle distance. At the centre k1 is 0, hence
            // the guard.
            float k0 = length(u / rx, v / ry), k1 = length(u / (rx * rx), v / (ry * ry));
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1) / k1;
          }};
}

Shape roundRect(float x, float y, float w, float h, float radius) {
  float hw = w * 0.5f, hh = h * 0.5f, cx = x + hw, cy = y + hh;
  float r = std::min(radius, std::min(hw, hh));
  return {x, y, x + w, y + h, [=](float px, float py) {
            // Symmetry folds the point into one quadrant, measured from the centre of that
            // corner's circle. The first term below serves points beyond the corner centre, the
            // second those inside.
            float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
            return length(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
          }};
}

Shape polygon(std::vector<Pt> pts) {
  Shape s;
  // The box starts inside out so that the first point sets it. With no points it stays so, and
  // fills visit no pixel.
  s.x0 = s.y0 = 1e9f;
  s.x1 = s.y1 = -1e9f;
  for (auto p : pts) {
    s.x0 = std::min(s.x0, p.x);
    s.y0 = std::min(s.y0, p.y);
    s.x1 = std::max(s.x1, p.x);
    s.y1 = std::max(s.y1, p.y);
  }
  s.d = [pts](float x, float y) {
    float best = 1e9f;
    bool inside = false;
    size_t n = pts.size();
    // j trails i and starts at the last point, which supplies the closing edge.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      best = std::min(best, segmentDistance(x, y, pts[j], pts[i]));
      const Pt& a = pts[i];
      const Pt& b = pts[j];
      // Each edge crossed by a ray to the right flips the state. Comparing with > on both ends
      // counts a shared corner once and skips level edges, so the division is never by zero.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -best : best;
  };
  return s;
}

Shape capsule(Pt a, Pt b, float r) {
  return {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
          [=](float x, float y) { return segmentDistance(x, y, a, b) - r; }};
}

Shape polyline(std::vector<Pt> pts, float r) {
  Shape s;
  s.x0 = s.y0 = 1e9f;
  s.x1 = s.y1 = -1e9f;
  for (auto p : pts) {
    s.x0 = std::min(s.x0, p.x - r);
    s.y0 = std::min(s.y0, p.y - r);
    s.x1 = std::max(s.x1, p.x + r);
    s.y1 = std::max(s.y1, p.y + r);
  }
  s.d = [pts, r](float x, float y) {
    float best = 1e9f;
    // No closing edge here, unlike polygon. A single point has no segment, so nothing is drawn.
    for (size_t i = 1; i < pts.size(); ++i) best = std::min(best, segmentDistance(x, y, pts[i - 1], pts[i]));
    return best - r;
  };
  return s;
}

Shape ring(Pt c, float r, float half) {
  float e = r + half;
  return {c.x - e, c.y - e, c.x + e, c.y + e,
          [=](float x, float y) { return std::fabs(length(x - c.x, y - c.y) - r) - half; }};
}

Shape arc(Pt c, float r, float a0, float a1, float half) {
  float e = r + half;
  // Adding 720 keeps the remainder positive for negative differences: -60 to 220 gives 280. A full
  // turn comes out as 0 and is put back to 360 below.
  float span = std::fmod(a1 - a0 + 720.f, 360.f);
  if (span == 0 && a1 != a0) span = 360;
  Pt p0{c.x + r * std::cos(a0 * kPi / 180), c.y + r * std::sin(a0 * kPi / 180)};
  Pt p1{c.x + r * std::cos(a1 * kPi / 180), c.y + r * std::sin(a1 * kPi / 180)};
  return {c.x - e, c.y - e, c.x + e, c.y + e, [=](float x, float y) {
            float ang = std::atan2(y - c.y, x - c.x) * 180 / kPi;
            float t = std::fmod(ang - a0 + 720.f, 360.f);
            if (t <= span) return std::fabs(length(x - c.x, y - c.y) - r) - half;
            // Outside the span the nearer end point counts, which makes the round ends.
            return std::min(length(x - p0.x, y - p0.y), length(x - p1.x, y - p1.y)) - half;
          }};
}

Shape star(Pt c, float outer, float inner, int points, float degrees) {
  std::vector<Pt> pts;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    // Outer and inner corners alternate in half steps, 36 degrees apart for five points.
    float a = (degrees + 180.f * i / points) * kPi / 180;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return polygon(pts);
}

Shape heart(Pt c, float size) {
  std::vector<Pt> pts;
  float k = size / 34.f;
  for (int i = 0; i < 72; ++i) {
    float t = 2 * kPi * i / 72;
    float x = 16 * std::pow(std::sin(t), 3.f);
    // This curve has y pointing up and runs from -17 to about 12. The 2.5 below centres it and the
    // minus sign turns it over.
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    pts.push_back({c.x + x * k, c.y - (y + 2.5f) * k});
  }
  return polygon(pts);
}

Shape unite(Shape a, Shape b) {
  auto da = a.d, db = b.d;
  // The smaller distance joins two shapes. Inside an overlap it understates the depth, so a soft
  // fill can show a seam there.
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1),
          [da, db](float x, float y) { return std::min(da(x, y), db(x, y)); }};
}

Shape intersect(Shape a, Shape b) {
  auto da = a.d, db = b.d;
  // Boxes that do not meet give an inside-out box, and fills then do nothing.
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1),
          [da, db](float x, float y) { return std::max(da(x, y), db(x, y)); }};
}

Shape subtract(Shape a, Shape b) {
  auto da = a.d, db = b.d;
  // Negating b's distance swaps its inside and outside. What is left lies within a, so a's box is
  // enough.
  return {a.x0, a.y0, a.x1, a.y1, [da, db](float x, float y) { return std::max(da(x, y), -db(x, y)); }};
}

Shape grow(Shape s, float by) {
  auto d = s.d;
  return {s.x0 - by, s.y0 - by, s.x1 + by, s.y1 + by, [d, by](float x, float y) { return d(x, y) - by; }};
}

Shape translate(Shape s, float dx, float dy) {
  auto d = s.d;
  return {s.x0 + dx, s.y0 + dy, s.x1 + dx, s.y1 + dy, [d, dx, dy](float x, float y) { return d(x - dx, y - dy); }};
}

// The buffer's size uses w_ and h_, so they must stay declared before px_. Negative sizes become
// 0, and new pixels are transparent.
Canvas::Canvas(int w, int h) : w_(std::max(0, w)), h_(std::max(0, h)), px_(size_t(w_) * h_ * 4, 0) {}

Rgba Canvas::at(int x, int y) const {
  // Reading beyond the edge gives transparency, which drawAffine relies on for soft picture
  // borders.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
  const uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::clear(Rgba c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r;
    px_[i + 1] = c.g;
    px_[i + 2] = c.b;
    px_[i + 3] = c.a;
  }
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0 || c.a == 0) return;
  uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
  // Source-over for unmultiplied colour, hence the division by the resulting alpha. An opaque
  // colour at coverage 0.5 on an empty pixel keeps its full colour and gets alpha 128.
  float sa = c.a / 255.f * std::min(coverage, 1.f);
  float da = p[3] / 255.f;
  float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  float k = da * (1 - sa);
  p[0] = toByte((c.r * sa + p[0] * k) / oa);
  p[1] = toByte((c.g * sa + p[1] * k) / oa);
  p[2] = toByte((c.b * sa + p[2] * k) / oa);
  p[3] = toByte(oa * 255);
}

namespace {
template <class F>
void eachPixel(const Shape& s, int w, int h, F f) {
  // The extra pixel on each side keeps the half-pixel anti-aliased rim from being cut off.
  int x0 = std::max(0, int(std::floor(s.x0)) - 1), y0 = std::max(0, int(std::floor(s.y0)) - 1);
  int x1 = std::min(w - 1, int(std::ceil(s.x1)) + 1), y1 = std::min(h - 1, int(std::ceil(s.y1)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) f(x, y, s.d(x + 0.5f, y + 0.5f));
}
}  // namespace

void Canvas::fill(const Shape& s, Rgba c) {
  // Coverage is 0.5 on the edge, full from half a pixel inside and none from half a pixel outside.
  eachPixel(s, w_, h_, [&](int x, int y, float d) { blend(x, y, c, clamp01(0.5f - d)); });
}

void Canvas::fillOutlined(const Shape& s, Rgba fillColour, Rgba outline, float width) {
  // The whole grown shape is painted, not just a rim, so a translucent fill lets the outline
  // colour through.
  if (width > 0) fill(grow(s, width), outline);
  fill(s, fillColour);
}

void Canvas::fillGradient(const Shape& s, Rgba top, Rgba bottom) {
  float span = std::max(1.f, s.y1 - s.y0);
  eachPixel(s, w_, h_,
            [&](int x, int y, float d) { blend(x, y, mix(top, bottom, (y + 0.5f - s.y0) / span), clamp01(0.5f - d)); });
}

void Canvas::fillSoft(const Shape& s, Rgba c, float feather) {
  feather = std::max(feather, 0.5f);
  eachPixel(s, w_, h_, [&](int x, int y, float d) { blend(x, y, c, smooth(-d / feather)); });
}

void Canvas::glow(Pt c, float r, Rgba col, float power) {
  Shape box = circle(c, r);
  eachPixel(box, w_, h_, [&](int x, int y, float) {
    float t = length(x + 0.5f - c.x, y + 0.5f - c.y) / r;
    // Beyond the radius 1 - t is negative, and a fractional power of it would be NaN.
    if (t < 1) blend(x, y, col, std::pow(1 - t, power));
  });
}

void Canvas::drawAffine(const Canvas& src, float a, float b, float c, float d, float tx, float ty, float opacity,
                        Rgba tint) {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-9f || src.w_ == 0 || src.h_ == 0 || opacity <= 0) return;
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  float itx = (c * ty - d * tx) / det, ity = (b * tx - a * ty) / det;
  float xs[4], ys[4];
  float cu[4] = {0, float(src.w_), 0, float(src.w_)}, cv[4] = {0, 0, float(src.h_), float(src.h_)};
  for (int i = 0; i < 4; ++i) {
    xs[i] = a * cu[i] + c * cv[i] + tx;
    ys[i] = b * cu[i] + d * cv[i] + ty;
  }
  int x0 = std::max(0, int(std::floor(*std::min_element(xs, xs + 4))));
  int x1 = std::min(w_ - 1, int(std::ceil(*std::max_element(xs, xs + 4))));
  int y0 = std::max(0, int(std::floor(*std::min_element(ys, ys + 4))));
  int y1 = std::min(h_ - 1, int(std::ceil(*std::max_element(ys, ys + 4))));
  // Downscaling more than 2x would alias: sample a small box instead.
  float scale = std::sqrt(std::fabs(det));
  int taps = scale < 0.5f ? std::min(4, int(std::ceil(0.5f / scale))) : 1;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < taps; ++sy) {
        for (int sx = 0; sx < taps; ++sx) {
          float px = x + (sx + 0.5f) / taps, py = y + (sy + 0.5f) / taps;
          float u = ia * px + ic * py + itx - 0.5f, v = ib * px + id * py + ity - 0.5f;
          if (u < -1 || v < -1 || u > src.w_ || v > src.h_) continue;
          int iu = int(std::floor(u)), iv = int(std::floor(v));
          float fu = u - iu, fv = v - iv;
          for (int k = 0; k < 4; ++k) {
            int qu = iu + (k & 1), qv = iv + (k >> 1);
            float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
            Rgba s = src.at(qu, qv);
            float al = s.a / 255.f * wgt;
            acc[0] += s.r * al;
            acc[1] += s.g * al;
            acc[2] += s.b * al;
            acc[3] += al;
          }
        }
      }
      float n = float(taps * taps);
      if (acc[3] <= 1e-6f) continue;
      Rgba out{toByte(acc[0] / acc[3] * tint.r / 255), toByte(acc[1] / acc[3] * tint.g / 255),
               toByte(acc[2] / acc[3] * tint.b / 255), 255};
      blend(x, y, out, acc[3] / n * opacity);
    }
  }
}

void Canvas::drawFitted(const Canvas& src, float x, float y, float w, float h) {
  if (src.w_ == 0 || src.h_ == 0) return;
  // The tighter side decides: 200 x 100 in a 100 x 100 box is halved and moved down by 25.
  float s = std::min(w / src.w_, h / src.h_);
  drawAffine(src, s, 0, 0, s, x + (w - src.w_ * s) * 0.5f, y + (h - src.h_ * s) * 0.5f);
}

int Canvas::opaquePixelCount() const {
  int n = 0;
  for (size_t i = 3; i < px_.size(); i += 4) n += px_[i] > 0;
  return n;
}

int Canvas::distinctColourCount(int limit) const {
  std::set<uint32_t> seen;
  // Counting stops at the limit, so a rich picture is not scanned to its end. Alpha is no part of
  // the colour compared.
  for (size_t i = 0; i < px_.size() && int(seen.size()) < limit; i += 4) {
    if (px_[i + 3] == 0) continue;
    seen.insert(uint32_t(px_[i]) << 16 | uint32_t(px_[i + 1]) << 8 | px_[i + 2]);
  }
  return int(seen.size());
}

bool savePng(const Canvas& c, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(c.pixels().data()), c.width(), c.height(),
                                                      32, c.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    engine::logf("CONTENT", "cannot write \"%s\": %s", path.c_str(), SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) engine::logf("CONTENT", "cannot write \"%s\": %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

void bezier(std::vector<Pt>* out, Pt a, Pt ctrl, Pt b, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / steps, u = 1 - t;
    out->push_back({u * u * a.x + 2 * u * t * ctrl.x + t * t * b.x, u * u * a.y + 2 * u * t * ctrl.y + t * t * b.y});
  }
}

void dots(Canvas& c, const Shape& clip, Rgba col, float r, float step, float firstRow) {
  for (float y = clip.y0 + firstRow; y < clip.y1; y += step)
    for (float x = clip.x0 + (int((y - clip.y0) / step) % 2) * step * 0.5f; x < clip.x1; x += step)
      c.fill(intersect(circle({x, y}, r), clip), col);
}

}  // namespace gen

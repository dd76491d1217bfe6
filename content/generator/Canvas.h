// A small RGBA drawing surface for the placeholder art.
//
// Coordinates are in pixels with y pointing DOWN (as in the picture file);
// pixel (x, y) covers [x, x+1) x [y, y+1). Shapes are signed distance
// functions (negative inside), so every edge is anti-aliased the same way and
// outlines are just the shape grown by the outline width.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// 0xRRGGBB with an alpha.
Rgba hex(uint32_t rgb, uint8_t a = 255);
// Linear blend from a (t = 0) to b (t = 1), alpha included.
Rgba mix(Rgba a, Rgba b, float t);
// Towards black (f < 0) or white (f > 0) by |f| (0..1); alpha kept.
Rgba tone(Rgba c, float f);
Rgba withAlpha(Rgba c, uint8_t a);

struct Pt {
  float x = 0, y = 0;
};
Pt rotateAround(Pt p, Pt centre, float degrees);

// A shape: a bounding box and a signed distance (in pixels, < 0 inside).
struct Shape {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::function<float(float, float)> d;
};

Shape circle(Pt c, float r);
// An ellipse turned by `degrees` (clockwise on the picture).
Shape ellipse(Pt c, float rx, float ry, float degrees = 0);
Shape roundRect(float x, float y, float w, float h, float radius);
// Any simple polygon (either winding).
Shape polygon(std::vector<Pt> pts);
// A thick segment with round ends.
Shape capsule(Pt a, Pt b, float radius);
// Thick open polyline with round joints.
Shape polyline(std::vector<Pt> pts, float radius);
// A circle's rim, `half` pixels on either side of radius r.
Shape ring(Pt c, float r, float half);
// Part of a rim from angle a0 to a1 (degrees, 0 = right, 90 = down), round ends.
Shape arc(Pt c, float r, float a0, float a1, float half);
Shape star(Pt c, float outer, float inner, int points, float degrees = -90);
// A heart whose bounding box is about `size` wide, centred on c.
Shape heart(Pt c, float size);

Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape grow(Shape s, float by);
Shape translate(Shape s, float dx, float dy);

class Canvas {
public:
  Canvas() = default;
  Canvas(int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& pixels() const { return px_; }
  std::vector<uint8_t>& pixels() { return px_; }
  Rgba at(int x, int y) const;

  void clear(Rgba c);
  // Blends c over the pixel with the given coverage (0..1).
  void blend(int x, int y, Rgba c, float coverage);

  void fill(const Shape& s, Rgba c);
  // The shape with an outline of `width` pixels outside it.
  void fillOutlined(const Shape& s, Rgba fill, Rgba outline, float width);
  // Top-to-bottom gradient across the shape's box.
  void fillGradient(const Shape& s, Rgba top, Rgba bottom);
  // Alpha rises from 0 at the edge to full `feather` pixels inside: soft
  // makeup, glows and shadows.
  void fillSoft(const Shape& s, Rgba c, float feather);
  // Radial falloff from the centre (full) to radius r (transparent).
  void glow(Pt c, float r, Rgba col, float power = 1.5f);

  // Draws src over this canvas with its pixel (u, v) mapped to
  // (a*u + c*v + tx, b*u + d*v + ty), bilinear, times opacity.
  void drawAffine(const Canvas& src, float a, float b, float c, float d, float tx, float ty, float opacity = 1,
                  Rgba tint = Rgba{255, 255, 255, 255});
  // Draws src scaled to fit (keeping proportions) inside the box, centred.
  void drawFitted(const Canvas& src, float x, float y, float w, float h);

  // Visible pixels and distinct colours: a quick "something was drawn" test.
  int opaquePixelCount() const;
  int distinctColourCount(int limit = 4096) const;

private:
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> px_;
};

// Writes the canvas as PNG. Returns false (and logs) on failure.
bool savePng(const Canvas& c, const std::string& path);

// A quadratic Bezier from a to b bent towards ctrl: steps + 1 points added
// to *out.
void bezier(std::vector<Pt>* out, Pt a, Pt ctrl, Pt b, int steps = 10);
// Dots of radius r every `step` inside clip, each row half a step along
// from the one above, the first row `firstRow` below the clip's top.
void dots(Canvas& c, const Shape& clip, Rgba col, float r, float step, float firstRow = 0);

}  // namespace gen

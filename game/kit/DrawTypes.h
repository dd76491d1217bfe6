// The small records of the painting engine: which pixel rule a stroke uses,
// one queued rectangle of pixels, and one cached picture.
#pragma once
#include <string>

#include "engine/Image.h"
#include "engine/Ref.h"

// The pixel rule applied to every treated pixel, channel by channel (R, G, B,
// A), with c the canvas byte and p the paint byte at the same offset.
enum DRAWTYPE {
  // c <- p.
  DRAW_COPY = 0,
  // Soft round brush: with d the whole-pixel distance to the rectangle's
  // centre and t = (Radius - d) / Radius in single precision,
  // c <- truncate(c * (1 - t) + p * t). The centre gets the paint, a pixel at
  // distance Radius keeps the canvas. Sums outside 0..255 (a rectangle
  // queued before the radius shrank reaches beyond it) saturate; with a
  // radius of 0 only the centre pixel is painted.
  DRAW_COVER = 1,
  // c <- truncate(c * 0.6f + p * 0.4f) in single precision: 40 % of the way
  // to the paint on every pass, so repeated passes converge on the paint.
  DRAW_CLEAR = 2,
};

// One rectangle of pixels to treat, in the canvas sprite's node coordinates
// (origin bottom-left, one unit per image pixel). All bounds are inclusive.
struct DrawRect {
  int left = 0;
  int right = 0;
  int bottom = 0;
  int top = 0;
  int centerX = 0;
  int centerY = 0;
  // True: only pixels strictly inside the circle of the brush radius around
  // the centre are treated. False: the whole rectangle.
  bool circle = false;
};

// One cached picture: the path it was loaded from (the cache key) and the
// decoded RGBA image, which the entry owns (one reference). A file that
// could not be loaded is kept as an empty image under its name.
struct DrawImageIcon {
  std::string name;
  engine::Strong<engine::Image> image;
};

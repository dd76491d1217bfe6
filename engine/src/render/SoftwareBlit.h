// Writing pictures straight into the pixels of a software output (internal).
//
// SDL's software renderer copies a picture drawn at its own size with a
// surface blit, one pixel at a time. Where the renderer owns the surface it
// draws into (headless runs), the same pixels can be written here, several
// at a time: copy() for a picture drawn without blending, blend() for a
// straight-alpha picture drawn with normal blending between two RGBA32
// surfaces. blend() computes what SDL's blit gives, not the textbook
// formula, so that nothing on the output changes. SDL's blits differ from
// build to build (the one with SIMD, the plain C one); each x >> 8 below
// rounds down, a negative x too:
//   alpha 0     the output pixel stays
//   alpha 255   the picture's pixel replaces it (its alpha too)
//   otherwise, by one of two rules (BlendRule):
//     Shares    each colour c = (s * a >> 8) + (d * (255 - a) >> 8), and the
//               output's alpha = (255 * a >> 8) + (da * (255 - a) >> 8)
//     Steps     each colour c = d + ((s - d) * a >> 8), and the output's
//               alpha = a + (da * (255 - a) >> 8)
// A picture drawn with a tint or an opacity (or added, glowing) takes SDL's
// other blit, whose arithmetic divides by 255 and premultiplies first; with
// the tint's colour m and its opacity ma, each x / 255 rounded down:
//   a = sa * ma / 255, c = (s * m / 255) * a / 255
//   normal   each colour c + (255 - a) * d / 255, alpha a + (255 - a) * da / 255
//   added    each colour min(255, c + d), alpha da
// blendMatchesSdl() and modulatedMatchesSdl() check these once against the
// SDL the game runs with; the renderer leaves blending to SDL where they do
// not hold.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace softblit {

// A block of RGBA32 pixels: `pitch` bytes from one row to the next.
struct Pixels {
  uint8_t* data = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
};

// Which pixels of a picture are clear (alpha 0), opaque (255) or in between,
// row by row: each row's runs of pixels that are not all clear, left to
// right, each marked opaque (every pixel 255) or not. What lies between runs
// is clear. A clear gap or an opaque run shorter than kFold pixels goes into
// the blended run around it: the kernel passes such pixels quickly, and a
// call for every few pixels would cost more than it saves.
// blend() uses it to leave clear pixels alone (blending leaves the output
// there, tinted or not) and to copy opaque runs (what the plain blend gives
// for them).
class Coverage {
public:
  static constexpr int kFold = 16;
  struct Run {
    int x, n;
    bool opaque;
  };
  static Coverage of(const Pixels& picture);
  int width = 0, height = 0;
  std::vector<Run> runs;
  std::vector<int> rows;  // row y's runs: runs[rows[y]] up to runs[rows[y + 1]]
  // True when every pixel is opaque (and there is at least one).
  bool opaque() const { return opaque_; }

private:
  bool opaque_ = false;
};

// `from` (its top-left `source` pixel at `to`'s pixel `at`) written into
// `to`, limited to `to`'s rectangle `within` (its clip) and its own size.
// The part of `from` that lands outside is skipped, as a blit clips it.
void copy(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within);
void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within);

// All of `from` mirrored (flipX: its columns right to left; flipY: its
// rows bottom to top) into `to`, rows of `from.width` pixels one after
// another: the copy SDL's software renderer makes of a picture it draws
// flipped, walking the picture backwards, and blits as it would blit the
// picture itself.
void mirror(const Pixels& from, bool flipX, bool flipY, std::vector<uint8_t>* to);

// All of `from` stretched over all of `to` with SDL's linear filter (the
// one its renderer stretches pictures with); false when SDL refuses.
bool stretch(const Pixels& from, const Pixels& to);

// One row of `count` pixels blended (the kernel of blend()): by the rule
// the running SDL follows (Shares until blendMatchesSdl() has found it), or
// by the one given.
enum class BlendRule { Shares, Steps };
void blendRow(const uint8_t* src, uint8_t* dst, int count);
void blendRow(const uint8_t* src, uint8_t* dst, int count, BlendRule rule);

// The kernels rows are blended with: Wide, eight pixels a step (AVX2), where
// the processor has them; Narrow, four a step (SSE2) or one at a time, on
// every machine. They compute the same bytes; blendMatchesSdl() and
// modulatedMatchesSdl() check the ones in use and fall back to Narrow if
// they differ from SDL.
enum class Kernels { Narrow, Wide };
bool haveKernels(Kernels k);
// Which kernels blendRow() and modulateRow() take from now on (tests try
// each); false, with nothing changed, where the processor lacks them.
bool useKernels(Kernels k);
Kernels blendKernelsInUse();
Kernels modulateKernelsInUse();

// A tint and an opacity a picture is drawn with, and how it meets the output.
struct Modulation {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool added = false;  // glow (src * a + dst) instead of normal blending
  // True when SDL blends this with its plain blit (blend()'s arithmetic).
  bool plain() const { return !added && (r & g & b & a) == 255; }
};
void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within, Modulation m);
// The same, walking `coverage` (that of `from`; ignored when its size is
// another): the same pixels, only the runs that are not clear visited.
void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within, Modulation m,
           const Coverage* coverage);
// One row of `count` pixels drawn with `m` (the modulated kernel).
void modulateRow(const uint8_t* src, uint8_t* dst, int count, Modulation m);

// One corner of a triangle of a picture as SDL's software renderer is
// handed it: the output position (pixels, y down) and the picture's
// coordinates (0..1).
struct Corner {
  float x, y, u, v;
};
// The triangle drawn as SDL's software renderer rasterises it: corners at
// whole output pixels (positions truncated), pixel centres inside by its
// top-left rule, the picture's nearest pixel at each, every pixel blended
// by the modulated arithmetic above (SDL's triangles always take it), all
// within `within`. False (nothing drawn) when the triangle is too big for
// that integer arithmetic; the caller leaves it to SDL.
bool triangle(const Pixels& picture, const Pixels& to, const SDL_Rect& within, const Corner c[3], Modulation m);
// Whether triangle() can draw it (false: it would leave it to SDL).
bool triangleFits(const Pixels& picture, const Corner c[3]);
// True when SDL's software renderer draws sample turned pictures exactly
// as triangle() does (checked the first time it is asked).
bool trianglesMatchSdl();
// Whether SDL's software renderer, handed the triangles idx[0..2] and
// idx[3..5] of `corners` (by index) in one call, takes the pair for an
// upright rectangle and copies the picture into it rather than
// rasterising both: its own test, on the values it is given (a turned
// picture whose corners line up across or down can pass it or not).
// `topLeft` and `bottomRight`, when given, are the corners (indices) it
// then copies the picture between.
bool takenForRectangle(const Corner* corners, const int idx[6], int* topLeft = nullptr, int* bottomRight = nullptr);
// True when SDL rasterises pictures turned by 45 degrees (corners in line
// across and down, handed over by index) as triangle() does, and does not
// take them for rectangles (checked the first time it is asked).
bool lineUpTrianglesMatchSdl();

// Pixels written by copy(), blend() and triangle() on this thread so far
// (the caller resets it): copied, blended plainly, blended with a tint or
// opacity (triangles' included), and clear ones a Coverage passed over.
struct Tally {
  uint64_t copied = 0, blended = 0, modulated = 0, skipped = 0;
};
Tally& tally();

// True when SDL's own blit between two RGBA32 surfaces gives blend()'s
// pixels by one of the rules (checked on sample pixels the first time it is
// asked, and that rule kept for blendRow()).
bool blendMatchesSdl();
// The same for modulateRow(), normal and added, over sample tints.
bool modulatedMatchesSdl();

}  // namespace softblit
}  // namespace engine

// Writing pictures straight into the pixels of a software output (internal).
//
// SDL's software renderer copies a picture drawn at its own size with a
// surface blit, one pixel at a time. Where the renderer owns the surface it
// draws into (headless runs), the same pixels can be written here, several
// at a time: copy() for a picture drawn without blending, blend() for a
// straight-alpha picture drawn with normal blending between two RGBA32
// surfaces. blend() computes what SDL's blit gives, not the textbook
// formula, so that nothing on the output changes:
//   alpha 0     the output pixel stays
//   alpha 255   the picture's pixel replaces it (its alpha too)
//   otherwise   each colour c = (s * a >> 8) + (d * (255 - a) >> 8), and the
//               output's alpha = (255 * a >> 8) + (da * (255 - a) >> 8)
// blendMatchesSdl() checks that once against the SDL the game runs with; the
// renderer leaves blending to SDL when it does not.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace engine {
namespace softblit {

// A block of RGBA32 pixels: `pitch` bytes from one row to the next.
struct Pixels {
  uint8_t* data = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
};

// `from` (its top-left `source` pixel at `to`'s pixel `at`) written into
// `to`, limited to `to`'s rectangle `within` (its clip) and its own size.
// The part of `from` that lands outside is skipped, as a blit clips it.
void copy(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within);
void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within);

// All of `from` stretched over all of `to` with SDL's linear filter (the
// one its renderer stretches pictures with); false when SDL refuses.
bool stretch(const Pixels& from, const Pixels& to);

// One row of `count` pixels blended (the kernel of blend()).
void blendRow(const uint8_t* src, uint8_t* dst, int count);

// True when SDL's own blit between two RGBA32 surfaces gives blend()'s
// pixels (checked on sample pixels the first time it is asked).
bool blendMatchesSdl();

}  // namespace softblit
}  // namespace engine

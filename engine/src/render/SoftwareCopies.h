// Pre-stretched copies of pictures for SDL's software renderer (internal).
//
// The software renderer draws a stretched picture by stretching it into a
// temporary surface with a linear filter and blending that, anew on every
// draw. A picture drawn at the same pixel size frame after frame can instead
// be stretched once, with the same SDL filter, and blitted 1:1 from then on:
// the same pixels without the stretch. This also knows which pictures are
// wholly opaque (they can be copied instead of blended).
//
// A copy of a picture reaching past both sides of the output (a background)
// keeps only the part on it: it costs the window's size, not its own.
//
// A copy is held as pixels when the renderer writes them into its output
// itself (keepPixels), else as a device texture; a kept copy gets a device
// texture too the first time SDL has to draw it (tinted).
//
// Memory: a copy costs width x height x 4 bytes of what it shows (a
// background filling a 1080 x 1920 window: 8.3 MB), twice that while it has
// both forms; its coverage (a few bytes a row) is not counted. All copies together stay
// within kMaxBytes; a copy not drawn for kKeepFrames frames is dropped, and
// clear() (the director's cache purge) drops them all.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/SoftwareBlit.h"

namespace engine {

class Texture;

class SoftwareCopies {
public:
  static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
  static constexpr uint64_t kKeepFrames = 60;
  // A texture whose sizes keep changing (a slow scale animation) is not
  // copied more often than this per kKeepFrames frames.
  static constexpr int kMaxMakesPerPeriod = 4;
  // Pictures' coverages worked out in one frame, in pixels: a screen's
  // first frames spread the work of its many new pictures over a few.
  static constexpr int64_t kCoveragePixelsPerFrame = int64_t(8) << 20;

  // A copy: the part `shown` of the texture stretched to w x h.
  struct Copy {
    int w = 0, h = 0;
    SDL_Rect shown{0, 0, 0, 0};
    std::vector<uint8_t> pixels;  // shown.w x shown.h RGBA32, rows packed (kept copies)
    softblit::Coverage coverage;  // of `pixels`, once worked out
    bool looked = false;
    SDL_Texture* handle = nullptr;  // its device texture, once made
    bool made = false;              // false: only seen so far
    bool failed = false;
    bool noDevice = false;  // its device texture could not be made
    uint64_t lastFrame = 0;
    std::size_t bytes() const;
  };

  // Device textures are made on `sdl` (not owned; it must outlive this).
  SoftwareCopies(SDL_Renderer* sdl, bool keepPixels) : sdl_(sdl), keepPixels_(keepPixels) {}
  ~SoftwareCopies() { clear(); }
  // Whether copies are kept as pixels from now on (drops those held).
  void setKeepPixels(bool on);
  SoftwareCopies(const SoftwareCopies&) = delete;
  SoftwareCopies& operator=(const SoftwareCopies&) = delete;

  // Starts the next frame; every kKeepFrames frames drops what went unused.
  void beginFrame();
  // The part `shown` (within 0, 0, w, h) of the whole `texture` stretched to
  // w x h, or null (draw the texture itself). A copy is made on the second
  // of two frames in a row that ask for that size and part of the same
  // pixels, so a size that changes every frame never costs a copy. Not owned by the caller;
  // valid until the next find() or beginFrame().
  Copy* find(const Texture& texture, int w, int h, const SDL_Rect& shown);
  // The copy's device texture, made from its pixels the first time; null
  // when it cannot be made. Valid until the next beginFrame().
  SDL_Texture* deviceTexture(Copy& copy);
  // The texture's coverage, worked out once its pixels have held since an
  // earlier frame and this frame has room for it; null until then.
  const softblit::Coverage* coverage(const Texture& texture);
  // The same for a copy held as pixels, worked out the first time it is
  // asked for in a frame with room for it.
  const softblit::Coverage* coverage(Copy& copy);
  // True when every pixel of the texture is opaque: known once its pixels
  // have held since an earlier frame (false until then).
  bool opaque(const Texture& texture);
  // What opaque() will answer in the next frame, asked before it begins (a
  // probe of that frame): the same, and nothing else changed by asking.
  bool opaqueNextFrame(const Texture& texture);

  void clear();
  std::size_t bytes() const { return bytes_; }
  std::size_t copies() const;

private:
  struct Source {
    uint64_t serial = 0, version = 0;
    uint64_t sinceFrame = 0;  // first frame these pixels were seen
    uint64_t lastFrame = 0;
    bool looked = false;  // coverage worked out
    softblit::Coverage coverage;
    int opaque = -1;  // before that: -1 not looked at, else whether all opaque
    int makes = 0;    // copies made this period
    std::vector<Copy> copies;
  };
  Source& sourceOf(const Texture& texture);
  bool make(const Texture& texture, Copy& c);
  SDL_Texture* upload(Copy& c);  // null (not logged) when SDL refuses
  void drop(Copy& c);
  bool makeRoom(std::size_t bytes);
  // Whether this frame has room to work out the coverage of that many
  // pixels (always for the first, however large), taking it if so.
  bool coverageRoom(int64_t pixels);
  void sweep();

  SDL_Renderer* sdl_;
  bool keepPixels_;
  uint64_t frame_ = 1;
  int64_t coverageLeft_ = kCoveragePixelsPerFrame;  // this frame's room
  std::size_t bytes_ = 0;
  std::unordered_map<const Texture*, Source> sources_;
};

}  // namespace engine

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
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/SoftwareBlit.h"

namespace engine {

class Image;
class Texture;

// A copy's pixels: bytes left as they come, since the stretch that fills
// them writes every one (zeroing them first would be a second pass over
// fresh memory), and that can be cut down at their end in place.
class CopyBytes {
public:
  CopyBytes() = default;
  explicit CopyBytes(std::size_t n);  // empty when the memory cannot be had
  ~CopyBytes() { std::free(data_); }
  CopyBytes(CopyBytes&& o) noexcept : data_(o.data_), size_(o.size_) { o.data_ = nullptr, o.size_ = 0; }
  CopyBytes& operator=(CopyBytes&& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    return *this;
  }
  CopyBytes(const CopyBytes&) = delete;
  CopyBytes& operator=(const CopyBytes&) = delete;
  uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Keeps the first n bytes (n at most size()).
  void shrink(std::size_t n);

private:
  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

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
  // Work done ahead of a picture's first drawing (`ahead` below) in one
  // frame: the pixels of the copies stretched (about 1.6 ns each) and of
  // the coverages worked out (about 0.3 ns). A screen built under the
  // loading picture is made ready over the few frames it stays hidden,
  // each of them kept cheap, and what the frame draws keeps its own room.
  static constexpr int64_t kAheadCopyPixelsPerFrame = int64_t(2) << 20;
  static constexpr int64_t kAheadCoveragePixelsPerFrame = int64_t(4) << 20;

  // A copy: the part `shown` of the texture stretched to w x h.
  struct Copy {
    int w = 0, h = 0;
    SDL_Rect shown{0, 0, 0, 0};
    CopyBytes pixels;             // shown.w x shown.h RGBA32, rows packed (kept copies)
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
  // `ahead`: asked for a picture not drawn in this frame (hidden) that is
  // to be drawn in a later one. It counts as asked for all the same, but
  // a copy is made only within this frame's room for such copies
  // (kAheadCopyPixelsPerFrame, always one) and only where it fits without
  // dropping another, so it neither slows the frame much nor takes a copy
  // away from what the frame draws.
  Copy* find(const Texture& texture, int w, int h, const SDL_Rect& shown, bool ahead = false);
  // A picture find() found no copy for in this frame, stretched to w x h
  // here rather than by the caller: the part `shown` of the stretch
  // (shown.w x shown.h RGBA32, rows packed) to draw at its place, kept for
  // the copy the next frame makes of that size, which takes it rather than
  // stretching the same pixels again (a dialog's pictures, stretched on the
  // frame it opens, are not stretched anew on the next). Null (the caller
  // stretches it itself) where no such copy looks likely (a size that
  // changes from frame to frame, pixels replaced in this frame) or there is
  // no room. `scratch`: the caller's buffer for stretches drawn once, where
  // a picture only part of which is shown is stretched whole. Valid until
  // the next find() or beginFrame().
  const uint8_t* stretchOnce(const Texture& texture, int w, int h, const SDL_Rect& shown,
                             std::vector<uint8_t>* scratch);
  // The copy's device texture, made from its pixels the first time; null
  // when it cannot be made. Valid until the next beginFrame().
  SDL_Texture* deviceTexture(Copy& copy);
  // The texture's coverage, worked out once its pixels have held since an
  // earlier frame and this frame has room for it; null until then.
  // `ahead`: as for find(), within kAheadCoveragePixelsPerFrame.
  const softblit::Coverage* coverage(const Texture& texture, bool ahead = false);
  // The same for a copy held as pixels, worked out the first time it is
  // asked for in a frame with room for it.
  const softblit::Coverage* coverage(Copy& copy, bool ahead = false);
  // Other work of about a copy's cost a pixel done ahead (a picture read
  // back from a render target to be shown): whether this frame's room for
  // copies made ahead takes that many pixels (always while none was
  // taken), and taking them.
  bool aheadRoom(int64_t pixels) const;
  void takeAheadRoom(int64_t pixels) { aheadCopyLeft_ -= pixels; }
  // True when the texture's pixels were first seen in this frame.
  bool newPixels(const Texture& texture) { return sourceOf(texture).sinceFrame == frame_; }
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
    int opaque = -1;       // before that: -1 not looked at, else whether all opaque
    int makes = 0;         // copies made this period
    bool renewed = false;  // these pixels replaced others of the same texture
    int uniform = -1;      // -1 not looked at, else whether all of `colour`
    uint32_t colour = 0;
    std::vector<Copy> copies;
  };
  Source& sourceOf(const Texture& texture);
  // A stretch kept by stretchOnce(): the part shown, of those pixels of
  // that texture.
  struct Stretch {
    const Texture* texture = nullptr;
    uint64_t serial = 0, version = 0;
    int w = 0, h = 0;
    SDL_Rect shown{0, 0, 0, 0};
    uint64_t frame = 0;
    CopyBytes pixels;
  };
  // What stretches stretchOnce() keeps at most, together.
  static constexpr std::size_t kMaxStretchBytes = kMaxBytes / 2;
  bool make(const Texture& texture, Copy& c);
  // Whether every pixel of the image is of one colour (`pixel`, as its
  // bytes lie), and the running SDL stretches such a picture to that
  // colour everywhere.
  bool uniform(Source& s, const Image& image, uint32_t* pixel);
  // The pixels stretchOnce() kept in the last frame for that copy, taken.
  CopyBytes takeStretch(const Texture& texture, const Copy& c);
  SDL_Texture* upload(Copy& c);  // null (not logged) when SDL refuses
  void drop(Copy& c);
  bool makeRoom(std::size_t bytes);
  // The pixels of a copy let go, kept as the spare where they are larger
  // than it and there is room; the next copy (or stretch kept) of about
  // that size takes them. New memory costs a page fault a page the first
  // time it is written (on this kind of machine a few microseconds each:
  // several milliseconds for a window-sized copy), memory once written
  // does not: a dialog's backdrop opened over a screen takes the pages of
  // the loading picture's copy dropped since, rather than new ones.
  void keepSpare(CopyBytes pixels);
  void releaseSpare();
  // Memory for a copy: the spare where it fits, else new.
  CopyBytes bytesFor(std::size_t n);
  static constexpr std::size_t kMinSpareBytes = std::size_t(1) << 20;
  // Whether this frame has room to work out the coverage of that many
  // pixels (always for the first, however large), taking it if so; ahead
  // of the drawing, within that room.
  bool coverageRoom(int64_t pixels, bool ahead);
  void sweep();

  SDL_Renderer* sdl_;
  bool keepPixels_;
  uint64_t frame_ = 1;
  int64_t coverageLeft_ = kCoveragePixelsPerFrame;  // this frame's room
  int64_t aheadCopyLeft_ = kAheadCopyPixelsPerFrame;
  int64_t aheadCoverageLeft_ = kAheadCoveragePixelsPerFrame;
  std::size_t bytes_ = 0;
  std::unordered_map<const Texture*, Source> sources_;
  std::vector<Stretch> stretches_;  // of this frame and the last
  std::size_t stretchBytes_ = 0;
  CopyBytes spare_;  // counted in bytes_
};

}  // namespace engine

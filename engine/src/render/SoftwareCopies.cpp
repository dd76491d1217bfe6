#include "render/SoftwareCopies.h"

#include <algorithm>
#include <cstring>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "render/SoftwareBlit.h"

namespace engine {
namespace {

// A look that stops at the first pixel not opaque.
bool allOpaque(const Image* image) {
  if (!image || image->empty()) return false;
  const uint8_t* p = image->pixels();
  const uint8_t* end = p + image->byteSize();
  for (p += 3; p < end; p += 4) {
    if (*p != 255) return false;
  }
  return true;
}

}  // namespace

namespace {
// Whether the running SDL's stretch of a picture of one colour gives that
// colour everywhere (its filter weighs neighbours that are all the same),
// tried once on pictures grown and shrunk, of colours with every channel
// odd and even, faint and full.
bool uniformStretchHolds() {
  static const bool holds = [] {
    const uint32_t colours[] = {0xaa281414u, 0x0180ff00u, 0xff63c807u, 0x7f010203u};
    const struct {
      int w, h, tw, th;
    } sizes[] = {{5, 3, 37, 23}, {40, 30, 13, 7}, {1, 1, 9, 9}, {68, 10, 1275, 19}, {31, 17, 30, 18}};
    for (uint32_t colour : colours) {
      for (const auto& size : sizes) {
        std::vector<uint32_t> from(static_cast<std::size_t>(size.w) * size.h, colour);
        std::vector<uint32_t> to(static_cast<std::size_t>(size.tw) * size.th, ~colour);
        if (!softblit::stretch(
                softblit::Pixels{reinterpret_cast<uint8_t*>(from.data()), size.w * 4, size.w, size.h},
                softblit::Pixels{reinterpret_cast<uint8_t*>(to.data()), size.tw * 4, size.tw, size.th})) {
          return false;
        }
        for (uint32_t p : to) {
          if (p != colour) return false;
        }
      }
    }
    return true;
  }();
  return holds;
}

softblit::Pixels pixelsOf(const Image& image) {
  return softblit::Pixels{const_cast<uint8_t*>(image.pixels()), image.stride(), image.width(), image.height()};
}

// The part `shown` of a picture w wide (rows packed) to `to`, its rows
// packed: `to` may be the picture itself (each row lands no later than it
// lies).
void moveShown(const uint8_t* from, int w, const SDL_Rect& shown, uint8_t* to) {
  const std::size_t row = static_cast<std::size_t>(shown.w) * 4;
  for (int y = 0; y < shown.h; ++y) {
    const uint8_t* at = from + (static_cast<std::size_t>(shown.y + y) * w + shown.x) * 4;
    std::memmove(to + static_cast<std::size_t>(y) * row, at, row);
  }
}

// Whether `left` of a frame's `room` (in pixels) takes `pixels` more: it
// always does while nothing was taken, however large.
bool takeRoom(int64_t* left, int64_t room, int64_t pixels) {
  if (*left < pixels && *left < room) return false;
  *left -= pixels;
  return true;
}
}  // namespace

void SoftwareCopies::beginFrame() {
  ++frame_;
  coverageLeft_ = kCoveragePixelsPerFrame;
  aheadCopyLeft_ = kAheadCopyPixelsPerFrame;
  aheadCoverageLeft_ = kAheadCoveragePixelsPerFrame;
  if (frame_ % kKeepFrames == 0) sweep();
  // A stretch not taken by the frame after its own is let go.
  for (auto it = stretches_.begin(); it != stretches_.end();) {
    if (it->frame + 1 < frame_) {
      stretchBytes_ -= it->pixels.size();
      it = stretches_.erase(it);
    } else {
      ++it;
    }
  }
}

const uint8_t* SoftwareCopies::stretchOnce(const Texture& texture, int w, int h, const SDL_Rect& shown,
                                           std::vector<uint8_t>* scratch) {
  const Image* image = texture.image();
  if (!image || image->empty() || w <= 0 || h <= 0) return nullptr;
  Source& s = sourceOf(texture);
  // Pixels that replaced others in this frame may well be replaced again
  // in the next (a picture redrawn every frame): not worth a copy's memory.
  if (s.makes >= kMaxMakesPerPeriod || (s.renewed && s.sinceFrame == frame_)) return nullptr;
  // Only for a picture met at no other size in this frame or the last: one
  // whose size changes from frame to frame (a scale animation) is never
  // copied.
  bool asked = false;
  for (const Copy& c : s.copies) {
    const bool same = c.w == w && c.h == h && SDL_RectEquals(&c.shown, &shown);
    if (same) asked = c.lastFrame == frame_ && !c.made && !c.failed;
    if (!same && c.lastFrame + 1 >= frame_) return nullptr;
  }
  const std::size_t need = static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(shown.h) * 4;
  if (!asked || stretchBytes_ + need > kMaxStretchBytes) return nullptr;
  Stretch kept;
  kept.pixels = bytesFor(need);
  if (kept.pixels.empty()) return nullptr;
  uint32_t pixel = 0;
  if (uniform(s, *image, &pixel)) {
    // One colour all over (a veil): the stretch is that colour too.
    uint32_t* to = reinterpret_cast<uint32_t*>(kept.pixels.data());
    std::fill(to, to + static_cast<std::size_t>(shown.w) * shown.h, pixel);
  } else if (shown.x == 0 && shown.y == 0 && shown.w == w && shown.h == h) {
    if (!softblit::stretch(pixelsOf(*image), softblit::Pixels{kept.pixels.data(), w * 4, w, h})) return nullptr;
  } else {
    // Only part shown (a picture reaching past the output's sides):
    // stretched whole through the caller's buffer, used again and again,
    // where memory as large as the whole would be mostly new to the process
    // (each page a fault the first time it is written), and the part kept.
    const std::size_t all = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (scratch->size() < all) scratch->resize(all);
    if (!softblit::stretch(pixelsOf(*image), softblit::Pixels{scratch->data(), w * 4, w, h})) return nullptr;
    moveShown(scratch->data(), w, shown, kept.pixels.data());
  }
  kept.texture = &texture;
  kept.serial = texture.serial();
  kept.version = texture.version();
  kept.w = w;
  kept.h = h;
  kept.shown = shown;
  kept.frame = frame_;
  stretchBytes_ += need;
  stretches_.push_back(std::move(kept));
  return stretches_.back().pixels.data();
}

bool SoftwareCopies::uniform(Source& s, const Image& image, uint32_t* pixel) {
  if (s.uniform < 0) {
    // A look that stops at the first pixel of another colour.
    const uint8_t* row = image.pixels();
    std::memcpy(&s.colour, row, 4);
    bool same = true;
    for (int y = 0; same && y < image.height(); ++y, row += image.stride()) {
      const uint32_t* p = reinterpret_cast<const uint32_t*>(row);
      for (int x = 0; x < image.width(); ++x) {
        if (p[x] != s.colour) {
          same = false;
          break;
        }
      }
    }
    s.uniform = same && uniformStretchHolds() ? 1 : 0;
  }
  *pixel = s.colour;
  return s.uniform == 1;
}

CopyBytes SoftwareCopies::takeStretch(const Texture& texture, const Copy& c) {
  for (auto it = stretches_.begin(); it != stretches_.end(); ++it) {
    // The same pixels (serial and version) stretched to the same size in
    // the last frame: what stretching them now would give.
    if (it->texture == &texture && it->serial == texture.serial() && it->version == texture.version() && it->w == c.w &&
        it->h == c.h && SDL_RectEquals(&it->shown, &c.shown) && it->frame + 1 == frame_) {
      CopyBytes pixels = std::move(it->pixels);
      stretchBytes_ -= pixels.size();
      stretches_.erase(it);
      return pixels;
    }
  }
  return CopyBytes();
}

SoftwareCopies::Source& SoftwareCopies::sourceOf(const Texture& texture) {
  Source& s = sources_[&texture];
  if (s.serial != texture.serial() || s.version != texture.version()) {
    // Another texture at this address, or new pixels: nothing known holds.
    for (Copy& c : s.copies) drop(c);
    int makes = s.serial == texture.serial() ? s.makes : 0;
    const bool renewed = s.serial == texture.serial();
    s = Source();
    s.serial = texture.serial();
    s.version = texture.version();
    s.sinceFrame = frame_;
    s.makes = makes;
    s.renewed = renewed;
  }
  s.lastFrame = frame_;
  return s;
}

// A 100 x 50 part costs 20000 bytes in one form and 40000 in both. An entry that is only seen, or
// was dropped, counts 0.
std::size_t SoftwareCopies::Copy::bytes() const {
  const std::size_t each = static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(shown.h) * 4;
  return (pixels.empty() ? 0 : each) + (handle ? each : 0);
}

SoftwareCopies::Copy* SoftwareCopies::find(const Texture& texture, int w, int h, const SDL_Rect& shown, bool ahead) {
  Source& s = sourceOf(texture);
  auto it = std::find_if(s.copies.begin(), s.copies.end(),
                         [&](const Copy& c) { return c.w == w && c.h == h && SDL_RectEquals(&c.shown, &shown); });
  if (it == s.copies.end()) {
    Copy seen;
    seen.w = w;
    seen.h = h;
    seen.shown = shown;
    seen.lastFrame = frame_;
    s.copies.push_back(std::move(seen));
    return nullptr;
  }
  Copy& c = *it;
  // Made once the size has held from one frame to the next: a size met
  // again only now and then (a pulse passing through it) is not worth one.
  bool heldSinceLastFrame = c.lastFrame + 1 == frame_;
  c.lastFrame = frame_;
  if (c.made) return &c;
  if (c.failed) return nullptr;
  if (!heldSinceLastFrame || s.sinceFrame >= frame_ || s.makes >= kMaxMakesPerPeriod) return nullptr;
  std::size_t need = static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(shown.h) * 4;
  if (ahead && (bytes_ + need > kMaxBytes ||
                !takeRoom(&aheadCopyLeft_, kAheadCopyPixelsPerFrame, static_cast<int64_t>(w) * h))) {
    return nullptr;
  }
  if (!makeRoom(need)) return nullptr;
  ++s.makes;
  c.made = make(texture, c);
  c.failed = !c.made;
  bytes_ += c.bytes();
  return c.made ? &c : nullptr;
}

// `c` has to come from a find() in this frame: its lastFrame then equals frame_, which keeps
// makeRoom() from dropping the very pixels about to be uploaded.
SDL_Texture* SoftwareCopies::deviceTexture(Copy& c) {
  if (c.handle || !c.made || c.pixels.empty() || c.noDevice) return c.handle;
  std::size_t need = static_cast<std::size_t>(c.shown.w) * static_cast<std::size_t>(c.shown.h) * 4;
  // Lack of room does not set noDevice, so a later call tries again; a refusal by SDL does.
  if (!makeRoom(need)) return nullptr;
  c.handle = upload(c);
  if (c.handle) {
    bytes_ += need;
  } else {
    c.noDevice = true;
    logf("RENDER", "cannot make a %dx%d device texture for a stretched copy (drawing it stretched each time): %s",
         c.shown.w, c.shown.h, SDL_GetError());
  }
  return c.handle;
}

const softblit::Coverage* SoftwareCopies::coverage(const Texture& texture, bool ahead) {
  Source& s = sourceOf(texture);
  if (!s.looked) {
    // Pixels that change every frame are not worth a look each time.
    if (s.sinceFrame >= frame_) return nullptr;
    const Image* image = texture.image();
    if (!image || image->empty()) return nullptr;
    if (!coverageRoom(static_cast<int64_t>(image->width()) * image->height(), ahead)) return nullptr;
    s.coverage = softblit::Coverage::of(
        softblit::Pixels{const_cast<uint8_t*>(image->pixels()), image->stride(), image->width(), image->height()});
    s.looked = true;
  }
  return &s.coverage;
}

const softblit::Coverage* SoftwareCopies::coverage(Copy& c, bool ahead) {
  if (c.pixels.empty()) return nullptr;
  if (!c.looked) {
    if (!coverageRoom(static_cast<int64_t>(c.shown.w) * c.shown.h, ahead)) return nullptr;
    c.coverage = softblit::Coverage::of(softblit::Pixels{c.pixels.data(), c.shown.w * 4, c.shown.w, c.shown.h});
    c.looked = true;
  }
  return &c.coverage;
}

CopyBytes::CopyBytes(std::size_t n)
    : data_(n ? static_cast<uint8_t*>(std::malloc(n)) : nullptr), size_(data_ ? n : 0) {}

void CopyBytes::shrink(std::size_t n) {
  if (n >= size_) return;
  if (n == 0) {
    *this = CopyBytes();
    return;
  }
  // Cut down in place where the allocator can (an unmapped tail); the
  // bytes kept stay either way.
  if (auto* p = static_cast<uint8_t*>(std::realloc(data_, n))) data_ = p;
  size_ = n;
}

bool SoftwareCopies::aheadRoom(int64_t pixels) const {
  return aheadCopyLeft_ >= pixels || aheadCopyLeft_ >= kAheadCopyPixelsPerFrame;
}

bool SoftwareCopies::coverageRoom(int64_t pixels, bool ahead) {
  return ahead ? takeRoom(&aheadCoverageLeft_, kAheadCoveragePixelsPerFrame, pixels)
               : takeRoom(&coverageLeft_, kCoveragePixelsPerFrame, pixels);
}

bool SoftwareCopies::opaque(const Texture& texture) {
  if (const softblit::Coverage* c = coverage(texture)) return c->opaque();
  // Not worked out yet (no room this frame): a look that stops at the first
  // pixel not opaque, so that an opaque picture is copied from its second
  // frame on all the same.
  Source& s = sourceOf(texture);
  if (s.opaque < 0) {
    if (s.sinceFrame >= frame_) return false;
    s.opaque = allOpaque(texture.image()) ? 1 : 0;
  }
  return s.opaque == 1;
}

bool SoftwareCopies::opaqueNextFrame(const Texture& texture) {
  auto it = sources_.find(&texture);
  // Unknown pixels are first seen in that frame: not opaque yet.
  if (it == sources_.end()) return false;
  Source& s = it->second;
  if (s.serial != texture.serial() || s.version != texture.version() || s.sinceFrame > frame_) return false;
  if (s.looked) return s.coverage.opaque();
  if (s.opaque < 0) {
    // As opaque() would look (and keep it).
    s.opaque = allOpaque(texture.image()) ? 1 : 0;
  }
  return s.opaque == 1;
}

// Stretched with SDL's own filter into pixels of our own; a copy not kept
// as pixels goes to a device texture at once.
bool SoftwareCopies::make(const Texture& texture, Copy& c) {
  const Image* image = texture.image();
  if (!image || image->empty()) return false;
  const SDL_Rect& shown = c.shown;
  const bool whole = shown.x == 0 && shown.y == 0 && shown.w == c.w && shown.h == c.h;
  // Stretched in the last frame already (stretchOnce), the part shown kept.
  CopyBytes pixels = takeStretch(texture, c);
  bool ok = !pixels.empty();
  if (!ok) {
    // Only part shown: stretched whole (each pixel depends on the whole
    // size), then that part moved to the front and the rest let go.
    pixels = bytesFor(static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h) * 4);
    ok = !pixels.empty() && softblit::stretch(pixelsOf(*image), softblit::Pixels{pixels.data(), c.w * 4, c.w, c.h});
    if (ok && !whole) {
      moveShown(pixels.data(), c.w, shown, pixels.data());
      pixels.shrink(static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(shown.h) * 4);
    }
  }
  if (ok) {
    c.pixels = std::move(pixels);
    if (!keepPixels_) {
      c.handle = upload(c);
      ok = c.handle != nullptr;
      c.pixels = CopyBytes();
    }
  }
  if (!ok) {
    logf("RENDER", "cannot make a %dx%d stretched copy of \"%s\" (drawing it stretched each time): %s", c.w, c.h,
         texture.path().c_str(), SDL_GetError());
  }
  return ok;
}

SDL_Texture* SoftwareCopies::upload(Copy& c) {
  SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, c.shown.w, c.shown.h);
  if (t && SDL_UpdateTexture(t, nullptr, c.pixels.data(), c.shown.w * 4) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

void SoftwareCopies::drop(Copy& c) {
  bytes_ -= c.bytes();
  if (c.handle) SDL_DestroyTexture(c.handle);
  c.handle = nullptr;
  keepSpare(std::move(c.pixels));
  c.pixels = CopyBytes();
  c.coverage = softblit::Coverage();
  c.looked = false;
  c.made = false;
  c.noDevice = false;
}

void SoftwareCopies::keepSpare(CopyBytes pixels) {
  if (pixels.size() < kMinSpareBytes || pixels.size() <= spare_.size() || bytes_ + pixels.size() > kMaxBytes) return;
  releaseSpare();
  bytes_ += pixels.size();
  spare_ = std::move(pixels);
}

void SoftwareCopies::releaseSpare() {
  bytes_ -= spare_.size();
  spare_ = CopyBytes();
}

CopyBytes SoftwareCopies::bytesFor(std::size_t n) {
  // The spare where it is not much larger (what is cut off its end goes).
  if (n > 0 && n <= spare_.size() && spare_.size() - n <= n / 2) {
    bytes_ -= spare_.size();
    CopyBytes pixels = std::move(spare_);
    spare_ = CopyBytes();
    pixels.shrink(n);
    return pixels;
  }
  return CopyBytes(n);
}

bool SoftwareCopies::makeRoom(std::size_t need) {
  if (need > kMaxBytes) return false;
  if (bytes_ + need > kMaxBytes) releaseSpare();
  while (bytes_ + need > kMaxBytes) {
    // The copy drawn longest ago goes first; none drawn in this frame does.
    Copy* oldest = nullptr;
    for (auto& entry : sources_) {
      for (Copy& c : entry.second.copies) {
        if (c.made && c.lastFrame < frame_ && (!oldest || c.lastFrame < oldest->lastFrame)) oldest = &c;
      }
    }
    if (!oldest) return false;
    drop(*oldest);
  }
  return true;
}

void SoftwareCopies::sweep() {
  for (auto it = sources_.begin(); it != sources_.end();) {
    Source& s = it->second;
    s.makes = 0;
    for (Copy& c : s.copies) {
      // In frame 120 a copy last used in frame 59 goes (59 + 60 < 120) and one from frame 60
      // stays. The erase below must use the same test, or a handle would be lost and bytes_ would
      // stay too high.
      if (c.lastFrame + kKeepFrames < frame_) drop(c);
    }
    s.copies.erase(std::remove_if(s.copies.begin(), s.copies.end(),
                                  [&](const Copy& c) { return c.lastFrame + kKeepFrames < frame_; }),
                   s.copies.end());
    // A record is used at least as recently as its copies, so by now they are dropped. The texture
    // pointer itself is not followed, as that texture may be gone.
    if (s.lastFrame + kKeepFrames < frame_) {
      it = sources_.erase(it);
    } else {
      ++it;
    }
  }
}

void SoftwareCopies::setKeepPixels(bool on) {
  if (on == keepPixels_) return;
  // Sizes only seen so far are forgotten too, so a copy again needs two frames in a row.
  clear();
  keepPixels_ = on;
}

void SoftwareCopies::clear() {
  for (auto& entry : sources_) {
    for (Copy& c : entry.second.copies) drop(c);
  }
  sources_.clear();
  releaseSpare();
  stretches_.clear();
  stretchBytes_ = 0;
}

std::size_t SoftwareCopies::copies() const {
  std::size_t n = 0;
  for (const auto& entry : sources_) {
    for (const Copy& c : entry.second.copies) n += c.made ? 1 : 0;
  }
  return n;
}

}  // namespace engine

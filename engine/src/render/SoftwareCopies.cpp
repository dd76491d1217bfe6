#include "render/SoftwareCopies.h"

#include <algorithm>
#include <cstring>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

void SoftwareCopies::beginFrame() {
  ++frame_;
  if (frame_ % kKeepFrames == 0) sweep();
}

SoftwareCopies::Source& SoftwareCopies::sourceOf(const Texture& texture) {
  Source& s = sources_[&texture];
  if (s.serial != texture.serial() || s.version != texture.version()) {
    // Another texture at this address, or new pixels: nothing known holds.
    for (Copy& c : s.copies) drop(c);
    int makes = s.serial == texture.serial() ? s.makes : 0;
    s = Source();
    s.serial = texture.serial();
    s.version = texture.version();
    s.sinceFrame = frame_;
    s.makes = makes;
  }
  s.lastFrame = frame_;
  return s;
}

SDL_Texture* SoftwareCopies::find(const Texture& texture, int w, int h, const SDL_Rect& shown) {
  Source& s = sourceOf(texture);
  auto it = std::find_if(s.copies.begin(), s.copies.end(), [&](const Copy& c) {
    return c.w == w && c.h == h && SDL_RectEquals(&c.shown, &shown);
  });
  if (it == s.copies.end()) {
    Copy seen;
    seen.w = w;
    seen.h = h;
    seen.shown = shown;
    seen.lastFrame = frame_;
    s.copies.push_back(seen);
    return nullptr;
  }
  Copy& c = *it;
  bool seenBefore = c.lastFrame < frame_;
  c.lastFrame = frame_;
  if (c.handle || c.failed) return c.handle;
  // The same size of the same pixels in an earlier frame: it holds.
  if (!seenBefore || s.sinceFrame >= frame_ || s.makes >= kMaxMakesPerPeriod) return nullptr;
  std::size_t need = static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(shown.h) * 4;
  if (!makeRoom(need)) return nullptr;
  ++s.makes;
  c.handle = make(texture, w, h, shown);
  c.failed = c.handle == nullptr;
  if (c.handle) bytes_ += need;
  return c.handle;
}

bool SoftwareCopies::opaque(const Texture& texture) {
  Source& s = sourceOf(texture);
  if (s.opaque < 0) {
    // Pixels that change every frame are not worth a look each time.
    if (s.sinceFrame >= frame_) return false;
    const Image* image = texture.image();
    bool all = image && !image->empty();
    if (all) {
      const uint8_t* p = image->pixels();
      const uint8_t* end = p + image->byteSize();
      for (p += 3; p < end; p += 4) {
        if (*p != 255) {
          all = false;
          break;
        }
      }
    }
    s.opaque = all ? 1 : 0;
  }
  return s.opaque == 1;
}

SDL_Texture* SoftwareCopies::make(const Texture& texture, int w, int h, const SDL_Rect& shown) {
  const Image* image = texture.image();
  if (!image || image->empty()) return nullptr;
  const bool whole = shown.x == 0 && shown.y == 0 && shown.w == w && shown.h == h;
  SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, shown.w, shown.h);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image->pixels()), image->width(),
                                                        image->height(), 32, image->stride(), SDL_PIXELFORMAT_RGBA32);
  // Only part shown: stretched whole first (each pixel depends on the whole
  // size), then that part kept.
  SDL_Surface* full = whole ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  void* pixels = nullptr;
  int pitch = 0;
  bool ok = t && src && (whole || full) && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0;
  if (ok) {
    // Into the device texture's own pixels.
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(pixels, shown.w, shown.h, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    if (whole) {
      ok = dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
    } else {
      ok = dst && SDL_SoftStretchLinear(src, nullptr, full, nullptr) == 0;
      for (int y = 0; ok && y < shown.h; ++y) {
        const uint8_t* from = static_cast<const uint8_t*>(full->pixels) +
                              static_cast<std::size_t>(shown.y + y) * full->pitch + static_cast<std::size_t>(shown.x) * 4;
        std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch, from,
                    static_cast<std::size_t>(shown.w) * 4);
      }
    }
    SDL_FreeSurface(dst);
    SDL_UnlockTexture(t);
  }
  if (full) SDL_FreeSurface(full);
  if (src) SDL_FreeSurface(src);
  if (!ok) {
    logf("RENDER", "cannot make a %dx%d stretched copy of \"%s\" (drawing it stretched each time): %s", w, h,
         texture.path().c_str(), SDL_GetError());
    if (t) SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

void SoftwareCopies::drop(Copy& c) {
  if (!c.handle) return;
  SDL_DestroyTexture(c.handle);
  c.handle = nullptr;
  bytes_ -= static_cast<std::size_t>(c.shown.w) * static_cast<std::size_t>(c.shown.h) * 4;
}

bool SoftwareCopies::makeRoom(std::size_t need) {
  if (need > kMaxBytes) return false;
  while (bytes_ + need > kMaxBytes) {
    // The copy drawn longest ago goes first; none drawn in this frame does.
    Copy* oldest = nullptr;
    for (auto& entry : sources_) {
      for (Copy& c : entry.second.copies) {
        if (c.handle && c.lastFrame < frame_ && (!oldest || c.lastFrame < oldest->lastFrame)) oldest = &c;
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
      if (c.lastFrame + kKeepFrames < frame_) drop(c);
    }
    s.copies.erase(std::remove_if(s.copies.begin(), s.copies.end(),
                                  [&](const Copy& c) { return c.lastFrame + kKeepFrames < frame_; }),
                   s.copies.end());
    if (s.lastFrame + kKeepFrames < frame_) {
      it = sources_.erase(it);
    } else {
      ++it;
    }
  }
}

void SoftwareCopies::clear() {
  for (auto& entry : sources_) {
    for (Copy& c : entry.second.copies) drop(c);
  }
  sources_.clear();
}

std::size_t SoftwareCopies::copies() const {
  std::size_t n = 0;
  for (const auto& entry : sources_) {
    for (const Copy& c : entry.second.copies) n += c.handle ? 1 : 0;
  }
  return n;
}

}  // namespace engine

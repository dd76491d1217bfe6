#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <new>

#include "engine/Files.h"
#include "engine/Log.h"
#include "render/PngWrite.h"

namespace engine {
namespace {

bool sideOk(int side) { return side >= 1 && side <= Image::kMaxSide; }

// A surface that borrows the image's bytes (no copy) in SDL's byte-order
// RGBA format, so the writers see exactly our layout.
SDL_Surface* borrowSurface(const Image& image) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels()), image.width(), image.height(),
                                            32, image.stride(), SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

bool Image::allocate(int width, int height) {
  if (!sideOk(width) || !sideOk(height)) {
    logf("IMAGE", "cannot make a %dx%d image: each side must be 1..%d", width, height, kMaxSide);
    return false;
  }
  try {
    data_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  } catch (const std::bad_alloc&) {
    logf("IMAGE", "cannot make a %dx%d image: out of memory", width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

Image* Image::create(int width, int height, Color4B fill) {
  Image* image = makeObject<Image>();
  if (!image || !image->allocate(width, height)) return nullptr;
  image->fill(fill);
  return image;
}

Image* Image::createFromPixels(int width, int height, const uint8_t* rgba, int stride) {
  if (!rgba) {
    logf("IMAGE", "cannot make a %dx%d image from no pixels", width, height);
    return nullptr;
  }
  // In 64 bits: width * 4 overflows an int long before a side is refused.
  if (static_cast<long long>(stride) < static_cast<long long>(width) * 4) {
    logf("IMAGE", "cannot make a %dx%d image: row stride %d is shorter than a row", width, height, stride);
    return nullptr;
  }
  Image* image = makeObject<Image>();
  if (!image || !image->allocate(width, height)) return nullptr;
  for (int y = 0; y < height; ++y) {
    std::memcpy(image->data_.data() + static_cast<std::size_t>(y) * image->stride(),
                rgba + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width) * 4);
  }
  return image;
}

Image* Image::createFromFile(const std::string& name) {
  if (name.empty()) {
    logf("IMAGE", "cannot load \"\": no file name");
    return nullptr;
  }
  std::string path = Files::instance().find(name);
  if (path.empty()) {
    logf("IMAGE", "cannot load \"%s\": file not found", name.c_str());
    return nullptr;
  }
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    logf("IMAGE", "cannot load \"%s\": %s", name.c_str(), IMG_GetError());
    return nullptr;
  }
  if (!sideOk(loaded->w) || !sideOk(loaded->h)) {
    logf("IMAGE", "cannot load \"%s\": %dx%d pixels, each side must be 1..%d", name.c_str(), loaded->w, loaded->h,
         kMaxSide);
    SDL_FreeSurface(loaded);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    logf("IMAGE", "cannot load \"%s\": %s", name.c_str(), SDL_GetError());
    return nullptr;
  }
  Image* image = nullptr;
  if (SDL_LockSurface(rgba) == 0) {
    image = createFromPixels(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  if (!image) {
    logf("IMAGE", "cannot load \"%s\": picture size not usable", name.c_str());
    return nullptr;
  }
  image->path_ = name;
  return image;
}

Image* Image::clone() const {
  if (empty()) return makeObject<Image>();
  Image* copy = createFromPixels(width_, height_, data_.data(), stride());
  if (copy) copy->path_ = path_;
  return copy;
}

Color4B Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  const uint8_t* p = data_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = data_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::fill(Color4B c) {
  for (std::size_t i = 0; i + 3 < data_.size(); i += 4) {
    data_[i] = c.r;
    data_[i + 1] = c.g;
    data_[i + 2] = c.b;
    data_[i + 3] = c.a;
  }
}

bool Image::save(const std::string& path, bool keepAlpha) const {
  std::string ext = fileExtension(path);
  bool png = ext == "png";
  bool jpg = ext == "jpg" || ext == "jpeg";
  if (!png && !jpg) {
    logf("IMAGE", "cannot write \"%s\": unknown picture type \"%s\" (use .png or .jpg)", path.c_str(), ext.c_str());
    return false;
  }
  if (empty()) {
    logf("IMAGE", "cannot write \"%s\": the image is empty", path.c_str());
    return false;
  }
  if (png) {
    // Our own writer: at zlib's default level a full-screen shot took about
    // ten frames' time.
    std::string error;
    if (!writePng(path, pixels(), width_, height_, stride(), keepAlpha, &error)) {
      logf("IMAGE", "cannot write \"%s\": %s", path.c_str(), error.c_str());
      return false;
    }
    return true;
  }
  // JPEG has no alpha.
  SDL_Surface* src = borrowSurface(*this);
  SDL_Surface* out = src ? SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
  if (src) SDL_FreeSurface(src);
  if (!out) {
    logf("IMAGE", "cannot write \"%s\": %s", path.c_str(), SDL_GetError());
    return false;
  }
  int rc = IMG_SaveJPG(out, path.c_str(), 90);
  SDL_FreeSurface(out);
  if (rc != 0) {
    logf("IMAGE", "cannot write \"%s\": %s", path.c_str(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine

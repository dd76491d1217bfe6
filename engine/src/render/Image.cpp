/*
 * Keeps pictures in memory as four bytes a pixel (red, green, blue, alpha), and loads and saves
 * them. Files and memory blocks both go through decodeStream(), which reads the size the header
 * claims and refuses a bad one before SDL_image decodes anything. The decoded surface is then
 * converted to RGBA and copied by createFromPixels(), so an image owns its bytes and no SDL
 * surface outlives the call. Saving sends PNG to the engine's own writer and JPEG to SDL_image.
 */
#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "engine/Files.h"
#include "engine/Log.h"
#include "render/PngWrite.h"

namespace engine {
namespace {

// Covers one side only; the limit on total pixels is in imageSizeProblem(), which the decoding
// path applies.
bool sideOk(int side) { return side >= 1 && side <= Image::kMaxSide; }

// A short read counts as a failure, so callers never use a half-filled buffer.
bool readBytes(SDL_RWops* rw, uint8_t* out, std::size_t n) { return SDL_RWread(rw, out, 1, n) == n; }

// At most four bytes fit the result. The bytes 02 80 give 2 * 256 + 128 = 640.
unsigned bigEndian(const uint8_t* p, int bytes) {
  unsigned v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// The size a TIFF's first directory claims (ImageWidth 256, ImageLength
// 257, each a SHORT or a LONG), read from the start of the stream.
bool tiffSize(SDL_RWops* rw, long long* width, long long* height, const char** type, std::string* why) {
  uint8_t head[8];
  if (SDL_RWseek(rw, 0, RW_SEEK_SET) != 0 || !readBytes(rw, head, 8)) {
    *why = "damaged TIFF header";
    return false;
  }
  // headerSize() has already matched "II" or "MM", so the first letter settles the byte order.
  const bool little = head[0] == 'I';
  auto num = [little](const uint8_t* p, int bytes) {
    unsigned v = 0;
    // The lowest byte comes first in little-endian data and last in big-endian: 01 00 reads as 1
    // or as 256.
    for (int i = 0; i < bytes; ++i) v |= unsigned(p[little ? i : bytes - 1 - i]) << (8 * i);
    return v;
  };
  uint8_t count[2];
  // Bytes 4 to 7 hold the offset of the first directory. It opens with a two-byte entry count, and
  // the 12-byte entries follow directly, so the loop reads on without seeking.
  if (SDL_RWseek(rw, num(head + 4, 4), RW_SEEK_SET) < 0 || !readBytes(rw, count, 2)) {
    *why = "damaged TIFF header";
    return false;
  }
  long long w = -1, h = -1;
  for (unsigned i = 0, n = num(count, 2); i < n && (w < 0 || h < 0); ++i) {
    uint8_t e[12];
    if (!readBytes(rw, e, 12)) break;
    const unsigned tag = num(e, 2), kind = num(e + 2, 2);
    if (tag != 256 && tag != 257) continue;
    // A SHORT fills only the first two bytes of the four-byte value field. In big-endian data 640
    // is stored as 02 80 00 00, which read as four bytes would be 41943040.
    const long long v = kind == 3 ? num(e + 8, 2) : kind == 4 ? num(e + 8, 4) : -1;
    (tag == 256 ? w : h) = v;
  }
  if (w < 0 || h < 0) {
    *why = "TIFF without a picture size";
    return false;
  }
  *type = "TIF";
  *width = w;
  *height = h;
  return true;
}

// The size a PNG's IHDR, a JPEG's frame header or a TIFF's directory claims, read without
// decoding anything. *type is SDL_image's name for the format. Leaves the
// stream at an unspecified place. False with *why for any other data.
bool headerSize(SDL_RWops* rw, long long* width, long long* height, const char** type, std::string* why) {
  // Room for a PNG's signature (8 bytes), the IHDR length and type (4 each), and the width and
  // height (4 each).
  uint8_t head[24];
  if (!readBytes(rw, head, 3)) {
    *why = "not a PNG or JPEG picture (too short)";
    return false;
  }
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Three bytes are enough to tell the formats apart; the full signature is compared after the
  // longer read, so a broken PNG is reported as damaged and not as an unknown format.
  if (std::memcmp(head, kPng, 3) == 0) {
    if (!readBytes(rw, head + 3, sizeof head - 3) || std::memcmp(head, kPng, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
      *why = "damaged PNG header";
      return false;
    }
    *type = "PNG";
    *width = bigEndian(head + 16, 4);
    *height = bigEndian(head + 20, 4);
    return true;
  }
  // The number 42 follows the byte order mark in two bytes, so the third byte is 42 after "II" and
  // 0 after "MM".
  if ((head[0] == 'I' && head[1] == 'I' && head[2] == 42) || (head[0] == 'M' && head[1] == 'M' && head[2] == 0)) {
    return tiffSize(rw, width, height, type, why);
  }
  if (head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF) {
    *why = "not a PNG, JPEG or TIFF picture";
    return false;
  }
  *type = "JPG";
  // Walk the segments up to the first frame header (SOF0..SOF15 except the
  // table markers C4, C8 and CC). Data starts at SOS: no size before it is
  // no usable picture.
  if (SDL_RWseek(rw, 2, RW_SEEK_SET) < 0) {
    *why = "unreadable JPEG header";
    return false;
  }
  // Each pass reads one marker and either returns, fails or skips the segment. A break means the
  // data ran out and leads to the "truncated" message.
  for (;;) {
    uint8_t b = 0;
    if (!readBytes(rw, &b, 1)) break;
    if (b != 0xFF) {
      *why = "damaged JPEG header";
      return false;
    }
    uint8_t marker = 0xFF;
    // A marker may be preceded by extra FF fill bytes. If the data ends among them, marker is
    // still FF and the next test leaves the loop.
    while (marker == 0xFF) {
      if (!readBytes(rw, &marker, 1)) break;
    }
    if (marker == 0xFF) break;
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) {
      *why = "JPEG without a frame header";
      return false;
    }
    uint8_t len[2];
    if (!readBytes(rw, len, 2)) break;
    const unsigned length = bigEndian(len, 2);
    // The length counts its own two bytes. Anything smaller would also make the unsigned length -
    // 2 below wrap round.
    if (length < 2) {
      *why = "damaged JPEG header";
      return false;
    }
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      uint8_t sof[5];
      // The five bytes are the sample precision, then height and width in two bytes each; with the
      // length field that makes the minimum of 7.
      if (length < 7 || !readBytes(rw, sof, 5)) break;
      *height = bigEndian(sof + 1, 2);
      *width = bigEndian(sof + 3, 2);
      return true;
    }
    // The two length bytes are already read: a segment of length 16 has 14 bytes left to skip.
    if (SDL_RWseek(rw, length - 2, RW_SEEK_CUR) < 0) break;
  }
  *why = "truncated JPEG header";
  return false;
}

// A surface that borrows the image's bytes (no copy) in SDL's byte-order
// RGBA format, so the writers see exactly our layout.
SDL_Surface* borrowSurface(const Image& image) {
  // SDL wants a writable pointer, hence the cast. The surface must be freed before the image's
  // bytes go away, and freeing it leaves those bytes alone.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels()), image.width(), image.height(),
                                            32, image.stride(), SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

// An empty result means the size is acceptable; otherwise the text is ready to use as the reason
// in a log line.
std::string imageSizeProblem(long long width, long long height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + " pixels";
  if (width < 1 || height < 1) return size + ", an empty picture";
  // The sides are tested before the product, and && stops at the first failure. Two claimed sides
  // of 4294967295 would otherwise overflow even 64 bits.
  if (width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels) return "";
  return size + ", over the limit of " + std::to_string(kMaxImageSide) + " per side and " +
         std::to_string(kMaxImagePixels) + " pixels";
}

bool Image::allocate(int width, int height) {
  if (!sideOk(width) || !sideOk(height)) {
    logf("IMAGE", "cannot make a %dx%d image: each side must be 1..%d", width, height, kMaxSide);
    return false;
  }
  try {
    // The sides are widened before multiplying so the product is not computed in int. The zero
    // fill leaves every pixel transparent black.
    data_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  } catch (const std::bad_alloc&) {
    logf("IMAGE", "cannot make a %dx%d image: out of memory", width, height);
    return false;
  }
  // Set only once the buffer exists, so a refused size is never paired with the old bytes.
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
  // A zero or negative width can pass the stride test above; it is refused here, before any row is
  // copied.
  if (!image || !image->allocate(width, height)) return nullptr;
  // Rows are copied singly because the source may pad them: with width 3 and stride 16, 12 bytes
  // are taken and 4 skipped.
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
  std::string why;
  Image* image = decodeFile(path, &why);
  if (!image) {
    logf("IMAGE", "cannot load \"%s\": %s", name.c_str(), why.c_str());
    return nullptr;
  }
  // Keeps the name that was asked for, not the path it was found at.
  image->path_ = name;
  return image;
}

namespace {
// Decodes a whole picture from the stream (closed here), its size checked
// against the limits from the header first. Null with *why on failure.
Image* decodeStream(SDL_RWops* rw, std::string* why) {
  long long width = 0, height = 0;
  const char* type = nullptr;
  if (!headerSize(rw, &width, &height, &type, why)) {
    SDL_RWclose(rw);
    return nullptr;
  }
  *why = imageSizeProblem(width, height);
  if (!why->empty()) {
    SDL_RWclose(rw);
    return nullptr;
  }
  SDL_Surface* loaded = nullptr;
  // headerSize() moved the stream, so go back to the start first. The 0 tells SDL_image not to
  // close the stream, which leaves the single close to the next line.
  if (SDL_RWseek(rw, 0, RW_SEEK_SET) == 0) loaded = IMG_LoadTyped_RW(rw, 0, type);
  SDL_RWclose(rw);
  if (!loaded) {
    *why = IMG_GetError();
    return nullptr;
  }
  *why = imageSizeProblem(loaded->w, loaded->h);
  // The decoded surface is measured again, as its real size is what gets copied, not the header's
  // claim.
  if (!why->empty()) {
    SDL_FreeSurface(loaded);
    return nullptr;
  }
  // RGBA32 means the byte order R, G, B, A in memory on any processor, which is the layout pixel()
  // and setPixel() index.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    *why = SDL_GetError();
    return nullptr;
  }
  Image* image = nullptr;
  // The pixel pointer may be used only while the surface is locked, so the copy is made before
  // unlocking.
  if (SDL_LockSurface(rgba) == 0) {
    image = Image::createFromPixels(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  if (!image) *why = "picture size not usable";
  return image;
}
}  // namespace

// Logs no decoding reason itself but hands it back, so why must not be null; it is also written,
// as an empty string, on success.
Image* Image::decodeFile(const std::string& path, std::string* why) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    *why = SDL_GetError();
    return nullptr;
  }
  return decodeStream(rw, why);
}

Image* Image::createFromMemory(const void* data, std::size_t size, const std::string& name) {
  std::string why = "no picture data";
  // SDL takes the length as an int, so larger blocks are refused. No stream is made then, and the
  // preset reason is the one logged.
  SDL_RWops* rw = data && size > 0 && size <= static_cast<std::size_t>(INT32_MAX)
                      ? SDL_RWFromConstMem(data, static_cast<int>(size))
                      : nullptr;
  Image* image = rw ? decodeStream(rw, &why) : nullptr;
  if (!image) logf("IMAGE", "cannot decode \"%s\": %s", name.c_str(), why.c_str());
  return image;
}

Image* Image::clone() const {
  // createFromPixels() refuses a size of zero, so an empty image gets a new empty one instead.
  if (empty()) return makeObject<Image>();
  Image* copy = createFromPixels(width_, height_, data_.data(), stride());
  if (copy) copy->path_ = path_;
  return copy;
}

Color4B Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  // Widened before multiplying. In a picture 5 wide, pixel (2, 1) starts at byte (1 * 5 + 2) * 4 =
  // 28.
  const uint8_t* p = data_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
  // Writes outside the picture are ignored, just as pixel() answers transparent black there.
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

// The extension alone picks the format, and keepAlpha matters only for PNG.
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
  // Frees only the wrapper; the converted copy in out has its own pixels.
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

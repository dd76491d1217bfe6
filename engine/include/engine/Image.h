// A picture in memory: RGBA, 8 bits per channel, rows stored top row first
// (as in picture files), no padding between rows.
//
// Pixel (x, y) with y counted from the top lives at byte offset
// (y * width + x) * 4 of pixels(). Images are decoded from PNG or JPEG files
// and written back to .png or .jpg, the format chosen by the path's extension.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// The largest picture decoded from a file or from bytes. The size is read
// from the picture's header first, so a small file that claims a huge size
// is refused before anything is allocated.
constexpr int kMaxImageSide = 4096;
constexpr long long kMaxImagePixels = 16LL * 1024 * 1024;
// Why a picture of that size is not decoded ("60000x60000 pixels, over the
// limit of ..."), or "" when it is within the limits.
std::string imageSizeProblem(long long width, long long height);

class Image : public Ref {
public:
  // Largest width or height of an image made in memory (and of a render
  // target); anything bigger is refused as absurd.
  static constexpr int kMaxSide = 16384;

  // A width x height image filled with `fill`. Returns a not-yet-owned image,
  // or null (and logs) when a side is < 1 or > kMaxSide.
  static Image* create(int width, int height, Color4B fill = Color4B(0, 0, 0, 0));
  // A copy of caller-owned RGBA rows (`stride` bytes apart, top row first).
  // Does not take ownership of `rgba`. Returns null (and logs) on bad sizes.
  static Image* createFromPixels(int width, int height, const uint8_t* rgba, int stride);
  // An image of these very pixels (rows packed, width * 4 bytes each),
  // taken without a copy. Returns null (and logs) when the sizes do not fit.
  static Image* createTaking(int width, int height, std::vector<uint8_t>&& rgba);
  // Decodes a PNG or JPEG found through Files. Returns null and logs
  // `IMAGE: cannot load "name": <reason>` when it is missing, not a PNG or
  // JPEG, larger than kMaxImageSide / kMaxImagePixels, or undecodable.
  static Image* createFromFile(const std::string& name);
  // Decodes a PNG, JPEG or TIFF held in memory (`size` bytes, not owned);
  // `name` only names it in the log line. Returns null and logs
  // `IMAGE: cannot decode "name": <reason>` when it is not a usable picture.
  static Image* createFromMemory(const void* data, std::size_t size, const std::string& name);
  // The same for the file at `path` as it is (no lookup), logging nothing:
  // null with the reason in *why. Decodes the whole picture, so a damaged
  // body is found too.
  static Image* decodeFile(const std::string& path, std::string* why);
  // A not-yet-owned deep copy, or null.
  Image* clone() const;

  Image() = default;
  bool init() { return true; }

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Bytes from one row to the next (always width * 4).
  int stride() const { return width_ * 4; }
  // The RGBA bytes, top row first; null for an empty image.
  uint8_t* pixels() { return data_.empty() ? nullptr : data_.data(); }
  const uint8_t* pixels() const { return data_.empty() ? nullptr : data_.data(); }
  std::size_t byteSize() const { return data_.size(); }
  bool empty() const { return data_.empty(); }

  // y counted from the top. Outside the image: reads give transparent black,
  // writes are ignored.
  Color4B pixel(int x, int y) const;
  void setPixel(int x, int y, Color4B c);
  void fill(Color4B c);

  // Writes the image: ".png" as PNG, ".jpg"/".jpeg" as JPEG (quality 90, no
  // alpha). Another extension writes nothing. With keepAlpha false a PNG is
  // written as RGB. Returns false and logs one line on any failure.
  bool save(const std::string& path, bool keepAlpha = true) const;

  // The file it was decoded from ("" for images made in memory).
  const std::string& sourcePath() const { return path_; }

private:
  bool allocate(int width, int height);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> data_;
  std::string path_;
  friend class TextureCache;  // names the pictures it decodes ahead
};

}  // namespace engine

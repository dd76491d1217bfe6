// A fast PNG writer (internal): every row filtered "up", deflated at zlib's
// fastest level in bands on several threads (each band a separate run of
// deflate blocks in the one zlib stream, as the format allows). The file
// decodes to exactly the given pixels; it is somewhat larger than the
// smallest PNG of them.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Writes RGBA rows, `stride` bytes apart, top row first, as an RGBA PNG or,
// with keepAlpha false, an RGB one. Returns false with the reason in *error
// (and removes what it began to write) on failure.
bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, int stride, bool keepAlpha,
              std::string* error);

}  // namespace engine

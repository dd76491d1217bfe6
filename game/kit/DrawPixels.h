// The pixel kernels of the painting engine: one run of neighbouring pixels of
// one buffer row, canvas and paint side by side, RGBA bytes.
//
// Every kernel gives, byte for byte, what its rule in DrawTypes.h gives when
// applied pixel by pixel; the vector paths (SSE2, and AVX2 picked at run
// time) are only a way of getting there sooner. Nothing here logs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace DrawPixels {

// c <- p for `pixels` pixels. Canvas and paint may be the same buffer.
void copySpan(uint8_t* canvas, const uint8_t* paint, std::size_t pixels);

// c <- truncate(c * 0.6f + p * 0.4f) for `pixels` pixels.
void clearSpan(uint8_t* canvas, const uint8_t* paint, std::size_t pixels);
// The kernel clearSpan runs now, over `bytes` bytes (4 per pixel): a pass
// that calls it row after row looks it up once.
using ClearKernel = void (*)(uint8_t* canvas, const uint8_t* paint, std::size_t bytes);
ClearKernel clearKernel();
// The same rule for one byte.
uint8_t clearByte(uint8_t c, uint8_t p);

// The soft-brush rule for the pixels x0 .. x0 + pixels - 1 of canvas row y
// (canvas coordinates) around the centre (centerX, centerY).
void coverSpan(uint8_t* canvas, const uint8_t* paint, std::size_t pixels, int x0, int y, int centerX, int centerY,
               int radius);
// One pixel (4 bytes) of the soft-brush rule at (x, y).
void coverPixel(uint8_t* canvas, const uint8_t* paint, int x, int y, int centerX, int centerY, int radius);

// Whole-pixel distance used by the soft brush: exact along the centre's row
// and column, else the truncated double-precision square root.
int64_t coverDistance(int x, int y, int centerX, int centerY);

// Which set of kernels runs: "avx2" and "sse2" (vector registers, the clear
// rule 32 or 16 bytes at a time) or "scalar" (one byte at a time, what a
// build without SSE2 runs). The fastest this machine has, unless usePath
// chose another.
const char* pathName();
// Runs that set from now on (the tests run every set the machine has); ""
// picks the fastest again. Returns false, changing nothing, when this
// machine or build has no such set.
bool usePath(const std::string& name);

}  // namespace DrawPixels

#include "kit/DrawPixels.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DRAW_PIXELS_HAVE_AVX2 1
#endif

// The rules are defined by single-precision products and sums taken one at a
// time. A fused multiply-add rounds once instead of twice and would change
// some results, so contraction stays off wherever the compiler lets us say so
// (GCC does not contract in the ISO C++ mode this project builds in).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace DrawPixels {
namespace {

// The clear rule in integers. For every canvas byte c and paint byte p,
// truncate(c * 0.6f + p * 0.4f) equals (6c + 4p) / 10 (checked over all
// 65536 pairs by the tests), and for q = 6c + 4p <= 2550 the division by ten
// is (q * 6554) >> 16. So the vector paths work in 16-bit lanes.
#if defined(__SSE2__)
constexpr int kTenthMagic = 6554;
#endif

void clearScalar(uint8_t* c, const uint8_t* p, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) c[i] = clearByte(c[i], p[i]);
}

#if defined(__SSE2__)
// 16 bytes, from the values loaded at c and p. Inlined into both vector
// paths, so the AVX2 path never drops into legacy-encoded SSE code (a costly
// state switch on many chips).
inline __attribute__((always_inline)) __m128i clear16(__m128i cv, __m128i pv) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i six = _mm_set1_epi16(6);
  const __m128i magic = _mm_set1_epi16(kTenthMagic);
  __m128i qlo =
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(cv, zero), six), _mm_slli_epi16(_mm_unpacklo_epi8(pv, zero), 2));
  __m128i qhi =
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(cv, zero), six), _mm_slli_epi16(_mm_unpackhi_epi8(pv, zero), 2));
  return _mm_packus_epi16(_mm_mulhi_epu16(qlo, magic), _mm_mulhi_epu16(qhi, magic));
}

inline __attribute__((always_inline)) __m128i load16(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline __attribute__((always_inline)) void store16(uint8_t* at, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
}

// Every byte's result depends on its own two bytes only. So a run that does
// not divide into whole vectors ends with one more vector over its last 16
// bytes, which overlaps the vector before it: both are computed from the
// original values before either is stored, so the overlap gets the same
// bytes twice. The run's end is read only once the rest of the run is done:
// reading it first would wait on the previous row's last writes, which sit
// at the same offsets in their 4 KiB page for a canvas 1024 pixels wide.
inline __attribute__((always_inline)) void clearSse2Body(uint8_t* c, const uint8_t* p, std::size_t bytes) {
  if (bytes < 16) {
    clearScalar(c, p, bytes);
    return;
  }
  const std::size_t lastAt = bytes - 16;
  std::size_t i = 0;
  for (; i + 16 <= lastAt; i += 16) store16(c + i, clear16(load16(c + i), load16(p + i)));
  const __m128i last = clear16(load16(c + lastAt), load16(p + lastAt));
  if (i < lastAt) store16(c + i, clear16(load16(c + i), load16(p + i)));
  store16(c + lastAt, last);
}

void clearSse2(uint8_t* c, const uint8_t* p, std::size_t bytes) { clearSse2Body(c, p, bytes); }
#endif

#if defined(DRAW_PIXELS_HAVE_AVX2)
// With canvas and paint bytes interleaved, one multiply-add of unsigned
// bytes by the signed pairs (6, 4) gives q = 6c + 4p per 16-bit lane
// (at most 2550, so it never saturates): half the work of widening each
// side, multiplying and adding.
__attribute__((target("avx2"), always_inline)) inline __m256i clear32(__m256i cv, __m256i pv) {
  const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>(6 | (4 << 8)));
  const __m256i magic = _mm256_set1_epi16(kTenthMagic);
  // Unpacking and packing both work inside each 128-bit lane, so the bytes
  // come back in their own places.
  const __m256i qlo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(cv, pv), weights);
  const __m256i qhi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(cv, pv), weights);
  return _mm256_packus_epi16(_mm256_mulhi_epu16(qlo, magic), _mm256_mulhi_epu16(qhi, magic));
}

__attribute__((target("avx2"), always_inline)) inline __m256i load32(const uint8_t* q) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}

__attribute__((target("avx2"), always_inline)) inline void store32(uint8_t* q, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), v);
}

__attribute__((target("avx2"))) void clearAvx2(uint8_t* c, const uint8_t* p, std::size_t bytes) {
  if (bytes < 32) {
    clearSse2Body(c, p, bytes);
    return;
  }
  // The run's end as in clearSse2Body.
  const std::size_t lastAt = bytes - 32;
  std::size_t i = 0;
  for (; i + 32 <= lastAt; i += 32) store32(c + i, clear32(load32(c + i), load32(p + i)));
  const __m256i last = clear32(load32(c + lastAt), load32(p + lastAt));
  if (i < lastAt) store32(c + i, clear32(load32(c + i), load32(p + i)));
  store32(c + lastAt, last);
}
#endif

// One pixel of the soft brush with weight t: every channel is
// c * (1 - t) + p * t, each product and the sum rounded to single precision,
// then truncated. Sums outside 0..255 (t outside 0..1, which only a rectangle
// reaching beyond the radius gives) saturate.
void coverBlendScalar(uint8_t* c, const uint8_t* p, float t) {
  const float keep = 1.0f - t;
  for (int k = 0; k < 4; ++k) {
    const float a = static_cast<float>(c[k]) * keep;
    const float b = static_cast<float>(p[k]) * t;
    float sum = a + b;
    sum = sum < 0.0f ? 0.0f : (sum > 255.0f ? 255.0f : sum);
    c[k] = static_cast<uint8_t>(static_cast<int>(sum));
  }
}

#if defined(__SSE2__)
// The same with the four channels in one register.
void coverBlendSse2(uint8_t* c, const uint8_t* p, float t) {
  const float keep = 1.0f - t;
  int32_t cw, pw;
  std::memcpy(&cw, c, 4);
  std::memcpy(&pw, p, 4);
  const __m128i zero = _mm_setzero_si128();
  __m128 cf = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(cw), zero), zero));
  __m128 pf = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(pw), zero), zero));
  __m128 sum = _mm_add_ps(_mm_mul_ps(cf, _mm_set1_ps(keep)), _mm_mul_ps(pf, _mm_set1_ps(t)));
  sum = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  __m128i r = _mm_cvttps_epi32(sum);
  r = _mm_packus_epi16(_mm_packs_epi32(r, r), zero);
  int32_t out = _mm_cvtsi128_si32(r);
  std::memcpy(c, &out, 4);
}
#endif

// A set of kernels: the clear rule's, and whether the soft brush may use
// vector registers.
struct Path {
  void (*clear)(uint8_t*, const uint8_t*, std::size_t);
  bool vectorCover;
  const char* name;
};

// The paths this machine can run, fastest first.
std::vector<Path> availablePaths() {
  std::vector<Path> paths;
#if defined(DRAW_PIXELS_HAVE_AVX2)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) paths.push_back({clearAvx2, true, "avx2"});
#endif
#if defined(__SSE2__)
  paths.push_back({clearSse2, true, "sse2"});
#endif
  paths.push_back({clearScalar, false, "scalar"});
  return paths;
}

Path& currentPath() {
  static Path path = availablePaths().front();
  return path;
}

void coverBlend(uint8_t* c, const uint8_t* p, float t, bool vector) {
#if defined(__SSE2__)
  if (vector) {
    coverBlendSse2(c, p, t);
    return;
  }
#endif
  (void)vector;
  coverBlendScalar(c, p, t);
}

}  // namespace

void copySpan(uint8_t* canvas, const uint8_t* paint, std::size_t pixels) { std::memmove(canvas, paint, pixels * 4); }

uint8_t clearByte(uint8_t c, uint8_t p) { return static_cast<uint8_t>((6 * c + 4 * p) / 10); }

void clearSpan(uint8_t* canvas, const uint8_t* paint, std::size_t pixels) {
  currentPath().clear(canvas, paint, pixels * 4);
}

ClearKernel clearKernel() { return currentPath().clear; }

const char* pathName() { return currentPath().name; }

bool usePath(const std::string& name) {
  const std::vector<Path> paths = availablePaths();
  for (const Path& path : paths) {
    if (name.empty() || name == path.name) {
      currentPath() = path;
      return true;
    }
  }
  return false;
}

int64_t coverDistance(int x, int y, int centerX, int centerY) {
  const int64_t dx = static_cast<int64_t>(x) - centerX;
  const int64_t dy = static_cast<int64_t>(y) - centerY;
  if (x == centerX) return dy < 0 ? -dy : dy;
  if (y == centerY) return dx < 0 ? -dx : dx;
  const double squared =
      static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy);
  return static_cast<int64_t>(std::sqrt(squared));
}

void coverPixel(uint8_t* canvas, const uint8_t* paint, int x, int y, int centerX, int centerY, int radius) {
  const int64_t d = coverDistance(x, y, centerX, centerY);
  if (radius == 0) {
    // No weight can be formed (0 / 0 at the centre): the centre gets the
    // paint, as it does for every other radius, and the rest is kept.
    if (d == 0) std::memmove(canvas, paint, 4);
    return;
  }
  // At d == radius t is exactly 0 and the sum is exactly c; at d == 0 it is
  // exactly 1 and the sum exactly p. No shortcut needed.
  const float t = static_cast<float>(radius - d) / static_cast<float>(radius);
  coverBlend(canvas, paint, t, currentPath().vectorCover);
}

#if defined(__SSE2__)
namespace {

// Four neighbouring pixels of one row at once. Only used where every value
// is small enough for the shortcuts to be exact: |dx|, |dy| and the radius
// below 2^24, so dx^2 + dy^2 is exact in double precision (and its square
// root is |dy| on the centre's column and |dx| on its row, as the rule says),
// and radius - d converts to single precision exactly.
inline void cover4(uint8_t* c, const uint8_t* p, int dx0, double dySquared, int radius) {
  const __m128i dx = _mm_add_epi32(_mm_set1_epi32(dx0), _mm_setr_epi32(0, 1, 2, 3));
  const __m128d lo = _mm_cvtepi32_pd(dx);
  const __m128d hi = _mm_cvtepi32_pd(_mm_shuffle_epi32(dx, _MM_SHUFFLE(3, 2, 3, 2)));
  const __m128d dy2 = _mm_set1_pd(dySquared);
  const __m128i dlo = _mm_cvttpd_epi32(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(lo, lo), dy2)));
  const __m128i dhi = _mm_cvttpd_epi32(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(hi, hi), dy2)));
  const __m128i d = _mm_unpacklo_epi64(dlo, dhi);
  const __m128 t =
      _mm_div_ps(_mm_cvtepi32_ps(_mm_sub_epi32(_mm_set1_epi32(radius), d)), _mm_set1_ps(static_cast<float>(radius)));
  const __m128 keep = _mm_sub_ps(_mm_set1_ps(1.0f), t);

  const __m128i zero = _mm_setzero_si128();
  const __m128i cv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
  const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i c01 = _mm_unpacklo_epi8(cv, zero), c23 = _mm_unpackhi_epi8(cv, zero);
  const __m128i p01 = _mm_unpacklo_epi8(pv, zero), p23 = _mm_unpackhi_epi8(pv, zero);
  const __m128 cf[4] = {_mm_cvtepi32_ps(_mm_unpacklo_epi16(c01, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(c01, zero)),
                        _mm_cvtepi32_ps(_mm_unpacklo_epi16(c23, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(c23, zero))};
  const __m128 pf[4] = {_mm_cvtepi32_ps(_mm_unpacklo_epi16(p01, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(p01, zero)),
                        _mm_cvtepi32_ps(_mm_unpacklo_epi16(p23, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(p23, zero))};
  const __m128 keeps[4] = {_mm_shuffle_ps(keep, keep, 0x00), _mm_shuffle_ps(keep, keep, 0x55),
                           _mm_shuffle_ps(keep, keep, 0xAA), _mm_shuffle_ps(keep, keep, 0xFF)};
  const __m128 takes[4] = {_mm_shuffle_ps(t, t, 0x00), _mm_shuffle_ps(t, t, 0x55), _mm_shuffle_ps(t, t, 0xAA),
                           _mm_shuffle_ps(t, t, 0xFF)};
  __m128i out[4];
  for (int i = 0; i < 4; ++i) {
    __m128 sum = _mm_add_ps(_mm_mul_ps(cf[i], keeps[i]), _mm_mul_ps(pf[i], takes[i]));
    sum = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    out[i] = _mm_cvttps_epi32(sum);
  }
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c), packed);
}

}  // namespace
#endif

void coverSpan(uint8_t* canvas, const uint8_t* paint, std::size_t pixels, int x0, int y, int centerX, int centerY,
               int radius) {
  std::size_t i = 0;
#if defined(__SSE2__)
  constexpr int64_t kSmall = int64_t(1) << 24;
  const int64_t dy = static_cast<int64_t>(y) - centerY;
  const int64_t dxFirst = static_cast<int64_t>(x0) - centerX;
  const int64_t dxLast = dxFirst + static_cast<int64_t>(pixels);
  if (currentPath().vectorCover && radius != 0 && radius > -kSmall && radius < kSmall && dy > -kSmall && dy < kSmall &&
      dxFirst > -kSmall && dxLast < kSmall) {
    const double dySquared = static_cast<double>(dy) * static_cast<double>(dy);
    for (; i + 4 <= pixels; i += 4)
      cover4(canvas + i * 4, paint + i * 4, static_cast<int>(dxFirst) + static_cast<int>(i), dySquared, radius);
  }
#endif
  for (; i < pixels; ++i) {
    coverPixel(canvas + i * 4, paint + i * 4, x0 + static_cast<int>(i), y, centerX, centerY, radius);
  }
}

}  // namespace DrawPixels

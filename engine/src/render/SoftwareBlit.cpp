#include "render/SoftwareBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/Log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight-pixel kernels for processors with AVX2, compiled for it function by
// function (the rest of the build keeps its own instruction set) and taken
// only where the processor has it.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define ENGINE_WIDE_KERNELS 1
#include <immintrin.h>
#else
#define ENGINE_WIDE_KERNELS 0
#endif

namespace engine {
namespace softblit {
namespace {

template <BlendRule R>
inline void blendPixel(const uint8_t* s, uint8_t* d) {
  const unsigned a = s[3];
  if (a == 0) return;
  if (a == 255) {
    std::memcpy(d, s, 4);
    return;
  }
  const unsigned keep = 255 - a;
  if (R == BlendRule::Shares) {
    for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>((s[i] * a >> 8) + (d[i] * keep >> 8));
    d[3] = static_cast<uint8_t>((255 * a >> 8) + (d[3] * keep >> 8));
  } else {
    // d + (s - d) * a / 256 rounded down is (d * 256 + (s - d) * a) / 256:
    // the same sum without a negative part.
    for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>((d[i] * (256 - a) + s[i] * a) >> 8);
    d[3] = static_cast<uint8_t>(a + (d[3] * keep >> 8));
  }
}

inline unsigned div255(unsigned t) { return t / 255; }

inline void modulatePixel(const uint8_t* s, uint8_t* d, const Modulation& m) {
  const unsigned a = div255(s[3] * m.a);
  if (a == 0) return;  // faded to nothing: the output stays, exactly
  const unsigned c[3] = {div255(div255(s[0] * m.r) * a), div255(div255(s[1] * m.g) * a),
                         div255(div255(s[2] * m.b) * a)};
  if (m.added) {
    for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(std::min(255u, c[i] + d[i]));
    return;
  }
  const unsigned keep = 255 - a;
  for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(c[i] + div255(keep * d[i]));
  d[3] = static_cast<uint8_t>(a + div255(keep * d[3]));
}

// The part of `from` placed at `at` that lands on `to` within `within`: the
// first source pixel, the first output pixel and the size, or false.
struct Span {
  const uint8_t* src;
  uint8_t* dst;
  int w, h;
  int fromX, fromY;  // the first source pixel's place in `from`
};

bool spanOf(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within, Span* out) {
  SDL_Rect placed{at.x, at.y, from.width, from.height};
  SDL_Rect bounds{0, 0, to.width, to.height};
  SDL_Rect limit, hit;
  if (!SDL_IntersectRect(&within, &bounds, &limit) || !SDL_IntersectRect(&placed, &limit, &hit)) return false;
  out->src =
      from.data + static_cast<std::size_t>(hit.y - at.y) * from.pitch + static_cast<std::size_t>(hit.x - at.x) * 4;
  out->dst = to.data + static_cast<std::size_t>(hit.y) * to.pitch + static_cast<std::size_t>(hit.x) * 4;
  out->w = hit.w;
  out->h = hit.h;
  out->fromX = hit.x - at.x;
  out->fromY = hit.y - at.y;
  return true;
}

}  // namespace

namespace {

#if defined(__SSE2__)
// Four pixels at a time from pixel i while four remain; returns where it
// stopped.
template <BlendRule R>
inline int blendFours(const uint8_t* src, uint8_t* dst, int i, int count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(255);
  const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i ones = _mm_set1_epi16(255);
  // Steps: the output's colours weighed by 256 - a, its alpha by 255 - a.
  const __m128i keepBy = R == BlendRule::Shares ? ones : _mm_setr_epi16(256, 256, 256, 255, 256, 256, 256, 255);
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    const __m128i a32 = _mm_srli_epi32(s, 24);
    const __m128i none = _mm_cmpeq_epi32(a32, zero);
    const __m128i whole = _mm_cmpeq_epi32(a32, full);
    const int noneMask = _mm_movemask_epi8(none), wholeMask = _mm_movemask_epi8(whole);
    if (noneMask == 0xFFFF) continue;
    if (wholeMask == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    __m128i aLo = _mm_unpacklo_epi8(s, zero), aHi = _mm_unpackhi_epi8(s, zero);
    aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aLo, 0xFF), 0xFF);
    aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aHi, 0xFF), 0xFF);
    const __m128i kLo = _mm_sub_epi16(keepBy, aLo), kHi = _mm_sub_epi16(keepBy, aHi);
    __m128i mixed;
    if (R == BlendRule::Shares) {
      // The picture's alpha takes the place of a colour of 255 in the sum.
      // Products stay below 65536, so the low 16 bits are the whole product.
      const __m128i sx = _mm_or_si128(s, alphaByte);
      const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sx, zero), aLo), 8),
                                       _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLo), 8));
      const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sx, zero), aHi), 8),
                                       _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHi), 8));
      mixed = _mm_packus_epi16(lo, hi);
    } else {
      // (d * (256 - a) + s * a) >> 8 for the colours, whose sum stays at most
      // 255 * 256; da * (255 - a) >> 8 for the alpha, then a added to it.
      const __m128i sc = _mm_andnot_si128(alphaByte, s);
      const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sc, zero), aLo),
                                                      _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLo)),
                                        8);
      const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sc, zero), aHi),
                                                      _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHi)),
                                        8);
      mixed = _mm_add_epi8(_mm_packus_epi16(lo, hi), _mm_and_si128(s, alphaByte));
    }
    mixed = _mm_or_si128(_mm_and_si128(whole, s), _mm_andnot_si128(whole, mixed));
    mixed = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), mixed);
  }
  return i;
}
#endif

template <BlendRule R>
void blendRowNarrow(const uint8_t* src, uint8_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
  i = blendFours<R>(src, dst, i, count);
#endif
  for (; i < count; ++i) blendPixel<R>(src + i * 4, dst + i * 4);
}

#if ENGINE_WIDE_KERNELS
// The same arithmetic as blendFours, eight pixels a step (each 128-bit half
// of a register unpacks and packs back on its own, so the pixels keep their
// places); the pixels left over go four, then one at a time.
template <BlendRule R>
__attribute__((target("avx2"))) void blendRowWide(const uint8_t* src, uint8_t* dst, int count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi32(255);
  const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i ones = _mm256_set1_epi16(255);
  const __m256i keepBy = R == BlendRule::Shares ? ones
                                                : _mm256_setr_epi16(256, 256, 256, 255, 256, 256, 256, 255, 256, 256,
                                                                    256, 255, 256, 256, 256, 255);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    const __m256i a32 = _mm256_srli_epi32(s, 24);
    const __m256i none = _mm256_cmpeq_epi32(a32, zero);
    const __m256i whole = _mm256_cmpeq_epi32(a32, full);
    if (_mm256_movemask_epi8(none) == -1) continue;
    if (_mm256_movemask_epi8(whole) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), s);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
    __m256i aLo = _mm256_unpacklo_epi8(s, zero), aHi = _mm256_unpackhi_epi8(s, zero);
    aLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(aLo, 0xFF), 0xFF);
    aHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(aHi, 0xFF), 0xFF);
    const __m256i kLo = _mm256_sub_epi16(keepBy, aLo), kHi = _mm256_sub_epi16(keepBy, aHi);
    __m256i mixed;
    if (R == BlendRule::Shares) {
      const __m256i sx = _mm256_or_si256(s, alphaByte);
      const __m256i lo = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sx, zero), aLo), 8),
                                          _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), kLo), 8));
      const __m256i hi = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sx, zero), aHi), 8),
                                          _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), kHi), 8));
      mixed = _mm256_packus_epi16(lo, hi);
    } else {
      const __m256i sc = _mm256_andnot_si256(alphaByte, s);
      const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sc, zero), aLo),
                                                            _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), kLo)),
                                           8);
      const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sc, zero), aHi),
                                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), kHi)),
                                           8);
      mixed = _mm256_add_epi8(_mm256_packus_epi16(lo, hi), _mm256_and_si256(s, alphaByte));
    }
    mixed = _mm256_blendv_epi8(mixed, s, whole);
    mixed = _mm256_blendv_epi8(mixed, d, none);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), mixed);
  }
  i = blendFours<R>(src, dst, i, count);
  for (; i < count; ++i) blendPixel<R>(src + i * 4, dst + i * 4);
  // The upper halves of the registers cleared: code built without AVX (the
  // C library's, SDL's) runs slowly after this while they are not.
  _mm256_zeroupper();
}
#endif

// The rule of the running SDL (blendMatchesSdl() finds it).
BlendRule runningRule = BlendRule::Shares;

bool wideAvailable() {
#if ENGINE_WIDE_KERNELS
  static const bool has = SDL_HasAVX2() == SDL_TRUE;
  return has;
#else
  return false;
#endif
}

// The kernels in use: the wide ones wherever the processor has them, until
// a check against SDL finds they differ (or a test picks).
Kernels blendKernels = wideAvailable() ? Kernels::Wide : Kernels::Narrow;
Kernels modulateKernels = blendKernels;

}  // namespace

bool haveKernels(Kernels k) { return k == Kernels::Narrow || wideAvailable(); }

bool useKernels(Kernels k) {
  if (!haveKernels(k)) return false;
  blendKernels = modulateKernels = k;
  return true;
}

Kernels blendKernelsInUse() { return blendKernels; }
Kernels modulateKernelsInUse() { return modulateKernels; }

void blendRow(const uint8_t* src, uint8_t* dst, int count, BlendRule rule) {
#if ENGINE_WIDE_KERNELS
  if (blendKernels == Kernels::Wide) {
    if (rule == BlendRule::Shares) {
      blendRowWide<BlendRule::Shares>(src, dst, count);
    } else {
      blendRowWide<BlendRule::Steps>(src, dst, count);
    }
    return;
  }
#endif
  if (rule == BlendRule::Shares) {
    blendRowNarrow<BlendRule::Shares>(src, dst, count);
  } else {
    blendRowNarrow<BlendRule::Steps>(src, dst, count);
  }
}

void blendRow(const uint8_t* src, uint8_t* dst, int count) { blendRow(src, dst, count, runningRule); }

thread_local Tally tallied;

Tally& tally() { return tallied; }

void copy(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within) {
  Span s;
  if (!spanOf(from, to, at, within, &s)) return;
  const std::size_t row = static_cast<std::size_t>(s.w) * 4;
  if (from.pitch == to.pitch && row == static_cast<std::size_t>(to.pitch)) {
    // Whole rows one after the other on both sides (a background): one
    // copy, which the C library does its own way for large blocks.
    std::memcpy(s.dst, s.src, row * static_cast<std::size_t>(s.h));
  } else {
    for (int y = 0; y < s.h; ++y) {
      std::memcpy(s.dst + static_cast<std::size_t>(y) * to.pitch, s.src + static_cast<std::size_t>(y) * from.pitch,
                  row);
    }
  }
  tallied.copied += static_cast<uint64_t>(s.w) * static_cast<uint64_t>(s.h);
}

void mirror(const Pixels& from, bool flipX, bool flipY, std::vector<uint8_t>* to) {
  const std::size_t row = static_cast<std::size_t>(std::max(0, from.width)) * 4;
  to->resize(row * static_cast<std::size_t>(std::max(0, from.height)));
  for (int y = 0; y < from.height; ++y) {
    const uint8_t* src = from.data + static_cast<std::size_t>(flipY ? from.height - 1 - y : y) * from.pitch;
    uint8_t* dst = to->data() + static_cast<std::size_t>(y) * row;
    if (!flipX) {
      std::memcpy(dst, src, row);
      continue;
    }
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src) + from.width;
    uint32_t* d = reinterpret_cast<uint32_t*>(dst);
    for (int x = 0; x < from.width; ++x) std::memcpy(d + x, --s, 4);
  }
}

void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within) {
  blend(from, to, at, within, Modulation(), nullptr);
}

bool stretch(const Pixels& from, const Pixels& to) {
  SDL_Surface* src =
      SDL_CreateRGBSurfaceWithFormatFrom(from.data, from.width, from.height, 32, from.pitch, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* dst =
      SDL_CreateRGBSurfaceWithFormatFrom(to.data, to.width, to.height, 32, to.pitch, SDL_PIXELFORMAT_RGBA32);
  const bool ok = src && dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
  if (dst) SDL_FreeSurface(dst);
  if (src) SDL_FreeSurface(src);
  return ok;
}

namespace {

// Pixels whose alpha is at most this fade to nothing under opacity `a` and
// leave the output as it is (a picture faded to 1 shows only where it is
// opaque).
inline int clearBelow(uint8_t a) { return a == 0 ? 255 : 254 / a; }

#if defined(__SSE2__)
inline int modulateFours(const uint8_t* src, uint8_t* dst, int i, int count, const Modulation& m) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(255);
  const __m128i inv255 = _mm_set1_epi16(static_cast<short>(0x8081));
  // x / 255 rounded down, exactly, for every x up to 255 * 255.
  auto div = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, inv255), 7); };
  const __m128i mod = _mm_setr_epi16(m.r, m.g, m.b, m.a, m.r, m.g, m.b, m.a);
  // The alpha lane is multiplied by 255 in the premultiplication (so it
  // keeps a), and added as nothing when glowing (the output keeps its own).
  const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i alphaFactor = _mm_and_si128(alphaLane, ones);
  auto mix = [&](__m128i s16, __m128i d16) {
    const __m128i t = div(_mm_mullo_epi16(s16, mod));  // colours tinted, alpha faded
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xFF), 0xFF);
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLane, a), alphaFactor);
    __m128i c = div(_mm_mullo_epi16(t, by));  // premultiplied
    if (m.added) return _mm_andnot_si128(alphaLane, c);
    return _mm_add_epi16(c, div(_mm_mullo_epi16(_mm_sub_epi16(ones, a), d16)));
  };
  const __m128i clearAlpha = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(clearBelow(m.a)) << 24));
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    const __m128i sa = _mm_and_si128(s, alphaBytes);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(sa, clearAlpha), sa)) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), dLo), hi = mix(_mm_unpackhi_epi8(s, zero), dHi);
    const __m128i out = m.added ? _mm_adds_epu8(_mm_packus_epi16(lo, hi), d) : _mm_packus_epi16(lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), out);
  }
  return i;
}
#endif

void modulateRowNarrow(const uint8_t* src, uint8_t* dst, int count, const Modulation& m) {
  int i = 0;
#if defined(__SSE2__)
  i = modulateFours(src, dst, i, count, m);
#endif
  for (; i < count; ++i) modulatePixel(src + i * 4, dst + i * 4, m);
}

#if ENGINE_WIDE_KERNELS
// modulateFours' arithmetic on eight pixels a step (each 128-bit half on its
// own, as in blendRowWide).
struct WideModulation {
  __m256i ones, inv255, mod, alphaLane, alphaFactor;
  bool added;
};

__attribute__((target("avx2"))) inline __m256i div255Wide(__m256i x, const WideModulation& w) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, w.inv255), 7);
}

__attribute__((target("avx2"))) inline __m256i mixWide(__m256i s16, __m256i d16, const WideModulation& w) {
  const __m256i t = div255Wide(_mm256_mullo_epi16(s16, w.mod), w);
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(t, 0xFF), 0xFF);
  const __m256i by = _mm256_or_si256(_mm256_andnot_si256(w.alphaLane, a), w.alphaFactor);
  const __m256i c = div255Wide(_mm256_mullo_epi16(t, by), w);
  if (w.added) return _mm256_andnot_si256(w.alphaLane, c);
  return _mm256_add_epi16(c, div255Wide(_mm256_mullo_epi16(_mm256_sub_epi16(w.ones, a), d16), w));
}

__attribute__((target("avx2"))) void modulateRowWide(const uint8_t* src, uint8_t* dst, int count, const Modulation& m) {
  WideModulation w;
  w.ones = _mm256_set1_epi16(255);
  w.inv255 = _mm256_set1_epi16(static_cast<short>(0x8081));
  w.mod = _mm256_setr_epi16(m.r, m.g, m.b, m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b, m.a);
  w.alphaLane = _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
  w.alphaFactor = _mm256_and_si256(w.alphaLane, w.ones);
  w.added = m.added;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i clearAlpha = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(clearBelow(m.a)) << 24));
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    const __m256i sa = _mm256_and_si256(s, alphaBytes);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(sa, clearAlpha), sa)) == -1) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
    const __m256i lo = mixWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), w);
    const __m256i hi = mixWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), w);
    const __m256i packed = _mm256_packus_epi16(lo, hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), m.added ? _mm256_adds_epu8(packed, d) : packed);
  }
  i = modulateFours(src, dst, i, count, m);
  for (; i < count; ++i) modulatePixel(src + i * 4, dst + i * 4, m);
  _mm256_zeroupper();  // as in blendRowWide
}
#endif

}  // namespace

void modulateRow(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
#if ENGINE_WIDE_KERNELS
  if (modulateKernels == Kernels::Wide) {
    modulateRowWide(src, dst, count, m);
    return;
  }
#endif
  modulateRowNarrow(src, dst, count, m);
}

void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within, Modulation m) {
  blend(from, to, at, within, m, nullptr);
}

void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within, Modulation m,
           const Coverage* coverage) {
  const bool plain = m.plain();
  if (!plain && m.a == 0) return;  // faded to nothing: every output pixel stays
  Span s;
  if (!spanOf(from, to, at, within, &s)) return;
  const uint64_t pixels = static_cast<uint64_t>(s.w) * static_cast<uint64_t>(s.h);
  if (!coverage || coverage->width != from.width || coverage->height != from.height) {
    for (int y = 0; y < s.h; ++y) {
      const uint8_t* src = s.src + static_cast<std::size_t>(y) * from.pitch;
      uint8_t* dst = s.dst + static_cast<std::size_t>(y) * to.pitch;
      if (plain) {
        blendRow(src, dst, s.w);
      } else {
        modulateRow(src, dst, s.w, m);
      }
    }
    (plain ? tallied.blended : tallied.modulated) += pixels;
    return;
  }
  // Only the runs that are not clear, each clipped to the part shown: an
  // opaque one copied (what blending it gives), the rest blended.
  const int left = s.fromX, right = s.fromX + s.w;
  uint64_t copied = 0, mixed = 0;
  for (int y = 0; y < s.h; ++y) {
    const int row = s.fromY + y;
    const uint8_t* src = from.data + static_cast<std::size_t>(row) * from.pitch;
    uint8_t* dst = s.dst + static_cast<std::size_t>(y) * to.pitch - static_cast<std::ptrdiff_t>(left) * 4;
    const Coverage::Run* run = coverage->runs.data() + coverage->rows[row];
    const Coverage::Run* end = coverage->runs.data() + coverage->rows[row + 1];
    for (; run != end && run->x < right; ++run) {
      const int a = std::max(run->x, left), b = std::min(run->x + run->n, right);
      if (a >= b) continue;
      const std::size_t off = static_cast<std::size_t>(a) * 4;
      const int n = b - a;
      if (plain && run->opaque) {
        std::memcpy(dst + off, src + off, static_cast<std::size_t>(n) * 4);
        copied += static_cast<uint64_t>(n);
      } else {
        if (plain) {
          blendRow(src + off, dst + off, n);
        } else {
          modulateRow(src + off, dst + off, n, m);
        }
        mixed += static_cast<uint64_t>(n);
      }
    }
  }
  tallied.copied += copied;
  (plain ? tallied.blended : tallied.modulated) += mixed;
  tallied.skipped += pixels - copied - mixed;
}

namespace {

// What the pixels of a row are, for Coverage.
enum PixelKind : uint8_t { kClear, kOpaque, kMixed };
inline PixelKind kindOf(uint8_t alpha) { return alpha == 0 ? kClear : alpha == 255 ? kOpaque : kMixed; }

// The kind all four pixels at p share, or -1 when they differ.
inline int kindOfFour(const uint8_t* p) {
#if defined(__SSE2__)
  const __m128i a = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 24);
  const int none = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_setzero_si128())));
  const int whole = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))));
  if (none == 15) return kClear;
  if (whole == 15) return kOpaque;
  return (none | whole) == 0 ? kMixed : -1;
#else
  const PixelKind k = kindOf(p[3]);
  return kindOf(p[7]) == k && kindOf(p[11]) == k && kindOf(p[15]) == k ? k : -1;
#endif
}

}  // namespace

Coverage Coverage::of(const Pixels& picture) {
  Coverage c;
  c.width = picture.width;
  c.height = picture.height;
  c.rows.reserve(static_cast<std::size_t>(std::max(0, picture.height)) + 1);
  c.rows.push_back(0);
  bool opaque = picture.width > 0 && picture.height > 0;
  const int w = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.data + static_cast<std::size_t>(y) * picture.pitch;
    const std::size_t first = c.runs.size();
    // Pixels [x, x + n) go on as the row's last run where they meet it and
    // are of its kind, else start one.
    auto add = [&](int x, int n, bool solid) {
      if (c.runs.size() > first) {
        Run& last = c.runs.back();
        if (last.opaque == solid && last.x + last.n == x) {
          last.n += n;
          return;
        }
      }
      c.runs.push_back(Run{x, n, solid});
    };
    for (int x = 0; x < w;) {
      const PixelKind kind = kindOf(row[x * 4 + 3]);
      int end = x + 1;
      for (;;) {
        if (end + 4 <= w && kindOfFour(row + end * 4) == kind) {
          end += 4;
        } else if (end < w && kindOf(row[end * 4 + 3]) == kind) {
          ++end;
        } else {
          break;
        }
      }
      if (kind != kClear) {
        if (c.runs.size() > first) {
          const int gapAt = c.runs.back().x + c.runs.back().n;
          if (x > gapAt && x - gapAt < kFold) add(gapAt, x - gapAt, false);  // a short gap goes with the blending
        }
        add(x, end - x, kind == kOpaque && end - x >= kFold);
      }
      if (kind != kOpaque) opaque = false;
      x = end;
    }
    c.rows.push_back(static_cast<int>(c.runs.size()));
  }
  c.opaque_ = opaque;
  return c;
}

namespace {

// SDL's blit of sample pixels drawn with `m` against `row` (ours): every
// alpha of the picture against a spread of colours and output alphas;
// channels differ from each other so that a swapped channel shows.
bool sameAsSdl(const Modulation& m, const std::function<void(const uint8_t*, uint8_t*, int)>& row) {
  constexpr int kW = 256, kH = 64;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  bool same = false;
  if (src && dst && SDL_SetSurfaceBlendMode(src, m.added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND) == 0 &&
      SDL_SetSurfaceColorMod(src, m.r, m.g, m.b) == 0 && SDL_SetSurfaceAlphaMod(src, m.a) == 0) {
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<uint8_t>(seed >> 16);
    };
    for (int y = 0; y < kH; ++y) {
      uint8_t* s = static_cast<uint8_t*>(src->pixels) + y * src->pitch;
      uint8_t* d = static_cast<uint8_t*>(dst->pixels) + y * dst->pitch;
      for (int x = 0; x < kW; ++x) {
        for (int c = 0; c < 4; ++c) s[x * 4 + c] = next(), d[x * 4 + c] = next();
        s[x * 4 + 3] = static_cast<uint8_t>(x);  // every alpha on every row
        if (y == 0) d[x * 4 + 3] = 255;
      }
    }
    std::vector<uint8_t> ours(static_cast<std::size_t>(kW) * kH * 4);
    for (int y = 0; y < kH; ++y) {
      std::memcpy(&ours[static_cast<std::size_t>(y) * kW * 4], static_cast<uint8_t*>(dst->pixels) + y * dst->pitch,
                  kW * 4);
      row(static_cast<uint8_t*>(src->pixels) + y * src->pitch, &ours[static_cast<std::size_t>(y) * kW * 4], kW);
    }
    if (SDL_BlitSurface(src, nullptr, dst, nullptr) == 0) {
      same = true;
      for (int y = 0; same && y < kH; ++y) {
        same = std::memcmp(&ours[static_cast<std::size_t>(y) * kW * 4],
                           static_cast<uint8_t*>(dst->pixels) + y * dst->pitch, kW * 4) == 0;
      }
    }
  }
  if (src) SDL_FreeSurface(src);
  if (dst) SDL_FreeSurface(dst);
  return same;
}

}  // namespace

bool blendMatchesSdl() {
  static const bool matches = [] {
    // The wide kernels first where they are in use; the narrow ones if they
    // are not SDL's pixels.
    for (Kernels k : {blendKernels, Kernels::Narrow}) {
      blendKernels = k;
      for (BlendRule rule : {BlendRule::Shares, BlendRule::Steps}) {
        if (sameAsSdl(Modulation(), [rule](const uint8_t* s, uint8_t* d, int n) { blendRow(s, d, n, rule); })) {
          runningRule = rule;
          return true;
        }
      }
    }
    logf("RENDER", "this SDL blends pictures its own way: software blending left to SDL");
    return false;
  }();
  return matches;
}

bool modulatedMatchesSdl() {
  static const bool matches = [] {
    // Opacity alone, tint alone, both, and glowing with and without them.
    const Modulation samples[] = {{255, 255, 255, 128, false},
                                  {200, 90, 17, 255, false},
                                  {250, 3, 128, 61, false},
                                  {255, 255, 255, 255, true},
                                  {77, 255, 140, 190, true}};
    for (Kernels k : {modulateKernels, Kernels::Narrow}) {
      modulateKernels = k;
      bool same = true;
      for (const Modulation& m : samples) {
        same = same && sameAsSdl(m, [&m](const uint8_t* s, uint8_t* d, int n) { modulateRow(s, d, n, m); });
      }
      if (same) return true;
    }
    logf("RENDER", "this SDL blends tinted pictures its own way: they are left to SDL");
    return false;
  }();
  return matches;
}

namespace {

struct IPoint {
  long long x, y;
};

long long cross(const IPoint& a, const IPoint& b, long long cx, long long cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool topLeft(const IPoint& a, const IPoint& b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// x / d rounded down (d > 0), and what is left.
inline void floorDiv(long long x, long long d, long long* q, long long* r) {
  *q = x / d;
  *r = x % d;
  if (*r < 0) *r += d, --*q;
}

// Steps n / d along a line, n growing by `step` at each pixel: the
// quotient and remainder at the start, and those of the step (the row's
// loop adds them, carrying a remainder of d or more into the quotient).
struct Stepper {
  long long q = 0, r = 0, dq = 0, dr = 0;
  void start(long long n, long long step, long long den) {
    floorDiv(n, den, &q, &r);
    floorDiv(step, den, &dq, &dr);
  }
};

}  // namespace

bool triangleFits(const Pixels& picture, const Corner c[3]) {
  constexpr float kFar = 1 << 20;
  IPoint d[3];
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(c[i].x) < kFar && std::fabs(c[i].y) < kFar && c[i].u >= 0 && c[i].u <= 1 && c[i].v >= 0 &&
          c[i].v <= 1)) {
      return false;
    }
    d[i] = {static_cast<long long>(static_cast<int>(c[i].x)) * 2, static_cast<long long>(static_cast<int>(c[i].y)) * 2};
  }
  // SDL keeps the products below in ints: larger triangles are left to it.
  const long long texMax = std::max(picture.width, picture.height);
  return std::llabs(cross(d[0], d[1], d[2].x, d[2].y)) * (texMax + 1) < (1ll << 31);
}

bool triangle(const Pixels& picture, const Pixels& to, const SDL_Rect& within, const Corner c[3], Modulation m) {
  if (!triangleFits(picture, c)) return false;
  IPoint d[3], s[3];
  for (int i = 0; i < 3; ++i) {
    // As SDL queues them: whole pixels, then one bit of fraction.
    d[i] = {static_cast<long long>(static_cast<int>(c[i].x)) * 2, static_cast<long long>(static_cast<int>(c[i].y)) * 2};
    s[i] = {static_cast<int>(c[i].u * static_cast<float>(picture.width)),
            static_cast<int>(c[i].v * static_cast<float>(picture.height))};
  }
  long long area = cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0) return true;  // flat: SDL draws nothing

  const long long minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
  const long long minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
  SDL_Rect box{static_cast<int>(minX >> 1), static_cast<int>(minY >> 1), static_cast<int>((maxX - minX) >> 1),
               static_cast<int>((maxY - minY) >> 1)};
  // The picture's coordinates reach its last pixel, not past it.
  {
    const long long sMaxX = std::max({s[0].x, s[1].x, s[2].x}), sMinX = std::min({s[0].x, s[1].x, s[2].x});
    const long long sMaxY = std::max({s[0].y, s[1].y, s[2].y}), sMinY = std::min({s[0].y, s[1].y, s[2].y});
    for (IPoint& p : s) {
      if (sMaxX > sMinX && p.x == sMaxX) --p.x;
      if (sMaxY > sMinY && p.y == sMaxY) --p.y;
    }
  }
  const SDL_Rect bounds{0, 0, to.width, to.height};
  SDL_Rect onOutput, r;
  if (!SDL_IntersectRect(&box, &bounds, &onOutput) || !SDL_IntersectRect(&onOutput, &within, &r)) return true;

  const bool clockwise = area > 0;
  area = std::llabs(area);
  long long d2d1_y = (d[1].y - d[2].y) * 2, d0d2_y = (d[2].y - d[0].y) * 2, d1d0_y = (d[0].y - d[1].y) * 2;
  long long d1d2_x = (d[2].x - d[1].x) * 2, d2d0_x = (d[0].x - d[2].x) * 2, d0d1_x = (d[1].x - d[0].x) * 2;
  const long long px = static_cast<long long>(r.x) * 2 + 1, py = static_cast<long long>(r.y) * 2 + 1;
  long long w0Row = cross(d[1], d[2], px, py), w1Row = cross(d[2], d[0], px, py), w2Row = cross(d[0], d[1], px, py);
  if (!clockwise) {
    d2d1_y = -d2d1_y, d0d2_y = -d0d2_y, d1d0_y = -d1d0_y;
    d1d2_x = -d1d2_x, d2d0_x = -d2d0_x, d0d1_x = -d0d1_x;
    w0Row = -w0Row, w1Row = -w1Row, w2Row = -w2Row;
  }
  const long long b0 = topLeft(d[1], d[2], clockwise) ? 0 : -1;
  const long long b1 = topLeft(d[2], d[0], clockwise) ? 0 : -1;
  const long long b2 = topLeft(d[0], d[1], clockwise) ? 0 : -1;
  const long long s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
  const long long s2ax = s[2].x * area, s2ay = s[2].y * area;
  // Along a row the picture's coordinates (w0 * s20 + w1 * s21 + s2 * area)
  // / area grow by a constant: stepped exactly, no division a pixel.
  const long long stepX = d2d1_y * s20x + d0d2_y * s21x, stepY = d2d1_y * s20y + d0d2_y * s21y;
  thread_local std::vector<uint32_t> gathered;
  // The pixels x of a row where an edge's w + x * step + bias >= 0: a
  // range worked out exactly, so only the triangle's own pixels are visited.
  auto limit = [](long long w, long long step, long long bias, long long* lo, long long* hi) {
    long long q, rem;
    if (step > 0) {
      floorDiv(-bias - w, step, &q, &rem);
      *lo = std::max(*lo, rem ? q + 1 : q);
    } else if (step < 0) {
      floorDiv(w + bias, -step, &q, &rem);
      *hi = std::min(*hi, q);
    } else if (w + bias < 0) {
      *hi = -1;
    }
  };
  for (int y = 0; y < r.h; ++y) {
    long long lo = 0, hi = r.w - 1;
    limit(w0Row, d2d1_y, b0, &lo, &hi);
    limit(w1Row, d0d2_y, b1, &lo, &hi);
    limit(w2Row, d1d0_y, b2, &lo, &hi);
    if (lo <= hi) {
      const long long w0 = w0Row + lo * d2d1_y, w1 = w1Row + lo * d0d2_y;
      Stepper sx, sy;
      sx.start(w0 * s20x + w1 * s21x + s2ax, stepX, area);
      sy.start(w0 * s20y + w1 * s21y + s2ay, stepY, area);
      uint8_t* row = to.data + static_cast<std::size_t>(r.y + y) * to.pitch + static_cast<std::size_t>(r.x) * 4;
      // The span's picture pixels gathered, then blended several at a time
      // by the same arithmetic (a pixel the picture does not reach stays).
      const int n = static_cast<int>(hi - lo + 1);
      gathered.resize(static_cast<std::size_t>(n));
      // The steppers' parts in locals of this loop (the compiler keeps them
      // in registers: nothing written here can alias them).
      const uint8_t* texels = picture.data;
      const unsigned long long pw = static_cast<unsigned long long>(picture.width);
      const unsigned long long ph = static_cast<unsigned long long>(picture.height);
      const std::size_t pitch = static_cast<std::size_t>(picture.pitch);
      long long qx = sx.q, rx = sx.r, qy = sy.q, ry = sy.r;
      const long long dqx = sx.dq, drx = sx.dr, dqy = sy.dq, dry = sy.dr, den = area;
      uint32_t* out = gathered.data();
      for (int i = 0; i < n; ++i) {
        uint32_t texel = 0;
        if (static_cast<unsigned long long>(qx) < pw && static_cast<unsigned long long>(qy) < ph) {
          std::memcpy(&texel, texels + static_cast<std::size_t>(qy) * pitch + static_cast<std::size_t>(qx) * 4, 4);
        }
        out[i] = texel;
        // A remainder of den or more carried without a branch (which way
        // it goes changes from pixel to pixel), the remainder's chain from
        // pixel to pixel kept short: add, subtract, select.
        rx += drx;
        const long long overX = rx - den;
        const bool carryX = overX >= 0;
        rx = carryX ? overX : rx;
        qx += dqx + carryX;
        ry += dry;
        const long long overY = ry - den;
        const bool carryY = overY >= 0;
        ry = carryY ? overY : ry;
        qy += dqy + carryY;
      }
      modulateRow(reinterpret_cast<const uint8_t*>(gathered.data()), row + static_cast<std::size_t>(lo) * 4, n, m);
      tallied.modulated += static_cast<uint64_t>(n);
    }
    w0Row += d1d2_x, w1Row += d2d0_x, w2Row += d0d1_x;
  }
  return true;
}

bool takenForRectangle(const Corner* corners, const int idx[6], int* topLeft, int* bottomRight) {
  const int* prev = idx;
  const int* k = idx + 3;
  int shared = 0;
  for (int j = 0; j < 3; ++j) shared += prev[j] == k[0] || prev[j] == k[1] || prev[j] == k[2];
  if (shared != 2) return false;
  const Corner &c0 = corners[k[0]], &c1 = corners[k[1]], &c2 = corners[k[2]];
  // Its top-left and bottom-right corners as it picks them (on a turned
  // square, whichever the comparisons land on), then the other corner of
  // each triangle.
  int a, b;
  if (c0.x <= c1.x && c0.y <= c1.y) {
    a = c0.x <= c2.x && c0.y <= c2.y ? k[0] : k[2];
  } else {
    a = c1.x <= c2.x && c1.y <= c2.y ? k[1] : k[2];
  }
  if (c0.x >= c1.x && c0.y >= c1.y) {
    b = c0.x >= c2.x && c0.y >= c2.y ? k[0] : k[2];
  } else {
    b = c1.x >= c2.x && c1.y >= c2.y ? k[1] : k[2];
  }
  auto other = [a, b](const int* t) { return t[0] != a && t[0] != b ? t[0] : t[1] != a && t[1] != b ? t[1] : t[2]; };
  const Corner &ca = corners[a], &cb = corners[b];
  auto square = [&](const Corner& c) { return (ca.x == c.x && cb.y == c.y) || (ca.y == c.y && cb.x == c.x); };
  if (!square(corners[other(k)]) || !square(corners[other(prev)])) return false;
  if (topLeft) *topLeft = a;
  if (bottomRight) *bottomRight = b;
  return true;
}

namespace {

// Turned squares of a picture of random bytes drawn by SDL's software
// renderer and by triangle() over the same random output, with and without
// a tint, normal and added; `lineUp`: pictures whose corners line up across
// or down (turned by a multiple of 45 degrees, mirrored or not), handed
// over by index as the renderer does: SDL tests such pairs for a
// rectangle, and those it does not take for one must be triangle()'s.
bool turnedMatchSdl(bool lineUp) {
  constexpr int kW = 160, kH = 120, kPic = 23;
  const int rounds = lineUp ? 64 : 24;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, kPic, kPic + 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sw = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
  SDL_Texture* t = nullptr;
  bool same = false;
  uint32_t seed = lineUp ? 4545 : 777;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  if (sw && pic) {
    for (int y = 0; y < pic->h; ++y) {
      auto* p = static_cast<uint8_t*>(pic->pixels) + y * pic->pitch;
      for (int x = 0; x < pic->w * 4; ++x) p[x] = static_cast<uint8_t>(next());
    }
    t = SDL_CreateTextureFromSurface(sw, pic);
  }
  if (t) {
    same = true;
    std::vector<uint8_t> ours(static_cast<std::size_t>(kW) * kH * 4);
    for (int round = 0; same && round < rounds; ++round) {
      for (int y = 0; y < kH; ++y) {
        auto* p = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < kW * 4; ++x) p[x] = static_cast<uint8_t>(next());
        std::memcpy(&ours[static_cast<std::size_t>(y) * kW * 4], p, kW * 4);
      }
      Modulation m;
      m.added = round % 3 == 2;
      if (round % 2) m.r = static_cast<uint8_t>(next()), m.a = static_cast<uint8_t>(next());
      SDL_SetTextureBlendMode(t, m.added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      // A turned square (a rectangle, lined up), some way off the output in
      // later rounds: its corners the centre plus or minus half of each
      // side, lower-left, lower-right, upper-left, upper-right (y down).
      const float cx = static_cast<float>(next() % (kW + 40)) - 20, cy = static_cast<float>(next() % (kH + 40)) - 20;
      float half = 4 + static_cast<float>(next() % 40), turn = static_cast<float>(next() % 628) / 100.0f;
      float ex = std::cos(turn) * half, ey = std::sin(turn) * half, fx = ey, fy = -ex;
      if (lineUp) {
        // Each turn by 45 degrees with each mirroring, at sizes of no whole
        // pixels; squares at the odd turns (their corners line up only so).
        static const float kTurns[8][2] = {{1, 0},  {.7071f, .7071f},   {0, 1},  {-.7071f, .7071f},
                                           {-1, 0}, {-.7071f, -.7071f}, {0, -1}, {.7071f, -.7071f}};
        const int k = round % 8, mirror = round / 8 % 4;
        half += static_cast<float>(next() % 100) / 100.0f;
        const float other = k % 2 ? half : half * 0.6f + static_cast<float>(next() % 100) / 100.0f;
        const float hx = mirror & 1 ? -half : half, hy = mirror & 2 ? -other : other;
        ex = kTurns[k][0] * hx, ey = kTurns[k][1] * hx, fx = kTurns[k][1] * hy, fy = -kTurns[k][0] * hy;
      }
      const Corner q[4] = {{cx - ex + fx, cy - ey + fy, 0, 1},
                           {cx + ex + fx, cy + ey + fy, 1, 1},
                           {cx - ex - fx, cy - ey - fy, 0, 0},
                           {cx + ex - fx, cy + ey - fy, 1, 0}};
      const SDL_Color col{m.r, m.g, m.b, m.a};
      const int order[6] = {0, 1, 2, 2, 1, 3};
      SDL_Vertex v[6];
      if (lineUp) {
        // Taken for a rectangle: SDL's to draw, not triangle()'s.
        if (takenForRectangle(q, order)) continue;
        for (int i = 0; i < 4; ++i) v[i] = {{q[i].x, q[i].y}, col, {q[i].u, q[i].v}};
        same = SDL_RenderGeometry(sw, t, v, 4, order, 6) == 0;
      } else {
        for (int i = 0; i < 6; ++i) v[i] = {{q[order[i]].x, q[order[i]].y}, col, {q[order[i]].u, q[order[i]].v}};
        same = SDL_RenderGeometry(sw, t, v, 6, nullptr, 0) == 0;
      }
      if (!same) break;
      SDL_RenderFlush(sw);
      const Pixels from{static_cast<uint8_t*>(pic->pixels), pic->pitch, pic->w, pic->h};
      const Pixels to{ours.data(), kW * 4, kW, kH};
      const SDL_Rect all{0, 0, kW, kH};
      for (int k = 0; k < 2 && same; ++k) {
        const Corner tri[3] = {q[order[k * 3]], q[order[k * 3 + 1]], q[order[k * 3 + 2]]};
        same = triangle(from, to, all, tri, m);
      }
      for (int y = 0; same && y < kH; ++y) {
        same = std::memcmp(&ours[static_cast<std::size_t>(y) * kW * 4],
                           static_cast<uint8_t*>(out->pixels) + y * out->pitch, kW * 4) == 0;
      }
    }
  }
  if (t) SDL_DestroyTexture(t);
  if (sw) SDL_DestroyRenderer(sw);
  if (pic) SDL_FreeSurface(pic);
  if (out) SDL_FreeSurface(out);
  return same;
}

}  // namespace

bool trianglesMatchSdl() {
  static const bool matches = [] {
    const bool same = turnedMatchSdl(false);
    if (!same) logf("RENDER", "this SDL draws turned pictures its own way: they are left to it");
    return same;
  }();
  return matches;
}

bool lineUpTrianglesMatchSdl() {
  static const bool matches = [] {
    const bool same = trianglesMatchSdl() && turnedMatchSdl(true);
    if (!same) logf("RENDER", "this SDL draws pictures turned by 45 degrees its own way: they are left to it");
    return same;
  }();
  return matches;
}

}  // namespace softblit
}  // namespace engine

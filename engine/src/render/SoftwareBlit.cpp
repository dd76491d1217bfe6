#include "render/SoftwareBlit.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/Log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace softblit {
namespace {

inline void blendPixel(const uint8_t* s, uint8_t* d) {
  const unsigned a = s[3];
  if (a == 0) return;
  if (a == 255) {
    std::memcpy(d, s, 4);
    return;
  }
  const unsigned keep = 255 - a;
  d[0] = static_cast<uint8_t>((s[0] * a >> 8) + (d[0] * keep >> 8));
  d[1] = static_cast<uint8_t>((s[1] * a >> 8) + (d[1] * keep >> 8));
  d[2] = static_cast<uint8_t>((s[2] * a >> 8) + (d[2] * keep >> 8));
  d[3] = static_cast<uint8_t>((255 * a >> 8) + (d[3] * keep >> 8));
}

inline unsigned div255(unsigned t) { return t / 255; }

inline void modulatePixel(const uint8_t* s, uint8_t* d, const Modulation& m) {
  const unsigned a = div255(s[3] * m.a);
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
};

bool spanOf(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within, Span* out) {
  SDL_Rect placed{at.x, at.y, from.width, from.height};
  SDL_Rect bounds{0, 0, to.width, to.height};
  SDL_Rect limit, hit;
  if (!SDL_IntersectRect(&within, &bounds, &limit) || !SDL_IntersectRect(&placed, &limit, &hit)) return false;
  out->src = from.data + static_cast<std::size_t>(hit.y - at.y) * from.pitch + static_cast<std::size_t>(hit.x - at.x) * 4;
  out->dst = to.data + static_cast<std::size_t>(hit.y) * to.pitch + static_cast<std::size_t>(hit.x) * 4;
  out->w = hit.w;
  out->h = hit.h;
  return true;
}

}  // namespace

void blendRow(const uint8_t* src, uint8_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(255);
  const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i ones = _mm_set1_epi16(255);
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
    // The picture's alpha takes the place of a colour of 255 in the sum.
    const __m128i sx = _mm_or_si128(s, alphaByte);
    __m128i aLo = _mm_unpacklo_epi8(s, zero), aHi = _mm_unpackhi_epi8(s, zero);
    aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aLo, 0xFF), 0xFF);
    aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aHi, 0xFF), 0xFF);
    const __m128i kLo = _mm_sub_epi16(ones, aLo), kHi = _mm_sub_epi16(ones, aHi);
    // Products stay below 65536, so the low 16 bits are the whole product.
    const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sx, zero), aLo), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLo), 8));
    const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sx, zero), aHi), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHi), 8));
    __m128i mixed = _mm_packus_epi16(lo, hi);
    mixed = _mm_or_si128(_mm_and_si128(whole, s), _mm_andnot_si128(whole, mixed));
    mixed = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), mixed);
  }
#endif
  for (; i < count; ++i) blendPixel(src + i * 4, dst + i * 4);
}

void copy(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within) {
  Span s;
  if (!spanOf(from, to, at, within, &s)) return;
  for (int y = 0; y < s.h; ++y) {
    std::memcpy(s.dst + static_cast<std::size_t>(y) * to.pitch, s.src + static_cast<std::size_t>(y) * from.pitch,
                static_cast<std::size_t>(s.w) * 4);
  }
}

void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within) {
  Span s;
  if (!spanOf(from, to, at, within, &s)) return;
  for (int y = 0; y < s.h; ++y) {
    blendRow(s.src + static_cast<std::size_t>(y) * from.pitch, s.dst + static_cast<std::size_t>(y) * to.pitch, s.w);
  }
}

bool stretch(const Pixels& from, const Pixels& to) {
  SDL_Surface* src =
      SDL_CreateRGBSurfaceWithFormatFrom(from.data, from.width, from.height, 32, from.pitch, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(to.data, to.width, to.height, 32, to.pitch, SDL_PIXELFORMAT_RGBA32);
  const bool ok = src && dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
  if (dst) SDL_FreeSurface(dst);
  if (src) SDL_FreeSurface(src);
  return ok;
}

void modulateRow(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
  int i = 0;
#if defined(__SSE2__)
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
  // Pixels whose alpha is at most `clear` fade to nothing and leave the
  // output as it is (a picture faded to 1 shows only where it is opaque).
  const int clear = m.a == 0 ? 255 : 254 / m.a;
  const __m128i clearAlpha = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(clear) << 24));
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
#endif
  for (; i < count; ++i) modulatePixel(src + i * 4, dst + i * 4, m);
}

void blend(const Pixels& from, const Pixels& to, SDL_Point at, const SDL_Rect& within, Modulation m) {
  if (m.plain()) {
    blend(from, to, at, within);
    return;
  }
  if (m.a == 0) return;  // faded to nothing: every output pixel stays
  Span s;
  if (!spanOf(from, to, at, within, &s)) return;
  for (int y = 0; y < s.h; ++y) {
    modulateRow(s.src + static_cast<std::size_t>(y) * from.pitch, s.dst + static_cast<std::size_t>(y) * to.pitch, s.w,
                m);
  }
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
    const bool same = sameAsSdl(Modulation(), blendRow);
    if (!same) logf("RENDER", "this SDL blends pictures its own way: software blending left to SDL");
    return same;
  }();
  return matches;
}

bool modulatedMatchesSdl() {
  static const bool matches = [] {
    // Opacity alone, tint alone, both, and glowing with and without them.
    const Modulation samples[] = {{255, 255, 255, 128, false}, {200, 90, 17, 255, false}, {250, 3, 128, 61, false},
                                  {255, 255, 255, 255, true},  {77, 255, 140, 190, true}};
    bool same = true;
    for (const Modulation& m : samples) {
      same = same && sameAsSdl(m, [&m](const uint8_t* s, uint8_t* d, int n) { modulateRow(s, d, n, m); });
    }
    if (!same) logf("RENDER", "this SDL blends tinted pictures its own way: they are left to SDL");
    return same;
  }();
  return matches;
}

}  // namespace softblit
}  // namespace engine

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
  return true;
}

}  // namespace

namespace {

template <BlendRule R>
void blendRowWith(const uint8_t* src, uint8_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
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
#endif
  for (; i < count; ++i) blendPixel<R>(src + i * 4, dst + i * 4);
}

// The rule of the running SDL (blendMatchesSdl() finds it).
BlendRule runningRule = BlendRule::Shares;

}  // namespace

void blendRow(const uint8_t* src, uint8_t* dst, int count, BlendRule rule) {
  if (rule == BlendRule::Shares) {
    blendRowWith<BlendRule::Shares>(src, dst, count);
  } else {
    blendRowWith<BlendRule::Steps>(src, dst, count);
  }
}

void blendRow(const uint8_t* src, uint8_t* dst, int count) { blendRow(src, dst, count, runningRule); }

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
  SDL_Surface* dst =
      SDL_CreateRGBSurfaceWithFormatFrom(to.data, to.width, to.height, 32, to.pitch, SDL_PIXELFORMAT_RGBA32);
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
    for (BlendRule rule : {BlendRule::Shares, BlendRule::Steps}) {
      if (sameAsSdl(Modulation(), [rule](const uint8_t* s, uint8_t* d, int n) { blendRow(s, d, n, rule); })) {
        runningRule = rule;
        return true;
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
    bool same = true;
    for (const Modulation& m : samples) {
      same = same && sameAsSdl(m, [&m](const uint8_t* s, uint8_t* d, int n) { modulateRow(s, d, n, m); });
    }
    if (!same) logf("RENDER", "this SDL blends tinted pictures its own way: they are left to SDL");
    return same;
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

// Steps n / d along a line: n grows by `step` at each pixel.
struct Stepper {
  long long q = 0, r = 0, dq = 0, dr = 0, d = 1;
  void start(long long n, long long step, long long den) {
    d = den;
    floorDiv(n, d, &q, &r);
    floorDiv(step, d, &dq, &dr);
  }
  void next() {
    q += dq;
    r += dr;
    if (r >= d) r -= d, ++q;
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
  thread_local std::vector<uint8_t> gathered;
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
      gathered.resize(static_cast<std::size_t>(n) * 4);
      for (int i = 0; i < n; ++i) {
        uint32_t texel = 0;
        if (sx.q >= 0 && sy.q >= 0 && sx.q < picture.width && sy.q < picture.height) {
          std::memcpy(
              &texel,
              picture.data + static_cast<std::size_t>(sy.q) * picture.pitch + static_cast<std::size_t>(sx.q) * 4, 4);
        }
        std::memcpy(&gathered[static_cast<std::size_t>(i) * 4], &texel, 4);
        sx.next();
        sy.next();
      }
      modulateRow(gathered.data(), row + static_cast<std::size_t>(lo) * 4, n, m);
    }
    w0Row += d1d2_x, w1Row += d2d0_x, w2Row += d0d1_x;
  }
  return true;
}

bool trianglesMatchSdl() {
  static const bool matches = [] {
    constexpr int kW = 160, kH = 120, kPic = 23;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, kPic, kPic + 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
    SDL_Texture* t = nullptr;
    bool same = false;
    uint32_t seed = 777;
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
      for (int round = 0; same && round < 24; ++round) {
        for (int y = 0; y < kH; ++y) {
          auto* p = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
          for (int x = 0; x < kW * 4; ++x) p[x] = static_cast<uint8_t>(next());
          std::memcpy(&ours[static_cast<std::size_t>(y) * kW * 4], p, kW * 4);
        }
        Modulation m;
        m.added = round % 3 == 2;
        if (round % 2) m.r = static_cast<uint8_t>(next()), m.a = static_cast<uint8_t>(next());
        SDL_SetTextureBlendMode(t, m.added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        // A turned square, some way off the output in later rounds.
        const float cx = static_cast<float>(next() % (kW + 40)) - 20, cy = static_cast<float>(next() % (kH + 40)) - 20;
        const float half = 4 + static_cast<float>(next() % 40), turn = static_cast<float>(next() % 628) / 100.0f;
        const float ax = std::cos(turn) * half, ay = std::sin(turn) * half;
        const Corner q[4] = {{cx - ax + ay, cy - ay - ax, 0, 1},
                             {cx + ax + ay, cy + ay - ax, 1, 1},
                             {cx - ax - ay, cy - ay + ax, 0, 0},
                             {cx + ax - ay, cy + ay + ax, 1, 0}};
        const SDL_Color col{m.r, m.g, m.b, m.a};
        SDL_Vertex v[6];
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i) v[i] = {{q[order[i]].x, q[order[i]].y}, col, {q[order[i]].u, q[order[i]].v}};
        if (SDL_RenderGeometry(sw, t, v, 6, nullptr, 0) != 0) {
          same = false;
          break;
        }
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
    if (!same) logf("RENDER", "this SDL draws turned pictures its own way: they are left to it");
    return same;
  }();
  return matches;
}

}  // namespace softblit
}  // namespace engine

// Pictures written straight into a software output blend to exactly what
// SDL's own blit gives: every alpha against every pair of colours, and every
// pair of alphas; tinted and faded pictures, normal and glowing, for every
// opacity, every tint and every colour; compared with the SDL the tests run
// on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/SoftwareBlit.h"

namespace {

using engine::softblit::blendRow;
using engine::softblit::Kernels;
using engine::softblit::modulateRow;
using engine::softblit::Modulation;

// Each kernel test runs once with every set of kernels (those the processor
// lacks skipped), that set in use meanwhile.
class SoftwareBlit : public ::testing::TestWithParam<Kernels> {
protected:
  void SetUp() override {
    before_ = engine::softblit::blendKernelsInUse();
    if (!engine::softblit::useKernels(GetParam())) GTEST_SKIP() << "this processor has no such kernels";
  }
  void TearDown() override { engine::softblit::useKernels(before_); }

private:
  Kernels before_ = Kernels::Narrow;
};

INSTANTIATE_TEST_SUITE_P(Kernels, SoftwareBlit, ::testing::Values(Kernels::Narrow, Kernels::Wide),
                         [](const ::testing::TestParamInfo<Kernels>& p) {
                           return std::string(p.param == Kernels::Wide ? "Wide" : "Narrow");
                         });

struct Surface {
  SDL_Surface* s;
  explicit Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {}
  ~Surface() {
    if (s) SDL_FreeSurface(s);
  }
  uint8_t* row(int y) const { return static_cast<uint8_t*>(s->pixels) + y * s->pitch; }
};

// For one alpha at a time: the picture's colour and the output's colour each
// run through 0..255 (one per row, one per column); the output's alpha runs
// with its colour, so every pair of alphas is met too. The three colour
// channels carry different values, so a channel mixed up with another shows.
TEST_P(SoftwareBlit, BlendsEveryColourAndAlphaAsSdlsBlitDoes) {
  ASSERT_TRUE(engine::softblit::blendMatchesSdl());  // and the rule it follows chosen
  Surface src(256, 256), dst(256, 256);
  ASSERT_TRUE(src.s && dst.s);
  ASSERT_EQ(0, SDL_SetSurfaceBlendMode(src.s, SDL_BLENDMODE_BLEND));
  std::vector<uint8_t> ours(256 * 4);
  long differing = 0;
  int firstAlpha = -1, firstS = -1, firstD = -1;
  for (int a = 0; a < 256; ++a) {
    for (int s = 0; s < 256; ++s) {
      for (int d = 0; d < 256; ++d) {
        uint8_t* p = src.row(s) + d * 4;
        p[0] = static_cast<uint8_t>(s), p[1] = static_cast<uint8_t>(255 - s), p[2] = static_cast<uint8_t>(s ^ 0x5a);
        p[3] = static_cast<uint8_t>(a);
        uint8_t* q = dst.row(s) + d * 4;
        q[0] = static_cast<uint8_t>(d), q[1] = static_cast<uint8_t>(d ^ 0xa5), q[2] = static_cast<uint8_t>(255 - d);
        q[3] = static_cast<uint8_t>(d);
      }
    }
    std::vector<uint8_t> before(static_cast<std::size_t>(256) * 256 * 4);
    for (int y = 0; y < 256; ++y) std::memcpy(&before[static_cast<std::size_t>(y) * 1024], dst.row(y), 1024);
    ASSERT_EQ(0, SDL_BlitSurface(src.s, nullptr, dst.s, nullptr));
    for (int y = 0; y < 256; ++y) {
      std::memcpy(ours.data(), &before[static_cast<std::size_t>(y) * 1024], 1024);
      blendRow(src.row(y), ours.data(), 256);
      for (int x = 0; x < 256; ++x) {
        if (std::memcmp(&ours[x * 4], dst.row(y) + x * 4, 4) == 0) continue;
        if (differing++ == 0) firstAlpha = a, firstS = y, firstD = x;
      }
    }
  }
  EXPECT_EQ(0, differing) << "first at alpha " << firstAlpha << ", picture " << firstS << ", output " << firstD;
  EXPECT_TRUE(engine::softblit::blendMatchesSdl());
}

// For every opacity and every tint (the three channels carry different
// tints, each running through 0..255), every source colour in a row against
// pseudo-random source alphas and output pixels; then, untinted and opaque,
// every source colour and alpha against every output colour (the blend
// itself). Normal and glowing alike.
TEST_P(SoftwareBlit, TintsAndOpacitiesBlendAsSdlsBlitDoes) {
  constexpr int kRows = 8;
  for (bool added : {false, true}) {
    Surface src(256, 256), dst(256, 256), before(256, 256);
    ASSERT_TRUE(src.s && dst.s && before.s);
    ASSERT_EQ(0, SDL_SetSurfaceBlendMode(src.s, added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND));
    uint32_t seed = 99;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<uint8_t>(seed >> 24);
    };
    long differing = 0;
    std::string first;
    std::vector<uint8_t> ours(256 * 4);
    auto compare = [&](const Modulation& m, int rows) {
      for (int y = 0; y < rows; ++y) std::memcpy(before.row(y), dst.row(y), 1024);
      ASSERT_EQ(0, SDL_SetSurfaceColorMod(src.s, m.r, m.g, m.b));
      ASSERT_EQ(0, SDL_SetSurfaceAlphaMod(src.s, m.a));
      SDL_Rect part{0, 0, 256, rows};
      ASSERT_EQ(0, SDL_BlitSurface(src.s, &part, dst.s, nullptr));
      for (int y = 0; y < rows; ++y) {
        std::memcpy(ours.data(), before.row(y), 1024);
        if (m.plain()) {
          blendRow(src.row(y), ours.data(), 256);
        } else {
          modulateRow(src.row(y), ours.data(), 256, m);
        }
        for (int x = 0; x < 256; ++x) {
          if (std::memcmp(&ours[x * 4], dst.row(y) + x * 4, 4) == 0) continue;
          if (differing++ == 0) {
            first = "tint " + std::to_string(m.r) + "," + std::to_string(m.g) + "," + std::to_string(m.b) +
                    " opacity " + std::to_string(m.a) + " at " + std::to_string(x) + "," + std::to_string(y);
          }
        }
      }
    };
    for (int opacity = 0; opacity < 256; ++opacity) {
      for (int tint = 0; tint < 256; ++tint) {
        for (int y = 0; y < kRows; ++y) {
          for (int x = 0; x < 256; ++x) {
            uint8_t* p = src.row(y) + x * 4;
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(255 - x), p[2] = static_cast<uint8_t>(x ^ 0x5a);
            p[3] = next();
            uint8_t* q = dst.row(y) + x * 4;
            for (int c = 0; c < 4; ++c) q[c] = next();
          }
        }
        compare(Modulation{static_cast<uint8_t>(tint), static_cast<uint8_t>(tint ^ 0xa5),
                           static_cast<uint8_t>(255 - tint), static_cast<uint8_t>(opacity), added},
                kRows);
      }
    }
    // The blend itself: source colour and alpha against output colour and
    // alpha, with a tint of one step below white on blue only (so SDL takes
    // the modulated blit while red and green keep their colour).
    for (int a = 0; a < 256; ++a) {
      for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
          uint8_t* p = src.row(y) + x * 4;
          p[0] = static_cast<uint8_t>(y), p[1] = static_cast<uint8_t>(255 - y), p[2] = static_cast<uint8_t>(y ^ 0x5a);
          p[3] = static_cast<uint8_t>(a);
          uint8_t* q = dst.row(y) + x * 4;
          q[0] = static_cast<uint8_t>(x), q[1] = static_cast<uint8_t>(x ^ 0xa5), q[2] = static_cast<uint8_t>(255 - x);
          q[3] = static_cast<uint8_t>(x);
        }
      }
      compare(Modulation{255, 255, 254, 255, added}, 256);
    }
    EXPECT_EQ(0, differing) << (added ? "glowing" : "normal") << ": first at " << first;
  }
  EXPECT_TRUE(engine::softblit::modulatedMatchesSdl());
}

// Rows of every length from 1 to 35, starting at every pixel offset within
// 32 bytes: whole groups of eight and four and the pixels left over are
// blended by the same rule, and nothing past the row is touched.
TEST_P(SoftwareBlit, RowsOfAnyLengthAndPlaceBlendAlike) {
  const Modulation kinds[] = {Modulation(), {255, 255, 255, 90, false}, {30, 200, 255, 255, true}};
  for (const Modulation& m : kinds) {
    uint32_t seed = 7;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<uint8_t>(seed >> 24);
    };
    for (int count = 1; count <= 35; ++count) {
      for (int offset = 0; offset < 8; ++offset) {
        Surface src(count, 1), dst(count, 1);
        ASSERT_TRUE(src.s && dst.s);
        SDL_SetSurfaceBlendMode(src.s, m.added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src.s, m.r, m.g, m.b);
        SDL_SetSurfaceAlphaMod(src.s, m.a);
        std::vector<uint8_t> s(static_cast<std::size_t>(count + 8) * 4), d(s.size());
        for (int i = 0; i < count * 4; ++i) {
          src.row(0)[i] = next();
          dst.row(0)[i] = next();
        }
        src.row(0)[3] = 0;  // the special alphas among the rest
        if (count > 1) src.row(0)[7] = 255;
        std::memcpy(&s[offset * 4], src.row(0), count * 4);
        std::memcpy(&d[offset * 4], dst.row(0), count * 4);
        std::vector<uint8_t> guard = d;
        ASSERT_EQ(0, SDL_BlitSurface(src.s, nullptr, dst.s, nullptr));
        if (m.plain()) {
          blendRow(&s[offset * 4], &d[offset * 4], count);
        } else {
          modulateRow(&s[offset * 4], &d[offset * 4], count, m);
        }
        EXPECT_EQ(0, std::memcmp(&d[offset * 4], dst.row(0), count * 4))
            << count << " pixels at offset " << offset << ", opacity " << int(m.a);
        EXPECT_EQ(0, std::memcmp(d.data(), guard.data(), offset * 4)) << "before the row";
        EXPECT_EQ(0, std::memcmp(&d[(offset + count) * 4], &guard[(offset + count) * 4], (8 - offset) * 4))
            << "after the row";
      }
    }
  }
}

// Pictures whose rows mix clear, opaque and part-clear stretches of every
// length around the folding length, drawn at places that cut them (off
// every edge, clipped), plainly, faded, tinted and glowing: walking their
// Coverage gives the pixels blending them whole gives, and does pass over
// clear pixels and copy opaque ones.
TEST_P(SoftwareBlit, ACoverageBlendsThePixelsTheWholePictureDoes) {
  using engine::softblit::Coverage;
  using engine::softblit::Pixels;
  constexpr int kW = 131, kH = 37, kOut = 160;
  uint32_t seed = 2024;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  std::vector<uint8_t> pic(static_cast<std::size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    uint8_t* row = &pic[static_cast<std::size_t>(y) * kW * 4];
    for (int x = 0; x < kW;) {
      // Row 0 all clear, row 1 all opaque; the others stretches of 1 to 40.
      const int kind = y == 0 ? 0 : y == 1 ? 1 : static_cast<int>(next() % 3);
      const int n = y < 2 ? kW : 1 + static_cast<int>(next() % 40);
      for (int i = x; i < std::min(kW, x + n); ++i) {
        for (int c = 0; c < 3; ++c) row[i * 4 + c] = static_cast<uint8_t>(next());
        row[i * 4 + 3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(1 + next() % 254);
      }
      x += n;
    }
  }
  const Pixels from{pic.data(), kW * 4, kW, kH};
  const Coverage coverage = Coverage::of(from);
  ASSERT_EQ(kH + 1, static_cast<int>(coverage.rows.size()));
  EXPECT_EQ(coverage.rows[0], coverage.rows[1]) << "a clear row has no runs";
  ASSERT_EQ(coverage.rows[1] + 1, coverage.rows[2]) << "an opaque row is one run";
  EXPECT_TRUE(coverage.runs[coverage.rows[1]].opaque);
  EXPECT_FALSE(coverage.opaque());

  const Modulation kinds[] = {Modulation(),
                              {255, 255, 255, 1, false},
                              {255, 255, 255, 140, false},
                              {90, 255, 30, 255, false},
                              {200, 120, 255, 77, true}};
  const SDL_Point places[] = {{0, 0}, {7, 3}, {-45, -11}, {100, 20}, {-3, 140}};
  const SDL_Rect clips[] = {{0, 0, kOut, kOut}, {13, 5, 61, 22}};
  std::vector<uint8_t> whole(static_cast<std::size_t>(kOut) * kOut * 4), walked(whole.size());
  const Pixels wholeOut{whole.data(), kOut * 4, kOut, kOut}, walkedOut{walked.data(), kOut * 4, kOut, kOut};
  engine::softblit::Tally& tally = engine::softblit::tally();
  tally = engine::softblit::Tally();
  for (const Modulation& m : kinds) {
    for (const SDL_Point& at : places) {
      for (const SDL_Rect& clip : clips) {
        for (uint8_t& v : whole) v = static_cast<uint8_t>(next());
        walked = whole;
        engine::softblit::blend(from, wholeOut, at, clip, m);
        engine::softblit::blend(from, walkedOut, at, clip, m, &coverage);
        EXPECT_EQ(whole, walked) << "opacity " << int(m.a) << (m.added ? " glowing" : "") << " at " << at.x << ","
                                 << at.y << " within " << clip.x << "," << clip.y;
      }
    }
  }
  EXPECT_GT(tally.skipped, 0u);
  EXPECT_GT(tally.copied, 0u);

  // A wholly opaque picture is known as such.
  std::vector<uint8_t> solid(static_cast<std::size_t>(20) * 3 * 4, 255);
  EXPECT_TRUE(Coverage::of(Pixels{solid.data(), 20 * 4, 20, 3}).opaque());
}

// SDL's plain C blit between two 32-bit surfaces of the same channel order
// (the one a build without SIMD takes), as its arithmetic goes: red and blue
// side by side in one word, green alone, all in unsigned 32-bit numbers
// (a negative difference wraps around and is shifted as such).
uint32_t plainCBlend(uint32_t s, uint32_t d) {
  const uint32_t alpha = s >> 24;
  if (alpha == 0) return d;
  if (alpha == 255) return s;
  uint32_t s1 = s & 0xff00ff, d1 = d & 0xff00ff;
  d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
  uint32_t s2 = s & 0xff00, d2 = d & 0xff00;
  d2 = (d2 + ((s2 - d2) * alpha >> 8)) & 0xff00;
  const uint32_t dalpha = alpha + ((d >> 24) * (alpha ^ 0xff) >> 8);
  return d1 | d2 | (dalpha << 24);
}

// The Steps rule against that arithmetic, over every alpha, every pair of
// colours (channels carrying different values) and every pair of alphas,
// in rows long enough for the groups of eight and in short rows at every
// offset (the pixels left over), nothing past a row touched.
TEST_P(SoftwareBlit, TheStepsRuleBlendsAsSdlsPlainCBlitDoes) {
  using engine::softblit::BlendRule;
  long differing = 0;
  std::string first;
  std::vector<uint8_t> src(256 * 4), ours(256 * 4), theirs(256 * 4);
  auto compare = [&](const char* where) {
    for (int x = 0; x < 256; ++x) {
      uint32_t s, d;
      std::memcpy(&s, &src[x * 4], 4);
      std::memcpy(&d, &theirs[x * 4], 4);
      d = plainCBlend(s, d);
      std::memcpy(&theirs[x * 4], &d, 4);
    }
    for (int x = 0; x < 256; ++x) {
      if (std::memcmp(&ours[x * 4], &theirs[x * 4], 4) == 0) continue;
      if (differing++ == 0) {
        first = std::string(where) + ": picture " + std::to_string(src[x * 4]) + " alpha " +
                std::to_string(src[x * 4 + 3]) + " at " + std::to_string(x);
      }
    }
  };
  for (int a = 0; a < 256; ++a) {
    for (int s = 0; s < 256; ++s) {
      for (int d = 0; d < 256; ++d) {
        uint8_t* p = &src[d * 4];
        p[0] = static_cast<uint8_t>(s), p[1] = static_cast<uint8_t>(255 - s), p[2] = static_cast<uint8_t>(s ^ 0x5a);
        p[3] = static_cast<uint8_t>(a);
        uint8_t* q = &ours[d * 4];
        q[0] = static_cast<uint8_t>(d), q[1] = static_cast<uint8_t>(d ^ 0xa5), q[2] = static_cast<uint8_t>(255 - d);
        q[3] = static_cast<uint8_t>(d);
      }
      theirs = ours;
      blendRow(src.data(), ours.data(), 256, BlendRule::Steps);
      compare("every colour");
    }
  }
  uint32_t seed = 5;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  for (int count = 1; count <= 35; ++count) {
    for (int offset = 0; offset < 8; ++offset) {
      for (uint8_t& v : src) v = next();
      for (uint8_t& v : ours) v = next();
      src[offset * 4 + 3] = 0;
      src[offset * 4 + 7] = 255;
      theirs = ours;
      blendRow(&src[offset * 4], &ours[offset * 4], count, BlendRule::Steps);
      // The reference blends the whole row: past this row, the picture is
      // made to leave the output as it is.
      for (int x = 0; x < 256; ++x) {
        if (x < offset || x >= offset + count) src[x * 4 + 3] = 0;
      }
      compare("short rows");
    }
  }
  EXPECT_EQ(0, differing) << "first at " << first;
}

}  // namespace

namespace {

// Turned pictures (two triangles each) of many sizes, turns, places (some
// past the edges, some clipped), tints and opacities, normal and glowing,
// drawn by SDL's software renderer and by softblit::triangle(): the same
// pixels.
TEST_P(SoftwareBlit, TurnedPicturesAreDrawnAsSdlsSoftwareRendererDrawsThem) {
  constexpr int kW = 200, kH = 150;
  Surface out(kW, kH), pic(37, 29);
  ASSERT_TRUE(out.s && pic.s);
  SDL_Renderer* sw = SDL_CreateSoftwareRenderer(out.s);
  ASSERT_NE(nullptr, sw);
  uint32_t seed = 4321;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int y = 0; y < pic.s->h; ++y) {
    for (int x = 0; x < pic.s->w * 4; ++x) pic.row(y)[x] = static_cast<uint8_t>(next());
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(sw, pic.s);
  ASSERT_NE(nullptr, t);
  std::vector<uint8_t> ours(static_cast<std::size_t>(kW) * kH * 4);
  long differing = 0;
  std::string first;
  for (int round = 0; round < 400; ++round) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW * 4; ++x) out.row(y)[x] = static_cast<uint8_t>(next());
      std::memcpy(&ours[static_cast<std::size_t>(y) * kW * 4], out.row(y), kW * 4);
    }
    Modulation m;
    m.added = round % 4 == 3;
    if (round % 2)
      m.r = static_cast<uint8_t>(next()), m.g = static_cast<uint8_t>(next()), m.a = static_cast<uint8_t>(next());
    SDL_SetTextureBlendMode(t, m.added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_Rect clip{static_cast<int>(next() % 80), static_cast<int>(next() % 60), 60 + static_cast<int>(next() % 140),
                  50 + static_cast<int>(next() % 100)};
    const bool clipped = round % 5 == 4;
    SDL_RenderSetClipRect(sw, clipped ? &clip : nullptr);
    SDL_Rect within{0, 0, kW, kH};
    if (clipped) SDL_RenderGetClipRect(sw, &within);
    const float cx = static_cast<float>(next() % (kW + 60)) - 30 + static_cast<float>(next() % 100) / 100.0f;
    const float cy = static_cast<float>(next() % (kH + 60)) - 30 + static_cast<float>(next() % 100) / 100.0f;
    const float half = 0.5f + static_cast<float>(next() % 6000) / 100.0f;
    const float turn = static_cast<float>(next() % 6283) / 1000.0f;
    const float ax = std::cos(turn) * half, ay = std::sin(turn) * half;
    const engine::softblit::Corner q[4] = {{cx - ax + ay, cy - ay - ax, 0, 1},
                                           {cx + ax + ay, cy + ay - ax, 1, 1},
                                           {cx - ax - ay, cy - ay + ax, 0, 0},
                                           {cx + ax - ay, cy + ay + ax, 1, 0}};
    const int order[6] = {0, 1, 2, 2, 1, 3};
    SDL_Vertex v[6];
    for (int i = 0; i < 6; ++i) {
      v[i] = {{q[order[i]].x, q[order[i]].y}, {m.r, m.g, m.b, m.a}, {q[order[i]].u, q[order[i]].v}};
    }
    ASSERT_EQ(0, SDL_RenderGeometry(sw, t, v, 6, nullptr, 0));
    SDL_RenderFlush(sw);
    const engine::softblit::Pixels from{static_cast<uint8_t*>(pic.s->pixels), pic.s->pitch, pic.s->w, pic.s->h};
    const engine::softblit::Pixels to{ours.data(), kW * 4, kW, kH};
    for (int k = 0; k < 2; ++k) {
      const engine::softblit::Corner tri[3] = {q[order[k * 3]], q[order[k * 3 + 1]], q[order[k * 3 + 2]]};
      ASSERT_TRUE(engine::softblit::triangle(from, to, within, tri, m));
    }
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (std::memcmp(&ours[(static_cast<std::size_t>(y) * kW + x) * 4], out.row(y) + x * 4, 4) == 0) continue;
        if (differing++ == 0) {
          first = "round " + std::to_string(round) + " at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
  }
  EXPECT_EQ(0, differing) << "first in " << first;
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sw);
  EXPECT_TRUE(engine::softblit::trianglesMatchSdl());
}

// A picture SDL's software renderer draws flipped at its own size is its
// blit of mirror()'s copy: every flip with every opacity, tint and glow,
// against what SDL draws into the same random output.
TEST_P(SoftwareBlit, FlippedPicturesAreSdlsBlitOfTheMirroredCopy) {
  constexpr int kW = 64, kH = 48, kPicW = 29, kPicH = 23;
  Surface out(kW, kH), pic(kPicW, kPicH);
  ASSERT_TRUE(out.s && pic.s);
  SDL_Renderer* sw = SDL_CreateSoftwareRenderer(out.s);
  ASSERT_NE(nullptr, sw);
  uint32_t seed = 2024;
  auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
  // Clear, opaque and see-through pixels, and every colour against them.
  for (int y = 0; y < kPicH; ++y) {
    for (int x = 0; x < kPicW * 4; ++x) pic.row(y)[x] = next();
    for (int x = 0; x < kPicW; x += 5) pic.row(y)[x * 4 + 3] = (x + y) % 2 ? 0 : 255;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(sw, pic.s);
  ASSERT_NE(nullptr, t);
  const Modulation mods[] = {{},
                             {255, 255, 255, 1, false},
                             {255, 255, 255, 140, false},
                             {200, 90, 255, 255, false},
                             {17, 250, 128, 77, false},
                             {255, 255, 255, 255, true},
                             {90, 160, 240, 200, true}};
  const SDL_RendererFlip flips[] = {SDL_FLIP_HORIZONTAL, SDL_FLIP_VERTICAL,
                                    static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)};
  // Inside the output, and partly off it on each side.
  const SDL_Point places[] = {{11, 9}, {-7, 30}, {45, -5}};
  std::vector<uint8_t> ours(static_cast<std::size_t>(kW) * kH * 4), mirrored;
  std::string differs;
  int compared = 0;
  for (SDL_RendererFlip flip : flips) {
    for (const Modulation& m : mods) {
      for (const SDL_Point& at : places) {
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW * 4; ++x) out.row(y)[x] = next();
          std::memcpy(&ours[static_cast<std::size_t>(y) * kW * 4], out.row(y), kW * 4);
        }
        SDL_SetTextureBlendMode(t, m.added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, m.r, m.g, m.b);
        SDL_SetTextureAlphaMod(t, m.a);
        const SDL_Rect dst{at.x, at.y, kPicW, kPicH};
        ASSERT_EQ(0, SDL_RenderCopyEx(sw, t, nullptr, &dst, 0, nullptr, flip));
        SDL_RenderFlush(sw);
        engine::softblit::mirror(
            engine::softblit::Pixels{static_cast<uint8_t*>(pic.s->pixels), pic.s->pitch, kPicW, kPicH},
            (flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0, &mirrored);
        const engine::softblit::Pixels from{mirrored.data(), kPicW * 4, kPicW, kPicH};
        const engine::softblit::Pixels to{ours.data(), kW * 4, kW, kH};
        engine::softblit::blend(from, to, at, SDL_Rect{0, 0, kW, kH}, m);
        ++compared;
        for (int y = 0; y < kH && differs.empty(); ++y) {
          if (std::memcmp(&ours[static_cast<std::size_t>(y) * kW * 4], out.row(y), kW * 4) != 0) {
            differs = "flip " + std::to_string(flip) + " tint " + std::to_string(m.r) + "," + std::to_string(m.g) +
                      "," + std::to_string(m.b) + " opacity " + std::to_string(m.a) + (m.added ? " added" : "") +
                      " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " row " + std::to_string(y);
          }
        }
      }
    }
  }
  EXPECT_EQ(3 * 7 * 3, compared);
  EXPECT_TRUE(differs.empty()) << differs;
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sw);
}

// Pictures whose corners line up across or down (turned by a multiple of 45
// degrees, mirrored or not), handed to SDL by index as the renderer hands
// them: the pairs SDL does not take for a rectangle are rasterised as
// triangle() draws them, with every tint, opacity and glow.
TEST_P(SoftwareBlit, PicturesWithCornersInLineAreDrawnAsSdlsSoftwareRendererDrawsThem) {
  using engine::softblit::Corner;
  constexpr int kW = 120, kH = 100;
  Surface out(kW, kH), pic(21, 17);
  ASSERT_TRUE(out.s && pic.s);
  SDL_Renderer* sw = SDL_CreateSoftwareRenderer(out.s);
  ASSERT_NE(nullptr, sw);
  uint32_t seed = 99;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int y = 0; y < pic.s->h; ++y) {
    for (int x = 0; x < pic.s->w * 4; ++x) pic.row(y)[x] = static_cast<uint8_t>(next());
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(sw, pic.s);
  ASSERT_NE(nullptr, t);
  const Modulation mods[] = {{}, {255, 255, 255, 97, false}, {180, 40, 250, 255, false}, {30, 200, 90, 160, true}};
  static const float kTurns[8][2] = {{1, 0},  {.7071f, .7071f},   {0, 1},  {-.7071f, .7071f},
                                     {-1, 0}, {-.7071f, -.7071f}, {0, -1}, {.7071f, -.7071f}};
  const int order[6] = {0, 1, 2, 2, 1, 3};
  std::vector<uint8_t> ours(static_cast<std::size_t>(kW) * kH * 4);
  int drawn = 0;
  std::string differs;
  for (int k = 0; k < 8; ++k) {
    for (int mirror = 0; mirror < 4; ++mirror) {
      for (const Modulation& m : mods) {
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW * 4; ++x) out.row(y)[x] = static_cast<uint8_t>(next());
          std::memcpy(&ours[static_cast<std::size_t>(y) * kW * 4], out.row(y), kW * 4);
        }
        SDL_SetTextureBlendMode(t, m.added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        // Lower-left, lower-right, upper-left, upper-right of the picture
        // (y down), squares at the odd turns, every size some way off whole.
        const float cx = 60.3f, cy = 48.7f, half = 17.35f + static_cast<float>(k + mirror) * 1.1f;
        const float other = k % 2 ? half : half * 0.7f;
        const float hx = mirror & 1 ? -half : half, hy = mirror & 2 ? -other : other;
        const float ex = kTurns[k][0] * hx, ey = kTurns[k][1] * hx, fx = -kTurns[k][1] * hy, fy = kTurns[k][0] * hy;
        const Corner q[4] = {{cx - ex + fx, cy - ey + fy, 0, 1},
                             {cx + ex + fx, cy + ey + fy, 1, 1},
                             {cx - ex - fx, cy - ey - fy, 0, 0},
                             {cx + ex - fx, cy + ey - fy, 1, 0}};
        const bool rectangle = engine::softblit::takenForRectangle(q, order);
        // Upright and the right way round is a rectangle to SDL; mirrored
        // in one direction, it is not.
        if (k == 0) {
          EXPECT_EQ(mirror == 0 || mirror == 3, rectangle) << "mirror " << mirror;
        }
        if (rectangle) continue;
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {{q[i].x, q[i].y}, {m.r, m.g, m.b, m.a}, {q[i].u, q[i].v}};
        ASSERT_EQ(0, SDL_RenderGeometry(sw, t, v, 4, order, 6));
        SDL_RenderFlush(sw);
        const engine::softblit::Pixels from{static_cast<uint8_t*>(pic.s->pixels), pic.s->pitch, pic.s->w, pic.s->h};
        const engine::softblit::Pixels to{ours.data(), kW * 4, kW, kH};
        for (int i = 0; i < 2; ++i) {
          const Corner tri[3] = {q[order[i * 3]], q[order[i * 3 + 1]], q[order[i * 3 + 2]]};
          ASSERT_TRUE(engine::softblit::triangle(from, to, SDL_Rect{0, 0, kW, kH}, tri, m));
        }
        ++drawn;
        for (int y = 0; y < kH && differs.empty(); ++y) {
          if (std::memcmp(&ours[static_cast<std::size_t>(y) * kW * 4], out.row(y), kW * 4) != 0) {
            differs = "turn " + std::to_string(k) + " mirror " + std::to_string(mirror) + " row " + std::to_string(y);
          }
        }
      }
    }
  }
  EXPECT_TRUE(differs.empty()) << differs;
  EXPECT_GE(drawn, 8 * 4 * 4 / 2) << "most of them are triangles to SDL";
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sw);
  EXPECT_TRUE(engine::softblit::lineUpTrianglesMatchSdl());
}

}  // namespace

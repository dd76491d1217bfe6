// Pictures written straight into a software output blend to exactly what
// SDL's own blit gives: every alpha against every pair of colours, and every
// pair of alphas, compared with the SDL the tests run on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/SoftwareBlit.h"

namespace {

using engine::softblit::blendRow;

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
TEST(SoftwareBlit, BlendsEveryColourAndAlphaAsSdlsBlitDoes) {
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

// Rows of every length from 1 to 19, starting at every pixel offset within
// 16 bytes: whole groups of four and the pixels left over are blended by the
// same rule, and nothing past the row is touched.
TEST(SoftwareBlit, RowsOfAnyLengthAndPlaceBlendAlike) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  for (int count = 1; count <= 19; ++count) {
    for (int offset = 0; offset < 4; ++offset) {
      Surface src(count, 1), dst(count, 1);
      ASSERT_TRUE(src.s && dst.s);
      SDL_SetSurfaceBlendMode(src.s, SDL_BLENDMODE_BLEND);
      std::vector<uint8_t> s(static_cast<std::size_t>(count + 4) * 4), d(s.size());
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
      blendRow(&s[offset * 4], &d[offset * 4], count);
      EXPECT_EQ(0, std::memcmp(&d[offset * 4], dst.row(0), count * 4)) << count << " pixels at offset " << offset;
      EXPECT_EQ(0, std::memcmp(d.data(), guard.data(), offset * 4)) << "before the row";
      EXPECT_EQ(0, std::memcmp(&d[(offset + count) * 4], &guard[(offset + count) * 4], (4 - offset) * 4))
          << "after the row";
    }
  }
}

}  // namespace

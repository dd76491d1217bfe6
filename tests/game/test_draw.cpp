// The painting engine: the three pixel rules against a literal pixel-by-pixel
// reference, stamps and gap strips, clipping, the 0.05 s batch and its
// texture, stroke end and reloading canvases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "kit/DrawPixels.h"
#include "kit/RuvoDrawManager.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::Strong;
using engine::Vec2;

// ---- a literal reference of the rules: x outer, y inner, one pixel at a
// time, every single-precision step forced through memory so no fused
// multiply-add can sneak in ----

uint8_t refClear(uint8_t c, uint8_t p) {
  // The sum is cut, not rounded: canvas 163 under paint 255 gives 97.8 + 102 = 199.8 and is stored
  // as 199. Because of the cut, repeated passes stop short of the paint: canvas 253 under paint
  // 255 gives 253.8 and stays at 253.
  volatile float keep = static_cast<float>(c) * 0.6f;
  volatile float take = static_cast<float>(p) * 0.4f;
  float sum = keep + take;
  return static_cast<uint8_t>(static_cast<int>(sum));
}

// A rectangle reaching beyond the radius (the radius changed after it was
// queued) gives t < 0 and sums outside 0..255: those saturate.
uint8_t refCover(uint8_t c, uint8_t p, float t) {
  // The two limits have to come before the casts. Without them a sum of 300 would pass through int
  // and wrap to 44 in the byte, while the rule asks for 255.
  volatile float oneMinus = 1.0f - t;
  volatile float keep = static_cast<float>(c) * oneMinus;
  volatile float take = static_cast<float>(p) * t;
  float sum = keep + take;
  if (sum < 0) return 0;
  if (sum > 255) return 255;
  return static_cast<uint8_t>(static_cast<int>(sum));
}

// A plain copy of a picture's bytes, four to a pixel, top row first. It stays as it was when the
// engine paints on, so it can serve both as a snapshot and as the reference's own canvas.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

Pixels pixelsOf(const Image* image) {
  Pixels p;
  p.width = image->width();
  p.height = image->height();
  p.bytes.assign(image->pixels(), image->pixels() + image->byteSize());
  return p;
}

// Applies rects to canvas the way the rules are written down. Returns the
// number of pixel treatments.
long referencePass(DRAWTYPE type, const std::vector<DrawRect>& rects, int radius, Pixels& canvas, const Pixels& paint) {
  long treated = 0;
  const long W = canvas.width, H = canvas.height;
  for (const DrawRect& r : rects) {
    for (long x = r.left; x <= r.right; ++x) {
      for (long y = r.bottom; y <= r.top; ++y) {
        if (x < 0 || x >= W || y < 0 || y > H) continue;
        const long offset = ((H - y) * W + x) * 4;
        if (offset + 4 > static_cast<long>(canvas.bytes.size())) continue;
        if (offset + 4 > static_cast<long>(paint.bytes.size())) continue;
        const long dx = x - r.centerX, dy = y - r.centerY;
        if (r.circle && static_cast<long>(radius) * radius <= dx * dx + dy * dy) continue;
        ++treated;
        uint8_t* c = &canvas.bytes[offset];
        const uint8_t* p = &paint.bytes[offset];
        for (int k = 0; k < 4; ++k) {
          if (type == DRAW_COPY) {
            c[k] = p[k];
          } else if (type == DRAW_CLEAR) {
            c[k] = refClear(c[k], p[k]);
          } else {
            long d;
            if (x == r.centerX)
              d = std::labs(r.centerY - y);
            else if (y == r.centerY)
              d = std::labs(r.centerX - x);
            else
              d = static_cast<long>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            if (radius == 0) {
              // No weight can be formed: the centre gets the paint, the rest is kept.
              if (d == 0) c[k] = p[k];
              continue;
            }
            const float t = static_cast<float>(radius - d) / static_cast<float>(radius);
            c[k] = refCover(c[k], p[k], t);
          }
        }
      }
    }
  }
  return treated;
}

// The callback gets buffer coordinates, with y = 0 as the top row, not canvas points counted from
// the bottom. The result is a plain pointer; the tests that keep the picture for themselves wrap
// it in Strong.
Image* makeImage(int w, int h, const std::function<Color4B(int, int)>& at) {
  Image* image = Image::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->setPixel(x, y, at(x, y));
  return image;
}

Image* noiseImage(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  return makeImage(w, h, [&](int, int) { return Color4B(rng() & 255, rng() & 255, rng() & 255, rng() & 255); });
}

// Canvas point (x, y) of an image: buffer row H - y.
Color4B at(const Image* image, int x, int y) { return image->pixel(x, image->height() - y); }

// A manager outside the singleton, with its queues in reach.
class ProbeDraw : public RuvoDrawManager {
public:
  // Puts a rectangle straight into the queue, past the code that turns finger points into stamps
  // and strips. This is how the tests get shapes that no finger movement would produce.
  void queue(const DrawRect& r) { pendingRects.push_back(r); }
  // Passes the whole batch interval in one step, so the queue is worked off in this call and no
  // Director frame is needed.
  void runBatch() { update(0.05f); }
};

// Each probe starts with its own empty queue. It is not added to a scene here, so running frames
// doesn't touch it and its batches happen where the test calls runBatch().
Strong<ProbeDraw> makeProbe() { return Strong<ProbeDraw>(engine::makeObject<ProbeDraw>()); }

// All four edges belong to the rectangle: left 0 and right 12 cover 13 columns. If left is greater
// than right, or bottom greater than top, it covers nothing.
DrawRect rectOf(int left, int right, int bottom, int top, int cx, int cy, bool circle) {
  DrawRect r;
  r.left = left;
  r.right = right;
  r.bottom = bottom;
  r.top = top;
  r.centerX = cx;
  r.centerY = cy;
  r.circle = circle;
  return r;
}

std::string rectText(const DrawRect& r) {
  return "[" + std::to_string(r.left) + ".." + std::to_string(r.right) + " x " + std::to_string(r.bottom) + ".." +
         std::to_string(r.top) + " c(" + std::to_string(r.centerX) + "," + std::to_string(r.centerY) + ") " +
         (r.circle ? "circle" : "strip") + "]";
}

// The running game around the singleton: a scene, pictures written to a
// temporary folder, the canvas sprite at the origin so world points are
// canvas points.
class DrawScene : public ::testing::Test {
protected:
  // The order matters. The manager attaches itself to the running scene when getInstance() is
  // called, so the scene has to run first. After resetForTests() the instance is asked for again,
  // so that the tests work with the one that is current and attached.
  void SetUp() override {
    engine::Director::instance().reset();
    scene_ = engine::Scene::create();
    engine::Director::instance().runScene(scene_);
    draw_ = RuvoDrawManager::getInstance();
    draw_->resetForTests();
    draw_ = RuvoDrawManager::getInstance();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
    // The process id and the test name keep tests that run side by side in separate processes from
    // overwriting each other's pictures. The slashes are replaced before this, as they would
    // otherwise split the name into nested folders.
    dir_ = std::filesystem::temp_directory_path() / ("draw_test_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The manager goes first because it holds pictures and perhaps a sprite of the scene. The
    // scene follows, then the release pool, and the files are deleted last, when nothing needs to
    // load them any more.
    draw_->resetForTests();
    engine::Director::instance().reset();
    engine::ReleasePool::instance().drain();
    // With an error code the removal reports trouble through the value instead of throwing, so a
    // folder that can't be deleted doesn't fail a test that has passed.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string write(const std::string& name, const Image* image) {
    std::string path = (dir_ / name).string();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be used in
    // a function that returns a string.
    EXPECT_TRUE(image->save(path)) << path;
    return path;
  }
  engine::Sprite* addSprite(const std::string& file) {
    engine::Sprite* s = engine::Sprite::create(file);
    // Anchor and position at zero, with no scale, make world points equal to canvas points. A test
    // that changes any of them has to convert its finger positions.
    s->setAnchor(Vec2(0, 0));
    s->setPosition(0, 0);
    scene_->addChild(s);
    return s;
  }
  // One frame of a 60 fps game.
  void frames(int n) {
    // Three of these frames add up to the 0.05 s after which a batch runs. Tests therefore call
    // frames(3) to see queued rectangles painted, and frames(2) to stay just short of it.
    for (int i = 0; i < n; ++i) engine::Director::instance().frame(1.0 / 60.0);
  }
  // A canvas and paint pair on disk, the sprite showing the canvas, and a
  // stroke set up on it.
  engine::Sprite* stroke(int w, int h, DRAWTYPE type, int radius, bool isAuto, Image* canvas = nullptr,
                         Image* paint = nullptr) {
    // The default pictures differ at every pixel, since canvas alpha is 255 and paint alpha 128.
    // Up to 256 pixels each way no two pixels of the paint are equal either, because x * 3 and y *
    // 5 don't repeat within 256 steps, so a pixel copied from the wrong place is noticed.
    if (!canvas) canvas = makeImage(w, h, [](int x, int y) { return Color4B(x & 255, y & 255, 40, 255); });
    if (!paint) paint = makeImage(w, h, [](int x, int y) { return Color4B(200, (x * 3) & 255, (y * 5) & 255, 128); });
    // The manager takes its canvas and paint by file path, so both pictures go through the disk.
    // Tests compare with what the manager loaded and not with the pictures made here.
    canvasPath_ = write("canvas.png", canvas);
    paintPath_ = write("paint.png", paint);
    engine::Sprite* s = addSprite(canvasPath_);
    draw_->addDrawImage(s, canvasPath_, paintPath_, type, radius, isAuto);
    engine::ReleasePool::instance().drain();
    return s;
  }

  // Plain pointers that the fixture doesn't own: the Director runs the scene and draw_ is the
  // singleton. A test that runs another scene must also store it in scene_, because addSprite()
  // adds its sprites there.
  engine::Scene* scene_ = nullptr;
  RuvoDrawManager* draw_ = nullptr;
  std::filesystem::path dir_;
  std::string canvasPath_, paintPath_;
};

// ---- the rules ----

TEST(DrawRules, ClearIsSinglePrecisionTruncatedForEveryBytePair) {
  // 128 x 128 pixels hold all 65536 (canvas, paint) byte pairs once.
  Strong<Image> canvas(Image::create(128, 128));
  Strong<Image> paint(Image::create(128, 128));
  for (int i = 0; i < 65536; ++i) {
    // The low byte of the index becomes the canvas and the high byte the paint: index 1000 pairs
    // canvas 232 with paint 3.
    canvas->pixels()[i] = static_cast<uint8_t>(i & 255);
    paint->pixels()[i] = static_cast<uint8_t>(i >> 8);
  }
  for (int i = 0; i < 65536; ++i) {
    const uint8_t c = static_cast<uint8_t>(i & 255), p = static_cast<uint8_t>(i >> 8);
    // The single-byte rule is checked against the reference first. If both this and the batches
    // below fail, the rule itself is wrong and not one of the kernels.
    ASSERT_EQ(refClear(c, p), DrawPixels::clearByte(c, p)) << "c=" << int(c) << " p=" << int(p);
  }
  const Pixels original = pixelsOf(canvas.get());
  // Every path this machine has; rows of odd lengths reach each path's tail.
  for (const char* path : {"avx2", "sse2", "scalar"}) {
    // usePath() answers false for a path this machine can't run. That path is passed over, so the
    // test still succeeds on a machine with fewer instruction sets.
    if (!DrawPixels::usePath(path)) continue;
    for (int width : {128, 13, 5, 1}) {
      // The run before has painted into this canvas, so the original pairs are put back before
      // each width. The paint is only read and needs no such step.
      std::copy(original.bytes.begin(), original.bytes.end(), canvas->pixels());
      Strong<ProbeDraw> probe = makeProbe();
      probe->setInitImage(canvas.get());
      probe->setDrawImage(paint.get());
      probe->setDrawType(DRAW_CLEAR);
      // Strips side by side treat each pixel once; an overlap would blend twice and miss the
      // expected value. At width 13 the last strip runs from 117 to 129, two columns past the
      // edge, and is clipped to a short remainder.
      for (int x = 0; x < 128; x += width) probe->queue(rectOf(x, x + width - 1, 1, 128, 0, 0, false));
      probe->runBatch();
      for (int i = 0; i < 65536; ++i) {
        const uint8_t c = static_cast<uint8_t>(i & 255), p = static_cast<uint8_t>(i >> 8);
        ASSERT_EQ(refClear(c, p), canvas->pixels()[i])
            << "c=" << int(c) << " p=" << int(p) << " path " << path << ", runs of " << width;
      }
    }
  }
  EXPECT_TRUE(DrawPixels::usePath(""));
  EXPECT_FALSE(DrawPixels::usePath("no-such-path"));
}

// One run of the random comparison. The fields are filled by position in the list of cases below,
// so a new field belongs at the end or every case must be changed.
struct RuleCase {
  DRAWTYPE type;
  int radius;
  int paintHeight;  // the canvas is 37 x 29; a shorter paint cuts pixels off
  bool manyRects;   // batches of up to 40 overlapping rectangles
};

// The table is indexed by the enum's number, so its order has to follow DRAWTYPE: 0 is copy, 1
// cover and 2 clear. Numbers outside that range get a fallback name instead of reading past the
// table.
const char* ruleName(DRAWTYPE type) {
  static const char* const names[] = {"copy", "cover", "clear"};
  return type >= 0 && type < 3 ? names[type] : "unknown";
}

// What ctest and a failure message show of a case, in place of its bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << ruleName(c.type) << " radius " << c.radius << ", paint height " << c.paintHeight
      << (c.manyRects ? ", many rectangles" : "");
}

class DrawRulesVsReference : public ::testing::TestWithParam<RuleCase> {};

// Test names may hold only letters, digits and underscores, so a minus sign is spelled out: radius
// -4 with cover becomes cover_rminus4_paint29. The names must also differ from case to case, which
// is why each field goes into them.
std::string ruleCaseName(const ::testing::TestParamInfo<RuleCase>& info) {
  const int r = info.param.radius;
  return std::string(ruleName(info.param.type)) + "_r" + (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r)) +
         "_paint" + std::to_string(info.param.paintHeight) + (info.param.manyRects ? "_many" : "");
}

TEST_P(DrawRulesVsReference, EveryPixelMatchesAcrossRandomBatches) {
  const RuleCase rc = GetParam();
  const int W = 37, H = 29;
  for (const char* path : {"avx2", "sse2", "scalar"}) {
    if (!DrawPixels::usePath(path)) continue;
    SCOPED_TRACE(std::string("kernels: ") + path);
    std::mt19937 rng(1234u + rc.type * 100u + static_cast<uint32_t>(rc.radius + 10) + rc.paintHeight);
    Strong<Image> canvas(noiseImage(W, H, 7));
    Strong<Image> paint(noiseImage(W, rc.paintHeight, 8));
    Pixels expect = pixelsOf(canvas.get());
    const Pixels paintPixels = pixelsOf(paint.get());

    Strong<ProbeDraw> probe = makeProbe();
    probe->setInitImage(canvas.get());
    probe->setDrawImage(paint.get());
    probe->setDrawType(rc.type);
    probe->setRadius(rc.radius);
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
    for (int batch = 0; batch < 40; ++batch) {
      std::vector<DrawRect> rects;
      const int count = pick(1, rc.manyRects ? 40 : 6);
      for (int i = 0; i < count; ++i) {
        const int cx = pick(-12, W + 12), cy = pick(-12, H + 12);
        const bool circle = pick(0, 1) == 1;
        // Stamps reach the radius around their centre; strips are anything
        // around it, including empty and inside-out rectangles.
        DrawRect r =
            circle ? rectOf(cx - rc.radius, cx + rc.radius, cy - rc.radius, cy + rc.radius, cx, cy, true)
                   : rectOf(cx - pick(-1, 12), cx + pick(-1, 12), cy - pick(-1, 12), cy + pick(-1, 12), cx, cy, false);
        rects.push_back(r);
        probe->queue(r);
      }
      const long treated = referencePass(rc.type, rects, rc.radius, expect, paintPixels);
      probe->runBatch();
      ASSERT_EQ(treated > 0, probe->getTextureDirty()) << "batch " << batch;
      for (std::size_t b = 0; b < expect.bytes.size(); ++b) {
        if (expect.bytes[b] != canvas->pixels()[b]) {
          const int px = static_cast<int>(b / 4) % W, row = static_cast<int>(b / 4) / W;
          FAIL() << "batch " << batch << ": canvas point (" << px << ", " << H - row << ") channel " << b % 4
                 << " expected " << int(expect.bytes[b]) << ", got " << int(canvas->pixels()[b]) << "; first rect "
                 << rectText(rects[0]);
        }
      }
    }

    // The single-pixel forms of the rules agree with the reference as well.
    const DrawRect around = rectOf(0, 0, 0, 0, W / 2, H / 2, false);
    for (int x = -2; x < W + 2; ++x) {
      for (int y = -2; y < H + 3; ++y) {
        if (rc.type == DRAW_COPY) probe->onDrawCopyImage(x, y);
        if (rc.type == DRAW_CLEAR) probe->onDrawClearImage(x, y);
        if (rc.type == DRAW_COVER) probe->onDrawCoverImage(around, x, y);
        DrawRect one = rectOf(x, x, y, y, around.centerX, around.centerY, false);
        referencePass(rc.type, {one}, rc.radius, expect, paintPixels);
      }
    }
    EXPECT_EQ(expect.bytes, pixelsOf(canvas.get()).bytes);
  }
  DrawPixels::usePath("");
}

// A paint height of 20 leaves the nine lowest canvas rows without paint. With a radius of 0 or
// less the stamps paint nothing: at 0 the centre is already outside the circle, and below 0 the
// rectangle is inside-out. Only the strips do any work in those cases, and they test the unusual
// weights.
INSTANTIATE_TEST_SUITE_P(Rules, DrawRulesVsReference,
                         ::testing::Values(RuleCase{DRAW_COPY, 25, 29, false}, RuleCase{DRAW_COPY, 7, 20, false},
                                           RuleCase{DRAW_COPY, 6, 29, true}, RuleCase{DRAW_CLEAR, 50, 29, false},
                                           RuleCase{DRAW_CLEAR, 7, 20, true}, RuleCase{DRAW_COVER, 9, 29, false},
                                           RuleCase{DRAW_COVER, 25, 20, true}, RuleCase{DRAW_COVER, 1, 29, false},
                                           RuleCase{DRAW_COVER, 0, 29, false}, RuleCase{DRAW_COVER, -4, 29, false},
                                           RuleCase{DRAW_CLEAR, 0, 29, false}, RuleCase{DRAW_COPY, -3, 29, false}),
                         ruleCaseName);

TEST(DrawRules, CoverWeighsByWholePixelDistance) {
  // Canvas 0, paint 200 everywhere, radius 10 around (20, 20). A lying strip
  // through the centre reaches exactly the radius at its ends; a stamp
  // reaches the diagonals.
  const int R = 10;
  // One row for each distance rule. The expected values are cut to whole numbers just as the
  // engine cuts them: at (27, 27) the distance counts as 9, the weight is (10 - 9) / 10 and 200
  // becomes 20.
  struct Expect {
    bool strip;
    int x, y;
    int value;
    const char* why;
  } table[] = {
      {true, 20, 20, 200, "the centre takes the paint"},
      {true, 30, 20, 0, "at the radius the canvas is kept"},
      {true, 10, 20, 0, "at the radius on the other side too"},
      {true, 25, 20, static_cast<int>(200 * 0.5f), "halfway: t = 0.5"},
      {false, 23, 24, static_cast<int>(200 * 0.5f), "3-4-5: distance 5, t = 0.5"},
      {false, 27, 27, static_cast<int>(200 * (static_cast<float>(R - 9) / R)), "sqrt(98) = 9.9 truncates to 9"},
      {false, 20, 21, static_cast<int>(200 * (static_cast<float>(R - 1) / R)), "one pixel up, along the column"},
  };
  for (const Expect& e : table) {
    // Each row gets a canvas of its own. On a shared one the weights would pile up, and the
    // expected values hold only for a single pass over zero.
    Strong<Image> canvas(Image::create(40, 40, Color4B(0, 0, 0, 0)));
    Strong<Image> paint(Image::create(40, 40, Color4B(200, 200, 200, 200)));
    Strong<ProbeDraw> probe = makeProbe();
    probe->setInitImage(canvas.get());
    probe->setDrawImage(paint.get());
    probe->setDrawType(DRAW_COVER);
    probe->setRadius(R);
    // The two shapes differ at the radius. A strip includes its end pixels and gives them weight
    // 0, while a stamp leaves such pixels out, so only a strip shows that the weight really
    // reaches zero there.
    if (e.strip)
      probe->decodeLineVector(Vec2(20, 20), true);
    else
      probe->decodePointVector(Vec2(20, 20));
    probe->runBatch();
    EXPECT_EQ(e.value, at(canvas.get(), e.x, e.y).r) << e.why << " at (" << e.x << ", " << e.y << ")";
  }
}

// ---- stamps, strips and clipping through the running game ----

TEST_F(DrawScene, CopyStampChangesExactlyThePixelsInsideTheCircle) {
  engine::Sprite* sprite = stroke(200, 200, DRAW_COPY, 25, true);
  // Taken before the first stamp, as the manager paints into the canvas itself and the old pixels
  // would otherwise be lost.
  Strong<Image> before(draw_->getInitImage()->clone());
  draw_->onDrawBegan(Vec2(100, 100));
  frames(3);
  const Image* canvas = draw_->getInitImage();
  const Image* paint = draw_->getDrawImage();
  int changed = 0;
  // Canvas points run from 1 to 200 upwards. y = 0 would ask for buffer row 200, one past the
  // last.
  for (int y = 1; y <= 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool inside = (x - 100) * (x - 100) + (y - 100) * (y - 100) < 625;
      const Color4B want = inside ? at(paint, x, y) : at(before.get(), x, y);
      ASSERT_EQ(want, at(canvas, x, y)) << "(" << x << ", " << y << ") " << (inside ? "inside" : "outside");
      changed += inside;
    }
  }
  EXPECT_EQ(1941, changed) << "lattice points strictly inside a circle of radius 25";
  ASSERT_NE(nullptr, sprite->texture());
  // The sprite must show the same bytes as the canvas, so this checks the upload and not just the
  // painting.
  EXPECT_EQ(pixelsOf(canvas).bytes, pixelsOf(sprite->texture()->image()).bytes);
}

TEST_F(DrawScene, ClearPassesGo102Then163) {
  stroke(120, 120, DRAW_CLEAR, 50, true, Image::create(120, 120, Color4B(0, 0, 0, 0)),
         Image::create(120, 120, Color4B(255, 255, 255, 255)));
  // Starting from 0 under paint 255: the first pass gives 102; the second 61.2 + 102, cut to 163;
  // the third 97.8 + 102, cut to 199. A stamp applied twice in one pass would skip one of these
  // values.
  const int expected[] = {102, 163, 199};
  for (int pass = 0; pass < 3; ++pass) {
    draw_->onDrawBegan(Vec2(60, 60));
    frames(3);
    const Color4B c = at(draw_->getInitImage(), 60, 60);
    EXPECT_EQ(Color4B(expected[pass], expected[pass], expected[pass], expected[pass]), c) << "pass " << pass + 1;
  }
}

struct MoveCase {
  const char* name;
  DRAWTYPE type;
  bool isAuto;
  Vec2 from, to;
  // The number of pixel steps plus one, as both ends get a strip: 40 pixels sideways make 41.
  // Where it is 0, first and last are not looked at.
  int strips;
  DrawRect first, last;  // the first and last strip
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name << ": " << ruleName(c.type) << (c.isAuto ? "" : " without gap filling") << " from (" << c.from.x << ","
      << c.from.y << ") to (" << c.to.x << "," << c.to.y << "), " << c.strips << " strips";
}

// DrawScene is already a gtest fixture, so the parameter is added through WithParamInterface.
// TestWithParam would bring in a second Test base.
class DrawMoves : public DrawScene, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(DrawMoves, QueueOneStampAndOneStripPerPixelStep) {
  const MoveCase mc = GetParam();
  stroke(300, 300, mc.type, 25, mc.isAuto);
  draw_->onDrawBegan(mc.from);
  draw_->onDrawMoved(mc.to);
  const std::vector<DrawRect>& q = draw_->getPendingRects();
  // No frame has run, so the queue still holds everything: the first stamp at 0, the stamp of the
  // move at 1 and the strips from 2 on. The size has to be right before those places are read,
  // hence ASSERT.
  ASSERT_EQ(static_cast<std::size_t>(2 + mc.strips), q.size()) << "began stamp + moved stamp + strips";
  const int tx = static_cast<int>(mc.to.x), ty = static_cast<int>(mc.to.y);
  EXPECT_EQ(rectText(rectOf(tx - 25, tx + 25, ty - 25, ty + 25, tx, ty, true)), rectText(q[1]));
  if (mc.strips == 0) return;
  EXPECT_EQ(rectText(mc.first), rectText(q[2]));
  EXPECT_EQ(rectText(mc.last), rectText(q.back()));
  for (std::size_t i = 2; i < q.size(); ++i) EXPECT_FALSE(q[i].circle) << "strip " << i - 2;
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, DrawMoves,
    ::testing::Values(
        // 40 pixels sideways: 41 upright strips 11 wide, one per column.
        MoveCase{"right40", DRAW_COPY, true, Vec2(50, 100), Vec2(90, 100), 41, rectOf(45, 55, 75, 125, 50, 100, false),
                 rectOf(85, 95, 75, 125, 90, 100, false)},
        MoveCase{"right40NoAuto", DRAW_COPY, false, Vec2(50, 100), Vec2(90, 100), 0, {}, {}},
        MoveCase{"left40", DRAW_COPY, true, Vec2(90, 100), Vec2(50, 100), 41, rectOf(85, 95, 75, 125, 90, 100, false),
                 rectOf(45, 55, 75, 125, 50, 100, false)},
        // Up 30: lying strips, one per row.
        MoveCase{"up30", DRAW_COPY, true, Vec2(100, 100), Vec2(100, 130), 31, rectOf(75, 125, 95, 105, 100, 100, false),
                 rectOf(75, 125, 125, 135, 100, 130, false)},
        // Shallow slope 10 over 20: rows follow the line, truncated.
        MoveCase{"diagonal", DRAW_COPY, true, Vec2(100, 100), Vec2(120, 110), 21,
                 rectOf(95, 105, 75, 125, 100, 100, false), rectOf(115, 125, 85, 135, 120, 110, false)},
        // Other rules have no strip width.
        MoveCase{"clearDown20", DRAW_CLEAR, true, Vec2(100, 100), Vec2(100, 80), 21,
                 rectOf(75, 125, 100, 100, 100, 100, false), rectOf(75, 125, 80, 80, 100, 80, false)},
        // No move at all: one strip at the previous point.
        MoveCase{"still", DRAW_COPY, true, Vec2(100.5f, 100.5f), Vec2(100.5f, 100.5f), 1,
                 rectOf(75, 125, 95, 105, 100, 100, false), rectOf(75, 125, 95, 105, 100, 100, false)}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

TEST_F(DrawScene, SideSweepPaintsTheWholeBandWithoutSeams) {
  stroke(200, 200, DRAW_COPY, 25, true);
  draw_->onDrawBegan(Vec2(50, 100));
  // The stamps alone would not fill this band. Column 70 is 20 pixels from both centres, so with
  // radius 25 they reach only 14 rows up and down there; rows further out can get their paint only
  // from the strips.
  draw_->onDrawMoved(Vec2(90, 100));
  frames(3);
  // Every pixel of the band between the two centres, 25 up and down, is
  // paint: the strips close the gap between the stamps.
  for (int x = 50; x <= 90; ++x)
    for (int y = 76; y <= 124; ++y)
      ASSERT_EQ(at(draw_->getDrawImage(), x, y), at(draw_->getInitImage(), x, y)) << x << "," << y;
}

struct EdgeCase {
  const char* name;
  Vec2 centre;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name << " at (" << c.centre.x << "," << c.centre.y << ")";
}

class DrawEdges : public DrawScene, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DrawEdges, StampsAreClippedPixelByPixel) {
  // A 64 x 48 canvas; stamps centred on its edges. Rows are stored one after
  // another, so a stamp leaking past the right edge would show up at the
  // left of the neighbouring row, and one below y = 1 past the buffer's end.
  const int W = 64, H = 48, R = 10;
  // The reference copy is taken right after the set-up and before the first stamp, so it starts
  // from the same loaded pixels as the engine.
  stroke(W, H, DRAW_COPY, R, true);
  Pixels expect = pixelsOf(draw_->getInitImage());
  const Pixels paint = pixelsOf(draw_->getDrawImage());
  const EdgeCase ec = GetParam();
  draw_->onDrawBegan(ec.centre);
  frames(3);
  const int cx = static_cast<int>(ec.centre.x), cy = static_cast<int>(ec.centre.y);
  referencePass(DRAW_COPY, {rectOf(cx - R, cx + R, cy - R, cy + R, cx, cy, true)}, R, expect, paint);
  const Pixels got = pixelsOf(draw_->getInitImage());
  // This loop looks only at points that should have been painted and names the first one that
  // wasn't. The comparison of all bytes after it finds the opposite mistake, pixels changed
  // outside the stamp.
  for (int y = 0; y <= H + 1; ++y) {
    for (int x = -1; x <= W; ++x) {
      const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) < R * R;
      if (!inside || x < 0 || x >= W || y < 1 || y > H) continue;
      ASSERT_EQ(at(draw_->getDrawImage(), x, y), at(draw_->getInitImage(), x, y)) << "inside at " << x << "," << y;
    }
  }
  EXPECT_EQ(expect.bytes, got.bytes) << "only points with 0 <= x < W and 1 <= y <= H change";
}

INSTANTIATE_TEST_SUITE_P(Clip, DrawEdges,
                         ::testing::Values(EdgeCase{"rightEdge", Vec2(64, 20)}, EdgeCase{"leftEdge", Vec2(0, 20)},
                                           EdgeCase{"bottomRow", Vec2(30, 0)}, EdgeCase{"topRow", Vec2(30, 48)},
                                           EdgeCase{"bottomRightCorner", Vec2(63, 1)},
                                           EdgeCase{"farOutside", Vec2(-500, 900)}),
                         [](const ::testing::TestParamInfo<EdgeCase>& param) { return std::string(param.param.name); });

struct StrokeCase {
  const char* name;
  int width, height, paintHeight, radius;
};

void PrintTo(const StrokeCase& c, std::ostream* os) {
  *os << c.name << ": " << c.width << " x " << c.height << " canvas, paint height " << c.paintHeight << ", radius "
      << c.radius;
}

class DrawCopyStrokes : public DrawScene, public ::testing::WithParamInterface<StrokeCase> {};

// Whole strokes through the copy pass against the pixel-by-pixel reference:
// seeded random finger paths in every direction, several moves to a batch,
// starting and ending beyond the canvas edges, over rows the brush covers
// from end to end, and again after the canvas was reloaded. The pass joins
// runs, strips and whole rows however it likes; the bytes must not show it.
TEST_P(DrawCopyStrokes, EveryBatchMatchesTheReference) {
  const StrokeCase sc = GetParam();
  engine::Sprite* sprite = stroke(sc.width, sc.height, DRAW_COPY, sc.radius, true, noiseImage(sc.width, sc.height, 3),
                                  noiseImage(sc.width, sc.paintHeight, 4));
  const Pixels original = pixelsOf(draw_->getInitImage());
  Pixels expect = original;
  std::mt19937 rng(99u + static_cast<uint32_t>(sc.width * 7 + sc.radius));
  // Points reach past every edge. Half of the touches land on one of three
  // shared heights, so level strokes of one batch share their rows and
  // their strips meet, overlap or stop a pixel apart.
  auto coord = [&](int size) {
    const int reach = sc.radius + 4;
    return static_cast<float>(-reach + static_cast<int>(rng() % static_cast<uint32_t>(size + 2 * reach + 1))) +
           static_cast<float>(rng() % 4) / 4.0f;
  };
  auto touch = [&]() {
    const float y = rng() % 2 ? coord(sc.height) : static_cast<float>(sc.height) * static_cast<float>(rng() % 3) / 2.0f;
    return Vec2(coord(sc.width), y);
  };
  int batches = 0, changed = 0;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      draw_->clearDrawImage(canvasPath_);
      ASSERT_EQ(original.bytes, pixelsOf(draw_->getInitImage()).bytes) << "the reload wipes the paint";
      expect = original;
    }
    for (int strokeIndex = 0; strokeIndex < 16; ++strokeIndex) {
      draw_->setIsAuto(rng() % 4 != 0);  // now and then stamps alone
      Vec2 p = touch();
      draw_->onDrawBegan(p);
      const int moves = 1 + static_cast<int>(rng() % 12);
      for (int m = 0; m < moves; ++m) {
        // Level, upright and slanted steps, short and long, and now and
        // then a touch somewhere else within the same batch.
        const int kind = static_cast<int>(rng() % 5);
        const float step = static_cast<float>(1 + rng() % 30) + static_cast<float>(rng() % 2) / 2.0f;
        const float across = (rng() % 2 ? 1.0f : -1.0f) * step;
        const float slant = (rng() % 2 ? 1.0f : -1.0f) * static_cast<float>(rng() % 20) / 4.0f;
        if (kind == 4) {
          p = touch();
          draw_->onDrawBegan(p);
        } else {
          if (kind == 0) p = Vec2(p.x + across, p.y);
          if (kind == 1) p = Vec2(p.x, p.y + across);
          if (kind == 2) p = Vec2(p.x + across, p.y + slant);
          if (kind == 3) p = Vec2(p.x + slant, p.y + across);
          draw_->onDrawMoved(p);
        }
        if (rng() % 3 != 0 && m + 1 < moves) continue;  // more moves to this batch
        // Fresh paint for every batch: a pixel missed, or copied where no
        // rectangle reaches, differs from what the canvas holds already.
        Image* livePaint = draw_->getDrawImage();
        for (std::size_t b = 0; b < livePaint->byteSize(); ++b) livePaint->pixels()[b] = static_cast<uint8_t>(rng());
        const Pixels paint = pixelsOf(livePaint);
        const std::vector<DrawRect> rects = draw_->getPendingRects();
        referencePass(DRAW_COPY, rects, sc.radius, expect, paint);
        draw_->update(0.05f);
        ++batches;
        const Pixels got = pixelsOf(draw_->getInitImage());
        for (std::size_t b = 0; b < expect.bytes.size(); ++b) {
          if (expect.bytes[b] == got.bytes[b]) continue;
          const int px = static_cast<int>(b / 4) % sc.width, row = static_cast<int>(b / 4) / sc.width;
          FAIL() << "round " << round << ", stroke " << strokeIndex << ", batch of " << rects.size()
                 << " rectangles: canvas point (" << px << ", " << sc.height - row << ") channel " << b % 4
                 << " expected " << int(expect.bytes[b]) << ", got " << int(got.bytes[b]);
        }
      }
      // The stroke closes and the next one starts afresh, as a screen does.
      draw_->onDrawEnd();
      draw_->update(0.05f);
      draw_->addDrawImage(sprite, canvasPath_, paintPath_, DRAW_COPY, sc.radius, true);
    }
  }
  for (std::size_t b = 0; b < expect.bytes.size(); b += 4) changed += expect.bytes[b] != original.bytes[b];
  EXPECT_GT(batches, 40);
  EXPECT_GT(changed, sc.width * sc.paintHeight / 4) << "the strokes reach a good part of the canvas";
}

INSTANTIATE_TEST_SUITE_P(Copy, DrawCopyStrokes,
                         ::testing::Values(
                             // The brush wider than the canvas: most covered rows run end to end.
                             StrokeCase{"narrow", 23, 41, 41, 14},
                             // The makeup screens' radius on a canvas a few brushes wide.
                             StrokeCase{"wide", 150, 90, 90, 25},
                             // A paint shorter than the canvas cuts runs at its last byte.
                             StrokeCase{"shortPaint", 40, 36, 25, 9}),
                         [](const ::testing::TestParamInfo<StrokeCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(DrawScene, StripsAPixelApartInOneBatchLeaveTheColumnBetween) {
  // Two level strokes of one batch on the same rows: strips 5 .. 25 and
  // 27 .. 47 (the copy strips reach 5 either side), stamps too small to
  // reach column 26. That column, and only it, keeps the canvas.
  const int W = 60, H = 30, R = 5;
  stroke(W, H, DRAW_COPY, R, true, noiseImage(W, H, 5), noiseImage(W, H, 6));
  Pixels expect = pixelsOf(draw_->getInitImage());
  draw_->onDrawBegan(Vec2(10, 15));
  draw_->onDrawMoved(Vec2(20, 15));
  draw_->onDrawBegan(Vec2(32, 15));
  draw_->onDrawMoved(Vec2(42, 15));
  referencePass(DRAW_COPY, draw_->getPendingRects(), R, expect, pixelsOf(draw_->getDrawImage()));
  draw_->update(0.05f);
  for (int y = 10; y <= 20; ++y) {
    EXPECT_EQ(at(draw_->getDrawImage(), 25, y), at(draw_->getInitImage(), 25, y)) << "y " << y;
    EXPECT_FALSE(at(draw_->getDrawImage(), 26, y) == at(draw_->getInitImage(), 26, y)) << "y " << y;
    EXPECT_EQ(at(draw_->getDrawImage(), 27, y), at(draw_->getInitImage(), 27, y)) << "y " << y;
  }
  EXPECT_EQ(expect.bytes, pixelsOf(draw_->getInitImage()).bytes);
}

TEST_F(DrawScene, RowZeroNeverPaintsAndTheTopRowDoes) {
  // A strip lying on y = 0 must change nothing; one on y = H the top row.
  const int W = 40, H = 30;
  stroke(W, H, DRAW_COPY, 0, false);
  Strong<ProbeDraw> probe = makeProbe();
  // The probe is given the very canvas the singleton holds, so its painting shows up in
  // draw_->getInitImage(). The stroke above serves only to load the two pictures.
  probe->setInitImage(draw_->getInitImage());
  probe->setDrawImage(draw_->getDrawImage());
  Strong<Image> before(draw_->getInitImage()->clone());
  probe->queue(rectOf(-5, W + 5, 0, 0, 0, 0, false));
  probe->runBatch();
  EXPECT_FALSE(probe->getTextureDirty());
  EXPECT_EQ(pixelsOf(before.get()).bytes, pixelsOf(draw_->getInitImage()).bytes);
  // Of the rows H to H + 3 only y = H is on the canvas, and it is buffer row 0. Row 1 is compared
  // with the earlier copy afterwards, to show that the strip did not slip down by one.
  probe->queue(rectOf(-5, W + 5, H, H + 3, 0, 0, false));
  probe->runBatch();
  EXPECT_TRUE(probe->getTextureDirty());
  for (int x = 0; x < W; ++x) EXPECT_EQ(draw_->getDrawImage()->pixel(x, 0), draw_->getInitImage()->pixel(x, 0));
  for (int x = 0; x < W; ++x) EXPECT_EQ(before->pixel(x, 1), draw_->getInitImage()->pixel(x, 1));
}

TEST_F(DrawScene, FingerPositionsAreMappedThroughTheSpriteTransform) {
  engine::Sprite* sprite = stroke(100, 80, DRAW_COPY, 3, false);
  sprite->setAnchor(Vec2(0.5f, 0.5f));
  sprite->setPosition(300, 200);
  sprite->setScale(2);
  // World (300, 200) is the sprite's centre: canvas point (50, 40). Ten
  // world pixels right and up are five canvas pixels.
  draw_->onDrawBegan(Vec2(300, 200));
  // Gap filling is off for this stroke, so the move adds its stamp and nothing else, and the queue
  // holds exactly two rectangles.
  draw_->onDrawMoved(Vec2(310, 210));
  ASSERT_EQ(2u, draw_->getPendingRects().size());
  EXPECT_EQ(rectText(rectOf(47, 53, 37, 43, 50, 40, true)), rectText(draw_->getPendingRects()[0]));
  EXPECT_EQ(rectText(rectOf(52, 58, 42, 48, 55, 45, true)), rectText(draw_->getPendingRects()[1]));
}

// ---- batches, textures and the stroke's life ----

TEST_F(DrawScene, OneBatchAndOneTextureEveryThirdFrame) {
  engine::Sprite* sprite = stroke(160, 120, DRAW_COPY, 8, true);
  engine::Texture* fileTexture = sprite->texture();
  ASSERT_NE(nullptr, fileTexture);
  // The bytes are copied now, because comparing the texture with itself at the end would not
  // reveal that a batch had painted into it.
  const Pixels fileBytes = pixelsOf(fileTexture->image());
  draw_->onDrawBegan(Vec2(20, 20));
  engine::Texture* shown = nullptr;
  uint64_t lastVersion = 0;
  int uploads = 0;
  for (int frame = 1; frame <= 12; ++frame) {
    draw_->onDrawMoved(Vec2(20.0f + frame * 9.0f, 20.0f + frame * 7.0f));
    frames(1);
    // With a move before every frame there is something queued each time, so an empty queue after
    // a frame means that its batch ran. Twelve frames hold four such batches, at frames 3, 6, 9
    // and 12.
    const bool batchFrame = frame % 3 == 0;
    EXPECT_EQ(!batchFrame, draw_->getPendingRects().size() > 0) << "frame " << frame;
    if (!batchFrame) continue;
    engine::Texture* now = sprite->texture();
    ASSERT_NE(fileTexture, now) << "the file's texture is shared: never painted into";
    if (!shown) {
      shown = now;
    } else {
      EXPECT_EQ(shown, now) << "later batches update the stroke's texture in place";
      // The pointer stays the same, so the rising version is what shows that new pixels were put
      // into the texture.
      EXPECT_GT(now->version(), lastVersion);
    }
    lastVersion = now->version();
    ++uploads;
    EXPECT_EQ(pixelsOf(draw_->getInitImage()).bytes, pixelsOf(now->image()).bytes)
        << "frame " << frame << ": the texture shows the whole canvas";
  }
  EXPECT_EQ(4, uploads);
  EXPECT_EQ(fileBytes.bytes, pixelsOf(fileTexture->image()).bytes);
}

TEST_F(DrawScene, TextureFollowsTheCanvasWhenTheSpriteIsGivenAnotherPicture) {
  engine::Sprite* sprite = stroke(90, 90, DRAW_COPY, 10, false);
  draw_->onDrawBegan(Vec2(20, 20));
  frames(3);
  // The screen shows its file again mid-stroke; the next batch paints far
  // from the first stamp, and the sprite must show both stamps.
  sprite->setPicture(canvasPath_);
  engine::Texture* fileTexture = sprite->texture();
  // The two stamps of radius 10 are about 70 pixels apart and share no pixel. An upload of just
  // the newly painted area would therefore leave the first stamp missing from the sprite.
  draw_->onDrawMoved(Vec2(70, 70));
  frames(3);
  ASSERT_NE(fileTexture, sprite->texture());
  EXPECT_EQ(pixelsOf(draw_->getInitImage()).bytes, pixelsOf(sprite->texture()->image()).bytes);
}

TEST_F(DrawScene, StrokeEndReleasesThePaintAndStopsUploads) {
  engine::Sprite* sprite = stroke(80, 80, DRAW_COPY, 10, true);
  // The test holds a reference of its own, so the picture can still be read and counted after the
  // manager has dropped it. The count below includes this reference.
  Strong<Image> paint(draw_->getDrawImage());
  const int held = paint->referenceCount();
  draw_->onDrawBegan(Vec2(40, 40));
  // The stroke ends before any frame has run, so the stamp is still waiting in the queue. Ending
  // must not throw it away, and the paint has to stay loaded until it has been applied.
  draw_->onDrawEnd();
  frames(3);  // the queued stamp is still applied
  EXPECT_EQ(at(paint.get(), 40, 40), at(draw_->getInitImage(), 40, 40));
  EXPECT_EQ(1u, draw_->getPaintIcons().size());
  engine::Texture* shown = sprite->texture();
  const uint64_t version = shown->version();
  frames(3);  // nothing queued: the stroke closes
  EXPECT_TRUE(draw_->getPaintIcons().empty());
  // The count falls by just one although both the cache entry and the current paint are gone, so
  // the manager must not hold a second counted reference to the paint.
  EXPECT_EQ(held - 1, paint->referenceCount()) << "the cache let go of the paint picture";
  EXPECT_EQ(nullptr, draw_->getDrawImage());
  EXPECT_EQ(nullptr, draw_->getTargetSprite());
  EXPECT_EQ(1u, draw_->getCanvasIcons().size()) << "canvases keep their paint between strokes";
  draw_->onDrawBegan(Vec2(10, 10));
  draw_->onDrawMoved(Vec2(60, 60));
  EXPECT_TRUE(draw_->getPendingRects().empty()) << "no stroke is set up";
  frames(6);
  EXPECT_EQ(shown, sprite->texture());
  // The same texture with the same version: with no stroke open, six more frames have uploaded
  // nothing.
  EXPECT_EQ(version, shown->version());
}

TEST_F(DrawScene, ClearDrawImageReloadsIntoTheCanvasAStrokeStillHolds) {
  engine::Sprite* sprite = stroke(100, 100, DRAW_COPY, 12, false);
  const Pixels fileBytes = pixelsOf(draw_->getInitImage());
  // Kept to compare addresses later. The reload has to fill this same object, because a stroke in
  // progress would go on painting into the old one if the cache were given a new canvas.
  Image* held = draw_->getInitImage();
  draw_->onDrawBegan(Vec2(30, 30));
  frames(3);
  // Makes sure the stamp really changed the canvas; otherwise the check that the reload wiped it
  // would pass without proving anything.
  ASSERT_NE(fileBytes.bytes, pixelsOf(held).bytes);
  draw_->clearDrawImage(canvasPath_);
  EXPECT_EQ(held, draw_->getInitImageIcon(canvasPath_)) << "reloaded in place, not replaced";
  EXPECT_EQ(fileBytes.bytes, pixelsOf(held).bytes) << "the paint is wiped";
  // The stroke goes on writing into the canvas it holds, and the sprite
  // shows exactly that canvas: the reloaded pixels plus the new stamp.
  draw_->onDrawMoved(Vec2(70, 70));
  frames(3);
  EXPECT_EQ(at(draw_->getDrawImage(), 70, 70), at(held, 70, 70));
  // The index is the first byte of point (30, 30), the centre of the wiped stamp: row 70, column
  // 30, byte 28120. It must still have the file's value, so the new batch did not bring the old
  // paint back.
  EXPECT_EQ(fileBytes.bytes[((100 - 30) * 100 + 30) * 4], held->pixels()[((100 - 30) * 100 + 30) * 4]);
  EXPECT_EQ(pixelsOf(held).bytes, pixelsOf(sprite->texture()->image()).bytes);
}

TEST_F(DrawScene, ClearDrawImageKeepsTheCanvasWhenTheFileWentBad) {
  stroke(50, 50, DRAW_COPY, 10, false);
  draw_->onDrawBegan(Vec2(25, 25));
  frames(3);
  const Pixels painted = pixelsOf(draw_->getInitImage());
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
    const char* logged;
  } cases[] = {
      {"gone", [](const std::string& p) { std::filesystem::remove(p); }, "cannot load"},
      {"resized", [](const std::string& p) { Strong<Image>(Image::create(20, 20, Color4B(1, 2, 3, 4)))->save(p); },
       "the file is now 20x20, the canvas is 50x50"},
  };
  for (const Case& c : cases) {
    c.spoil(canvasPath_);
    engine::LogCapture log;
    draw_->clearDrawImage(canvasPath_);
    EXPECT_EQ(1, log.lines()) << c.name << ": " << log.text();
    EXPECT_TRUE(log.contains(canvasPath_) && log.contains(c.logged)) << c.name << ": " << log.text();
    EXPECT_EQ(painted.bytes, pixelsOf(draw_->getInitImage()).bytes) << c.name;
  }
}

TEST_F(DrawScene, MissingPicturesAreCachedEmptyAndPaintNothing) {
  const std::string good = write("good.png", Strong<Image>(noiseImage(30, 30, 3)).get());
  const std::string missing = (dir_ / "nope.png").string();
  engine::Sprite* sprite = addSprite(good);
  struct Case {
    const char* name;
    std::string canvas, paint;
  } cases[] = {{"missingCanvas", missing, good}, {"missingPaint", good, missing}};
  for (const Case& c : cases) {
    const Pixels before = pixelsOf(draw_->getInitImageIcon(good));
    engine::Texture* shown = sprite->texture();
    engine::forgetFileProblems();  // both cases miss the same file: each as a launch's first look
    engine::LogCapture log;
    draw_->addDrawImage(sprite, c.canvas, c.paint, DRAW_COPY, 10, true);
    EXPECT_EQ(1, log.lines()) << c.name << ": " << log.text();
    EXPECT_TRUE(log.contains("nope.png")) << c.name << ": " << log.text();
    draw_->onDrawBegan(Vec2(15, 15));
    draw_->onDrawMoved(Vec2(20, 15));
    frames(3);
    EXPECT_EQ(before.bytes, pixelsOf(draw_->getInitImageIcon(good)).bytes) << c.name;
    EXPECT_EQ(shown, sprite->texture()) << c.name << ": nothing changed, nothing uploaded";
    // Asked again, the missing file is not tried again.
    engine::LogCapture again;
    draw_->addDrawImage(sprite, c.canvas, c.paint, DRAW_COPY, 10, true);
    EXPECT_EQ(0, again.lines()) << c.name << ": " << again.text();
    draw_->onDrawEnd();
    frames(3);
  }
}

TEST_F(DrawScene, MismatchedPaintIsReportedAndCutToItsOwnData) {
  const std::string canvas = write("c.png", Strong<Image>(noiseImage(40, 40, 1)).get());
  const std::string paint = write("p.png", Strong<Image>(noiseImage(40, 10, 2)).get());
  engine::Sprite* sprite = addSprite(canvas);
  engine::LogCapture log;
  draw_->addDrawImage(sprite, canvas, paint, DRAW_COPY, 30, false);
  EXPECT_EQ(1, log.lines()) << log.text();
  EXPECT_TRUE(log.contains("40x10") && log.contains("40x40")) << log.text();
  Pixels expect = pixelsOf(draw_->getInitImage());
  draw_->onDrawBegan(Vec2(20, 20));
  frames(3);
  // The canvas corner farthest from the centre is about 28.3 pixels away, inside the radius of 30,
  // so the circle cuts nothing off. What limits the copy is the paint alone: its ten rows cover
  // the points with y from 31 to 40.
  referencePass(DRAW_COPY, {rectOf(-10, 50, -10, 50, 20, 20, true)}, 30, expect, pixelsOf(draw_->getDrawImage()));
  EXPECT_EQ(expect.bytes, pixelsOf(draw_->getInitImage()).bytes) << "only the top 10 rows had paint to copy";
}

TEST_F(DrawScene, AbsurdFingerPositionsAreDroppedWithOneLine) {
  engine::Sprite* sprite = stroke(60, 60, DRAW_COPY, 5, true);
  draw_->onDrawBegan(Vec2(30, 30));
  {
    engine::LogCapture log;
    // 3.0e9 doesn't fit into an int, whose limit is 2147483647, and C++ leaves such a conversion
    // undefined. One strip per pixel over that distance would also mean billions of rectangles, so
    // each jump adds only its stamp.
    draw_->onDrawMoved(Vec2(3.0e9f, 30));
    draw_->onDrawMoved(Vec2(-3.0e9f, 30));
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_EQ(3u, draw_->getPendingRects().size()) << "three stamps, no strips for the jumps";
  }
  {
    engine::LogCapture log;
    // At scale 0 the sprite's transform has no inverse, so a world point can't be turned into a
    // canvas point. Such moves queue nothing, and the count stays at the three stamps from before.
    sprite->setScale(0);
    draw_->onDrawMoved(Vec2(30, 30));
    draw_->onDrawMoved(Vec2(31, 30));
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_EQ(3u, draw_->getPendingRects().size());
  }
  frames(3);  // the far stamps clip to nothing; no crash, no stray writes
  EXPECT_EQ(at(draw_->getDrawImage(), 30, 30), at(draw_->getInitImage(), 30, 30));
}

TEST_F(DrawScene, TheSingletonFollowsTheRunningScene) {
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  EXPECT_EQ(scene_, draw->parent());
  EXPECT_EQ(draw, RuvoDrawManager::getInstance());
  // A new scene: the old one takes its child along, the next call moves the
  // singleton into the new scene, where it is scheduled again.
  engine::Scene* next = engine::Scene::create();
  engine::Director::instance().runScene(next);
  // The fixture's scene has to follow, because stroke() adds its sprite to scene_ and the old
  // scene is no longer running.
  scene_ = next;
  EXPECT_EQ(draw, RuvoDrawManager::getInstance());
  EXPECT_EQ(next, draw->parent());
  stroke(50, 50, DRAW_COPY, 5, false);
  draw->onDrawBegan(Vec2(25, 25));
  // Two frames make only about 0.033 s. The third completes the interval, which shows that the
  // manager is updated by the new scene.
  frames(2);
  EXPECT_EQ(1u, draw->getPendingRects().size()) << "no batch before 0.05 s";
  frames(1);
  EXPECT_TRUE(draw->getPendingRects().empty());
  EXPECT_EQ(at(draw->getDrawImage(), 25, 25), at(draw->getInitImage(), 25, 25));
}

}  // namespace

TEST_F(DrawScene, ASpriteRemovedMidStrokeStaysValidUntilTheStrokeCloses) {
  engine::Sprite* sprite = stroke(80, 80, DRAW_COPY, 10, true);
  draw_->onDrawBegan(Vec2(40, 40));
  // The scene gives up the sprite here, and from now on the test relies on the manager's hold on
  // it. That is why the pointer may still be used below, up to the point where the stroke closes.
  sprite->removeFromParent();  // a screen change takes the face away
  frames(3);                   // the queued stamp is applied to the held sprite
  ASSERT_EQ(sprite, draw_->getTargetSprite());
  EXPECT_NE(nullptr, sprite->texture()) << "the batch uploaded into the sprite it holds";
  draw_->onDrawEnd();
  // The queue is already empty, so the stroke closes at the next batch that finds nothing to
  // paint. After that the sprite may be gone, and the test no longer reads through its pointer.
  frames(6);
  EXPECT_EQ(nullptr, draw_->getTargetSprite()) << "the stroke let go of it";
}

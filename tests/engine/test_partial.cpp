// Frames drawn only where their drawing differs from the last frame's are
// the whole frames, pixel for pixel: pictures moving, turning, fading and
// tinted, taken out and put in between others, swapped in depth, clipped
// by a moving clip, particles, the background gone (the clear showing) and
// back, a new clear colour, new pixels in a texture; and SDL's own drawing
// draws the frame whole.
#include <cstring>
#include <string>
#include <vector>

#include "RenderSupport.h"
#include "engine/ScrollView.h"

namespace {

using namespace render_test;

// Several tiles each way, so that most of a frame is left as it was.
class PartialFrameTest : public SizedRenderTest<200, 150> {
protected:
  Image* drawnWhole() {
    Renderer& r = platform->renderer();
    r.beginFrame();
    scene->visit(r, Affine::identity(), Tint());
    r.endFrame();
    return r.readPixels();
  }

  // The frame just stepped against the same frame drawn whole: the pixels
  // that differ (0 when they are the same), the first of them in `first`.
  long differing(std::string* first) {
    Strong<Image> stepped(platform->renderer().readPixels());
    Strong<Image> whole(drawnWhole());
    if (!stepped || !whole || stepped->byteSize() != whole->byteSize()) return -1;
    long n = 0;
    for (int y = 0; y < kBigH; ++y) {
      for (int x = 0; x < kBigW; ++x) {
        if (stepped->pixel(x, y) == whole->pixel(x, y)) continue;
        if (n++ == 0) *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
    return n;
  }
};

// Particles as a particle system hands them over: a pair of triangles each.
struct Sparks : Node {
  Strong<Texture> texture;
  float phase = 0;
  static Sparks* create() { return makeObject<Sparks>(); }
  void draw(Renderer& r, const Affine&, const Tint&) override {
    std::vector<Vertex> v;
    for (int i = 0; i < 5; ++i) {
      const float cx = 20.f + 37.f * static_cast<float>(i) + phase * static_cast<float>(i % 3),
                  cy = 30.f + 21.f * static_cast<float>(i % 4);
      const float half = 3.5f + static_cast<float>(i), turn = phase * 0.05f + static_cast<float>(i);
      const float ax = std::cos(turn) * half, ay = std::sin(turn) * half;
      const Color4B c(255, static_cast<uint8_t>(120 + 25 * i), 200, static_cast<uint8_t>(90 + 40 * i));
      const Vertex q[4] = {{{cx - ax + ay, cy - ay - ax}, c, {0, 1}},
                           {{cx + ax + ay, cy + ay - ax}, c, {1, 1}},
                           {{cx - ax - ay, cy - ay + ax}, c, {0, 0}},
                           {{cx + ax - ay, cy + ay + ax}, c, {1, 0}}};
      for (int k : {0, 1, 2, 2, 1, 3}) v.push_back(q[k]);
    }
    r.drawTriangles(texture.get(), v.data(), static_cast<int>(v.size()),
                    round % 2 ? BlendFunc::additive() : BlendFunc::normal());
  }
  int round = 0;  // glowing in odd rounds
};

TEST_F(PartialFrameTest, FramesDrawnWhereTheyChangedAreTheWholeFrames) {
  Renderer& r = platform->renderer();
  ASSERT_TRUE(r.softwareShortcuts() && r.partialFrames());
  Strong<Texture> ground(Texture::create(pattern(kBigW, kBigH, true)));
  Strong<Texture> speckled(Texture::create(pattern(20, 16, false)));
  Strong<Texture> solid(Texture::create(quadrants(24, 24)));
  Strong<Texture> spark(Texture::create(pattern(8, 8, false)));
  Sprite* background = place(ground.get(), 0, 0);
  // Standing still, one after the other: one taken out, one put in among
  // them, while the rest of the frame moves.
  Sprite* still = place(solid.get(), 120, 90);
  place(speckled.get(), 150, 110);
  Sprite* last = place(solid.get(), 170, 5);
  Sprite* mover = place(speckled.get(), 5, 60);
  Sprite* faded = place(speckled.get(), 150, 20);
  Sprite* turner = place(solid.get(), 70, 40);
  turner->setAnchor({0.5f, 0.5f});
  ScrollView* view = ScrollView::create(Size(60, 40));
  view->setPosition(10, 100);
  scene->addChild(view);
  Sprite* clipped = place(speckled.get(), -6, -4, view->container());
  clipped->setScale(4.0f);
  // Held here too: it is taken out of the scene halfway and still moved on.
  Strong<Sparks> sparks(Sparks::create());
  sparks->texture = spark;
  scene->addChild(sparks.get());
  Sprite* added = nullptr;

  int partial = 0, compared = 0;
  for (int i = 0; i < 52; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    mover->setPosition(5.f + 3.3f * static_cast<float>(i), 60.f + static_cast<float>(i % 5));
    turner->setRotation(7.f * static_cast<float>(i));
    sparks->phase = static_cast<float>(i);
    sparks->round = i / 6;
    faded->setOpacity(static_cast<uint8_t>(255 - 9 * i));
    if (i % 4 == 0) faded->setColor(Color3B(static_cast<uint8_t>(40 * i), 200, static_cast<uint8_t>(255 - 5 * i)));
    view->container()->setPosition(static_cast<float>(i % 7), static_cast<float>(-(i % 3)));
    if (i == 8) view->setPosition(14, 96);  // the clip itself moves
    if (i == 9) still->removeFromParent();
    if (i == 13) {
      added = place(solid.get(), 100, 118);
      added->setLocalZOrder(-1);  // among those standing still
      background->setLocalZOrder(-2);
    }
    if (i == 17) added->setLocalZOrder(5);       // now over everything
    if (i == 21) background->setVisible(false);  // the clear shows
    if (i == 25) r.setClearColor(kBlue);
    if (i == 29) background->setVisible(true);
    if (i == 33) mover->setVisible(false);
    if (i == 37) speckled->update(pattern(20, 16, true));  // new pixels, the same texture
    if (i == 41) sparks->removeFromParent();               // the last thing drawn goes
    if (i == 45) last->setLocalZOrder(9);                  // drawn last now
    frame();
    if (r.pixelsRedrawn() < static_cast<int64_t>(kBigW) * kBigH) ++partial;
    // Every other frame is drawn partly over one drawn partly itself.
    if (i % 2 == 1) {
      std::string first;
      EXPECT_EQ(0, differing(&first)) << "first at " << first;
      ++compared;
    }
  }
  EXPECT_EQ(26, compared);
  EXPECT_GE(partial, 40) << "most frames are drawn only where they changed";

  // Then all still: the last thing drawn taken out, and another put after
  // everything, each alone in its frame.
  frame();
  last->removeFromParent();
  frame();
  std::string first;
  EXPECT_EQ(0, differing(&first)) << "the last taken out: first at " << first;
  place(speckled.get(), 60, 8)->setLocalZOrder(10);
  frame();
  EXPECT_LT(r.pixelsRedrawn(), static_cast<int64_t>(kBigW) * kBigH / 4);
  EXPECT_EQ(0, differing(&first)) << "one put last: first at " << first;
}

// SDL's drawing cannot be limited to the changed parts: a frame where it
// draws is drawn whole, and so is the frame after it. A picture less than
// a pixel across draws nothing (as SDL draws nothing of it), so frames go
// on being drawn in part.
TEST_F(PartialFrameTest, FramesWhereSdlDrawsAreDrawnWhole) {
  Renderer& r = platform->renderer();
  const int64_t all = static_cast<int64_t>(kBigW) * kBigH;
  Strong<Texture> ground(Texture::create(pattern(kBigW, kBigH, true)));
  Strong<Texture> solid(Texture::create(quadrants(24, 24)));
  Strong<Texture> speckled(Texture::create(pattern(30, 20, false)));
  place(ground.get(), 0, 0);
  Sprite* mover = place(solid.get(), 10, 10);
  float x = 10;
  auto moveOn = [&] {
    mover->setPosition(x += 4, 10);
    frame();
  };
  std::string first;
  frame();
  moveOn();
  moveOn();
  ASSERT_LT(r.pixelsRedrawn(), all);
  // Mirrored by its flag and stretched, a see-through picture is SDL's to
  // draw.
  Sprite* mirrored = place(speckled.get(), 150, 100);
  mirrored->setFlipX(true);
  mirrored->setScale(1.5f);
  moveOn();
  moveOn();
  EXPECT_EQ(all, r.pixelsRedrawn());
  EXPECT_EQ(0, differing(&first)) << "SDL's picture once more: first at " << first;
  mirrored->removeFromParent();
  moveOn();
  moveOn();
  EXPECT_LT(r.pixelsRedrawn(), all) << "in part again once SDL draws nothing";
  EXPECT_EQ(0, differing(&first)) << "first at " << first;
  place(solid.get(), 100, 50)->setScale(0.03f);
  moveOn();
  moveOn();
  EXPECT_LT(r.pixelsRedrawn(), all) << "a picture of no whole pixel leaves nothing to SDL";
  EXPECT_EQ(0, differing(&first)) << "first at " << first;
}

}  // namespace

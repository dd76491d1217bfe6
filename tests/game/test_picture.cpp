// The software renderer's shortcuts change nothing on screen: the title and
// the map, drawn at three window sizes with them and without them, pixel for
// pixel, and every activity at one size.
#include <cstring>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "engine/Image.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "framework/RuvoScreenManager.h"
#include "render/SoftwareBlit.h"

namespace {

class PictureTest : public GameFixture {
protected:
  std::unique_ptr<engine::Platform> platform;

  void TearDown() override {
    GameFixture::TearDown();
    engine::Director::instance().reset();
    platform.reset();
  }

  void open(int w, int h) {
    platform.reset();
    platform = openHeadlessOutput(w, h);
    ASSERT_TRUE(platform);
    launch(static_cast<float>(w), static_cast<float>(h));
  }

  // Time passes undrawn but for the last few frames (enough for copies).
  void settle(double seconds) {
    engine::Director& d = engine::Director::instance();
    d.setDrawingEnabled(false);
    step(seconds - 5 * kFrame);
    d.setDrawingEnabled(true);
    engine::softblit::tally() = engine::softblit::Tally();
    step(5 * kFrame);
  }

  // The running scene drawn once more, no time passing.
  engine::Image* drawAgain() {
    engine::Renderer& r = platform->renderer();
    r.beginFrame();
    engine::Director::instance().runningScene()->visit(r, engine::Affine::identity(), engine::Tint());
    r.endFrame();
    return r.readPixels();
  }

  // The last frame (drawn with the shortcuts) against the same frame drawn
  // without them.
  void expectSamePicture(const std::string& what) {
    engine::Renderer& r = platform->renderer();
    ASSERT_TRUE(r.softwareShortcuts());
    EXPECT_GT(r.stretchedCopies(), 0u) << what << ": the shortcuts must have been taken";
    EXPECT_GT(r.picturesWritten(), 0) << what << ": pictures must have been written straight into the output";
    EXPECT_GT(engine::softblit::tally().skipped, 0u) << what << ": clear runs of pictures must have been passed over";
    engine::Strong<engine::Image> fast(r.readPixels());
    r.setSoftwareShortcuts(false);
    engine::Strong<engine::Image> plain(drawAgain());
    r.setSoftwareShortcuts(true);
    ASSERT_TRUE(fast && plain);
    ASSERT_EQ(fast->byteSize(), plain->byteSize());
    long differing = 0, first = -1;
    for (std::size_t i = 0; i < fast->byteSize(); i += 4) {
      if (std::memcmp(fast->pixels() + i, plain->pixels() + i, 4) == 0) continue;
      if (differing++ == 0) first = static_cast<long>(i / 4);
    }
    EXPECT_EQ(0, differing) << what << ": first at (" << first % fast->width() << ", " << first / fast->width() << ")";
  }
};

TEST_F(PictureTest, TitleAndMapAreTheSameWithAndWithoutTheShortcuts) {
  const struct { int w, h; } sizes[] = {{540, 816}, {1080, 1920}, {768, 1024}};
  for (const auto& size : sizes) {
    std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
    open(size.w, size.h);
    settle(4.0);  // the logo, then the title built and popped up
    ASSERT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene()) << at;
    expectSamePicture("title at " + at);
    RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
    settle(2.0);
    ASSERT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene()) << at;
    expectSamePicture("map at " + at);
  }
}

// Every other screen once, at the phone size: their lists, clips and
// painted pictures go through the same shortcuts.
TEST_F(PictureTest, EveryActivityIsTheSameWithAndWithoutTheShortcuts) {
  open(540, 816);
  settle(4.0);
  for (CURRENTSCENE screen : {SCENE_MASK, SCENE_PLAY, SCENE_MAKEUP, SCENE_BABY_MAKEUP, SCENE_DRESS, SCENE_SHOW}) {
    RuvoScreenManager::getInstance()->changeScene(screen);
    settle(2.0);
    ASSERT_EQ(screen, RuvoScreenManager::getInstance()->getCurrentScene());
    expectSamePicture("screen " + std::to_string(screen));
  }
}

}  // namespace

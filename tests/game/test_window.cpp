// The game in a real window (SDL's dummy video driver) that the player
// resizes: the running screen keeps its layout, and a click at a button's
// centre, where the window now shows it, still presses that button.
#include <SDL.h>

#include "GameFixture.h"
#include "engine/Platform.h"
#include "framework/RuvoScreenManager.h"
#include "overlay/RuvoButtonLayer.h"

using namespace engine;

namespace {

constexpr float kCanvasW = 680, kCanvasH = 1024;

class WindowGameTest : public GameFixture {
protected:
  std::unique_ptr<Platform> platform;

  void SetUp() override {
    GameFixture::SetUp();
    RuvoMain::resetForTests();
    PlatformConfig config;
    config.width = static_cast<int>(kCanvasW);
    config.height = static_cast<int>(kCanvasH);
    config.vsync = false;
    platform = Platform::open(config);
    ASSERT_TRUE(platform) << "a window must open on the dummy video driver";
    launch(kCanvasW, kCanvasH);
  }
  void TearDown() override {
    GameFixture::TearDown();
    platform.reset();
  }

  // A left click at the window point that shows canvas point p (y up), for a
  // window showing the canvas at `scale` from (left, top).
  void clickAt(Vec2 p, float scale, float left, float top) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = platform->windowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(left + p.x * scale + 0.5f);
      e.button.y = static_cast<int>(top + (kCanvasH - p.y) * scale + 0.5f);
      ASSERT_EQ(1, SDL_PushEvent(&e));
    }
    ASSERT_TRUE(platform->pumpEvents());
  }
  static Vec2 centreOf(Node* node) {
    Size s = node->contentSize();
    return node->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
  }
};

TEST_F(WindowGameTest, AClickAtAButtonsCentreStillPressesItAfterTheWindowIsResized) {
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  run(1.5);
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  const Vec2 settingsAt = centreOf(bar->setOnButton);
  struct Case {
    int w, h;
    float scale, left, top;
  };
  const Case cases[] = {
      {1020, 768, 0.75f, 255, 0},  // wide and low: the canvas at 510 x 768 between side bands
      {340, 1024, 0.5f, 0, 256},   // narrow: 340 x 512 between bands above and below
      {1360, 2048, 2.0f, 0, 0},    // twice the canvas
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    platform->setWindowSize(c.w, c.h);
    ASSERT_TRUE(platform->pumpEvents());
    run(0.1);
    EXPECT_EQ(Size(kCanvasW, kCanvasH), Director::instance().windowSize()) << "the screen keeps its layout";
    EXPECT_EQ(settingsAt, centreOf(bar->setOnButton)) << "the button has not moved on the canvas";

    clickAt(settingsAt, c.scale, c.left, c.top);
    run(0.5);
    EXPECT_TRUE(bar->setOffButton->visible()) << "the settings button unfolded the column";
    EXPECT_FALSE(bar->setOnButton->visible());

    clickAt(centreOf(bar->setOffButton), c.scale, c.left, c.top);
    run(0.5);
    EXPECT_TRUE(bar->setOnButton->visible()) << "the close button folded it again";
    EXPECT_FALSE(bar->setOffButton->visible());
  }
}

}  // namespace

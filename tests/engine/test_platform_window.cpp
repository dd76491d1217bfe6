// A real window (on SDL's dummy video driver): the game's canvas keeps its
// size while the window changes, is shown whole and undistorted, touches land
// on the canvas point under the pointer, and the tester's overlay stays out
// of every captured picture.
#include "RenderSupport.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr int kCanvasW = 100;
constexpr int kCanvasH = 200;

class WindowTest : public RenderTest {
protected:
  PlatformConfig outputConfig() const override {
    PlatformConfig cfg;
    cfg.width = kCanvasW;
    cfg.height = kCanvasH;
    cfg.vsync = false;
    return cfg;
  }

  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    // Left half red, right half blue: a stretched or shifted picture shows.
    scene->addChild(ColorLayer::create(kRed, Size(kCanvasW / 2, kCanvasH)));
    ColorLayer* right = ColorLayer::create(kBlue, Size(kCanvasW / 2, kCanvasH));
    right->setPosition(kCanvasW / 2, 0);
    scene->addChild(right);
    listener = TouchListener::create();
    listener->onBegan = [this](Touch& t) {
      touches.push_back(t.location);
      return true;
    };
    listener->onEnded = [this](Touch& t) { touches.push_back(t.location); };
    Director::instance().input().addTouchListener(listener, -5);
  }

  void push(SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)); }
  void click(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = platform->windowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      push(e);
    }
  }

  TouchListener* listener = nullptr;
  std::vector<Vec2> touches;
};

TEST_F(WindowTest, AResizedWindowShowsTheWholeCanvasAndMapsTouchesOntoIt) {
  struct Case {
    int w, h;         // the new window
    float scale;      // canvas pixels to window pixels
    float left, top;  // where the canvas starts in the window
  };
  const Case cases[] = {
      {200, 200, 1.0f, 50, 0},   // wider: bands left and right
      {100, 400, 1.0f, 0, 100},  // taller: bands above and below
      {50, 100, 0.5f, 0, 0},     // smaller than the canvas, same shape
      {300, 300, 1.5f, 75, 0},   // larger than the canvas
      {100, 200, 1.0f, 0, 0},    // back to where it started
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    platform->setWindowSize(c.w, c.h);
    ASSERT_TRUE(platform->pumpEvents());
    EXPECT_EQ(Size(float(c.w), float(c.h)), platform->windowSize());
    EXPECT_EQ(Size(kCanvasW, kCanvasH), Director::instance().windowSize()) << "the game keeps its canvas";
    EXPECT_EQ(Size(kCanvasW, kCanvasH), platform->outputSize());

    // The canvas point 20 from the left, 50 from the top (150 from the bottom).
    touches.clear();
    click(static_cast<int>(c.left + 20 * c.scale + 0.5f), static_cast<int>(c.top + 50 * c.scale + 0.5f));
    ASSERT_TRUE(platform->pumpEvents());
    ASSERT_EQ(2u, touches.size());
    EXPECT_NEAR(20, touches[0].x, 1.5) << "down";
    EXPECT_NEAR(150, touches[0].y, 1.5) << "down";
    EXPECT_NEAR(20, touches[1].x, 1.5) << "up";

    // A finger at the canvas's right edge, two thirds down, in the window's
    // normalised coordinates.
    touches.clear();
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event e{};
      e.type = type;
      e.tfinger.windowID = platform->windowId();
      e.tfinger.fingerId = 3;
      e.tfinger.x = (c.left + 90 * c.scale) / c.w;
      e.tfinger.y = (c.top + 133 * c.scale) / c.h;
      push(e);
    }
    ASSERT_TRUE(platform->pumpEvents());
    ASSERT_EQ(2u, touches.size());
    EXPECT_NEAR(90, touches[0].x, 1.5) << "finger";
    EXPECT_NEAR(67, touches[0].y, 1.5) << "finger";

    // The picture is the canvas, whatever the window: red left, blue right,
    // no band inside it.
    platform->step();
    Strong<Image> shot(platform->captureOutput());
    ASSERT_TRUE(shot);
    ASSERT_EQ(kCanvasW, shot->width());
    ASSERT_EQ(kCanvasH, shot->height());
    for (int y : {2, kCanvasH / 2, kCanvasH - 3}) {
      EXPECT_TRUE(near(kRed, shot->pixel(2, y))) << "left edge, row " << y;
      EXPECT_TRUE(near(kRed, shot->pixel(kCanvasW / 2 - 3, y))) << "left of the middle, row " << y;
      EXPECT_TRUE(near(kBlue, shot->pixel(kCanvasW / 2 + 3, y))) << "right of the middle, row " << y;
      EXPECT_TRUE(near(kBlue, shot->pixel(kCanvasW - 3, y))) << "right edge, row " << y;
    }
  }
}

TEST_F(WindowTest, TheOverlayIsShownInTheWindowButNeverCaptured) {
  int drawn = 0;
  platform->setWindowOverlay([&](Renderer& r) {
    ++drawn;
    r.fillRect(Affine::identity(), Rect(0, 0, kCanvasW, kCanvasH), kGreen);
  });
  platform->step();
  EXPECT_EQ(2, drawn) << "looked at to tell whether the frame changes, then drawn once in the shown frame";
  platform->step();
  EXPECT_EQ(3, drawn) << "nothing changed: only looked at, the frame is not drawn again";
  Strong<Image> shot(platform->captureOutput());
  ASSERT_TRUE(shot);
  EXPECT_TRUE(near(kRed, shot->pixel(10, 10)));
  RenderTexture* rt = RenderTexture::create(kCanvasW, kCanvasH);
  ASSERT_TRUE(rt);
  Strong<RenderTexture> keep(rt);
  rt->clear(kBlack);
  rt->drawNode(scene.get());
  Strong<Image> off(rt->readPixels());
  ASSERT_TRUE(off);
  EXPECT_TRUE(near(kBlue, off->pixel(kCanvasW - 10, 10))) << "a render texture of the scene has no overlay";
}

}  // namespace

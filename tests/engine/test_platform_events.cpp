// The platform layer: its events becoming touches, keys and loop changes,
// and headless outputs of any size.
#include <thread>

#include "RenderSupport.h"

using namespace engine;
using namespace render_test;

namespace {

// ---- platform events -------------------------------------------------------------

TEST_F(RenderTest, EventsBecomeTouchesKeysAndLoopChanges) {
  std::vector<std::string> got;
  TouchListener* l = TouchListener::create();
  l->onBegan = [&](Touch& t) {
    got.push_back("down " + std::to_string(int(t.location.x)) + "," + std::to_string(int(t.location.y)));
    return true;
  };
  l->onMoved = [&](Touch& t) {
    got.push_back("move " + std::to_string(int(t.location.x)) + "," + std::to_string(int(t.location.y)));
  };
  l->onEnded = [&](Touch& t) {
    got.push_back("up " + std::to_string(int(t.location.x)) + "," + std::to_string(int(t.location.y)));
  };
  l->onCancelled = [&](Touch&) { got.push_back("cancel"); };
  Director::instance().input().addTouchListener(l, -5);
  KeyListener* k = KeyListener::create();
  k->onPressed = [&](Key key) { got.push_back(key == Key::Back ? "back" : "other key"); };
  Director::instance().input().addKeyListener(k, scene.get());

  auto push = [](SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 8;  // 8 from the top of 48 -> 40 from the bottom
  push(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 20;
  e.motion.y = 18;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;  // right button: not a finger
  e.button.button = SDL_BUTTON_RIGHT;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 48;
  push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  push(e);
  e.type = SDL_FINGERDOWN;  // a second finger is ignored
  e.tfinger.fingerId = 8;
  push(e);
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 8;
  push(e);
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 1.0f;
  e.tfinger.y = 1.0f;
  push(e);
  for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_a}) {
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    push(e);
  }
  EXPECT_TRUE(platform->pumpEvents());
  EXPECT_EQ((std::vector<std::string>{"down 10,40", "move 20,30", "up 30,0", "down 32,36", "up 64,0", "back", "back",
                                      "other key"}),
            got);

  // Going to the background with a finger down cancels the touch.
  got.clear();
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  push(e);
  e = {};
  e.type = SDL_APP_DIDENTERBACKGROUND;
  push(e);
  EXPECT_TRUE(platform->pumpEvents());
  EXPECT_FALSE(Director::instance().loopRunning());
  EXPECT_EQ((std::vector<std::string>{"down 0,48", "cancel"}), got);
  EXPECT_FALSE(Director::instance().input().touchActive());
  e.type = SDL_APP_DIDENTERFOREGROUND;
  push(e);
  EXPECT_TRUE(platform->pumpEvents());
  EXPECT_TRUE(Director::instance().loopRunning());

  e = {};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_FALSE(platform->pumpEvents());
  EXPECT_TRUE(platform->quitRequested());
  EXPECT_EQ(0, platform->runFixed(5)) << "no frame after quitting";
}

TEST(PlatformTest, HeadlessOutputOfAnySizeAndRefusedSizes) {
  Director::instance().reset();
  for (auto [w, h] : {std::pair<int, int>{1, 1}, {3, 700}, {540, 816}}) {
    PlatformConfig cfg;
    cfg.width = w;
    cfg.height = h;
    cfg.headless = true;
    // Opening installs the renderer in the Director. p is destroyed at the end of each pass, so
    // the next size opens after the previous platform has closed.
    auto p = Platform::open(cfg);
    ASSERT_TRUE(p) << w << "x" << h;
    EXPECT_EQ(Size(float(w), float(h)), Director::instance().windowSize());
    EXPECT_EQ(&p->renderer(), Director::instance().renderer());
    Strong<Image> shot(p->captureOutput());
    ASSERT_TRUE(shot);
    EXPECT_EQ(w, shot->width());
    EXPECT_EQ(h, shot->height());
  }
  EXPECT_EQ(nullptr, Director::instance().renderer()) << "closing detaches the renderer";
  LogCapture log;
  // Only the width is invalid here; the height keeps its default.
  PlatformConfig bad;
  bad.headless = true;
  bad.width = 0;
  EXPECT_EQ(nullptr, Platform::open(bad));
  EXPECT_EQ(1, log.lines());
  EXPECT_TRUE(log.contains("PLATFORM:"));
}

// Work handed to open() (the game's launch) runs once, before open()
// returns: in a window on a thread of its own while the renderer is made,
// the canvas already the director's window size and no renderer attached
// yet; headless on the calling thread, once the output is whole.
TEST(PlatformTest, WorkWhileOpeningSeesTheCanvasAndRunsOnceBeforeOpenReturns) {
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    Director::instance().reset();
    Director::instance().setWindowSize(Size(1, 1));
    int runs = 0;
    Size seen;
    bool hadRenderer = true;
    std::thread::id ranOn;
    PlatformConfig cfg;
    cfg.width = 200;
    cfg.height = 300;
    cfg.headless = headless;
    cfg.vsync = false;
    cfg.whileOpening = [&] {
      ++runs;
      seen = Director::instance().windowSize();
      hadRenderer = Director::instance().renderer() != nullptr;
      ranOn = std::this_thread::get_id();
    };
    auto p = Platform::open(cfg);
    ASSERT_TRUE(p) << "the dummy video driver opens windows";
    EXPECT_EQ(1, runs);
    EXPECT_EQ(p->outputSize(), seen) << "laid out on the canvas the run keeps";
    EXPECT_EQ(Size(200, 300), seen);
    EXPECT_EQ(headless, hadRenderer);
    EXPECT_EQ(headless, ranOn == std::this_thread::get_id());
  }
}

}  // namespace

// The desktop's notes for a tester: a terminal line per screen change of the
// real game, and the window note's second on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "../support/HostCalls.h"
#include "DesktopNotes.h"
#include "PhoneActions.h"
#include "app/RuvoMain.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Lifetime.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Settings.h"
#include "framework/RuvoScreenManager.h"
#include "host/RuvoSDKManager.h"

using namespace engine;

namespace {

// The result can be null, so callers assert on it before going on.
std::unique_ptr<Platform> headless(int w, int h) {
  PlatformConfig config;
  config.headless = true;
  config.width = w;
  config.height = h;
  return Platform::open(config);
}

void run(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Director::instance().frame(1.0 / 60.0);
}

TEST(DesktopNotesTest, EveryScreenChangeOfTheGameIsOneLineWithTheScreensName) {
  RuvoMain::resetForTests();
  auto platform = headless(340, 512);
  ASSERT_TRUE(platform);
  char tmpl[] = "/tmp/notes-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, which is why tmpl is a writable array and not a pointer
  // to a literal.
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  std::ostringstream lines;
  // The watcher is handed over below as a plain pointer and writes into lines, so both must
  // outlive the running game.
  ScreenLine line(lines);
  GameSetup setup;
  setup.contentRoot = std::string(TEST_BINARY_DIR) + "/content";
  setup.settingsFolder = tmpl;
  setup.host = std::make_unique<DesktopHost>();
  setup.screenWatcher = &line;
  startGame(std::move(setup));
  run(4.5);  // the logo leads to the title by itself
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  run(1.2);
  RuvoScreenManager::getInstance()->changeScene(SCENE_MASK);
  run(1.2);
  EXPECT_EQ("screen: logo\nscreen: title\nscreen: map\nscreen: skin care\n", lines.str());

  // A launch without a watcher tells nobody.
  RuvoMain::resetForTests();
  GameSetup quiet;
  quiet.contentRoot = std::string(TEST_BINARY_DIR) + "/content";
  quiet.host = std::make_unique<DesktopHost>();
  startGame(std::move(quiet));
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  run(1.2);
  // The text is unchanged although the map was opened again, so the first launch's watcher is no
  // longer told either.
  EXPECT_EQ("screen: logo\nscreen: title\nscreen: map\nscreen: skin care\n", lines.str());

  EXPECT_EQ("screen 12", screenName(12)) << "a number without a name";
  // Taken down from the top: the game first, then the engine and its settings, and the platform
  // they ran on last.
  RuvoMain::resetForTests();
  engine::shutdown();
  Settings::instance().reset();
  platform.reset();
  (void)std::system((std::string("rm -rf '") + tmpl + "'").c_str());
}

// Every call the game's host bridge makes has its line in the desktop's
// table; the exit dialog, the host's pages, a reward video and the
// picture's save and e-mail open something on a phone, adverts do not.
TEST(DesktopNotesTest, EveryHostCallOfTheGameSaysWhatAPhoneWouldDo) {
  auto owned = std::make_unique<DesktopHost>();
  DesktopHost* host = owned.get();
  host->setPhoneActions(phoneActions());
  std::unique_ptr<Host> before = setHost(std::move(owned));
  makeEveryAdvertAndPageCall();
  RuvoSDKManager::getSDPictures();
  RuvoSDKManager::savePrintScreen();
  RuvoSDKManager::sendEmailPrintScreen();
  std::set<std::string> called, opening;
  for (const HostCall& call : host->calls()) {
    called.insert(call.method);
    EXPECT_NE("a call the host app does not have", host->phoneAction(call.method)) << call.method;
    if (host->opensSomething(call.method)) opening.insert(call.method);
  }
  EXPECT_EQ(12u, called.size());
  EXPECT_EQ(called.size(), phoneActions().size()) << "a line for a method the game never calls";
  EXPECT_EQ((std::set<std::string>{"showExit", "showCommon", "onCommon", "onMore", "showRewardVideoJNI",
                                   "savePrintScreen", "sendEmailPrintScreen"}),
            opening);
  setHost(std::move(before));
}

TEST(DesktopNotesTest, TheWindowNoteIsDrawnForOneSecondOfGameTime) {
  Director::instance().reset();
  auto platform = headless(340, 512);
  ASSERT_TRUE(platform);
  // An empty scene, so the frames below contain nothing but the note.
  Director::instance().runScene(Scene::create());
  DesktopToast toast;
  // Draws one frame and looks for the note in it. It does not call Director::frame itself; the
  // test lets game time pass through run.
  auto frameWithNote = [&] {
    platform->step();
    Renderer& r = platform->renderer();
    r.beginFrame();
    toast.draw(r);
    r.endFrame();
    Strong<Image> shot(platform->captureOutput());
    // Somewhere on the note's middle row something other than the black
    // clear colour is drawn.
    int y = 512 - 512 / 8 - 10;
    // The row is 512 - 64 - 10 = 438. One pixel that is not black is enough, so the test does not
    // depend on the note's text or width.
    for (int x = 0; x < 340; ++x) {
      Color4B c = shot->pixel(x, y);
      if (c.r || c.g || c.b) return true;
    }
    return false;
  };
  EXPECT_FALSE(toast.showing());
  EXPECT_FALSE(frameWithNote()) << "nothing before show()";
  toast.show("desktop only: onMore");
  EXPECT_TRUE(toast.showing());
  EXPECT_TRUE(frameWithNote());
  // With a note of one second this is 54 frames, and the 12 that follow bring it to 66, safely on
  // either side of the limit of 60.
  run(DesktopToast::kSeconds - 0.1);
  EXPECT_TRUE(toast.showing()) << "still shown just before the second is up";
  run(0.2);
  EXPECT_FALSE(toast.showing());
  EXPECT_FALSE(frameWithNote()) << "gone after the second";
  Director::instance().reset();
  platform.reset();
}

}  // namespace

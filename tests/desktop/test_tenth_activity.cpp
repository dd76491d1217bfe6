// A tenth activity added the way docs/architecture.md's "Adding a screen"
// says, and nothing else: its folder of view code (bath/, content from a
// fixture beside it) and its one row, handed to the game through the public
// list of added rows. The map, the saving, the script player's `screen N`,
// the terminal's screen line and the monkey then all reach it, though no
// file of the game names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "../support/HeadlessOutput.h"
#include "DesktopNotes.h"
#include "Monkey.h"
#include "Script.h"
#include "app/RuvoMain.h"
#include "app/ScreenRows.h"
#include "bath/BathView.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Lifetime.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

class TenthActivityTest : public ::testing::Test {
protected:
  void SetUp() override {
    RuvoMain::resetForTests();
    platform = openHeadlessOutput(340, 512);
    ASSERT_NE(nullptr, platform);
    char tmpl[] = "/tmp/tenth-test-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir = tmpl;
    addedScreenRows() = {BathView::row()};
    GameSetup setup;
    setup.contentRoot = std::string(TEST_BINARY_DIR) + "/content";
    setup.settingsFolder = dir;
    auto desktop = std::make_unique<DesktopHost>();
    host = desktop.get();
    setup.host = std::move(desktop);
    setup.screenWatcher = &line;
    ASSERT_TRUE(startGame(std::move(setup)));
  }
  void TearDown() override {
    addedScreenRows().clear();
    RuvoMain::resetForTests();
    engine::shutdown();
    Settings::instance().reset();
    platform.reset();
    (void)std::system(("rm -rf '" + dir + "'").c_str());
  }

  static void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Director::instance().frame(1.0 / 60.0);
  }
  static void goTo(CURRENTSCENE screen) {
    RuvoScreenManager::getInstance()->changeScene(screen);
    run(1.2);
  }
  static Node* mapPart(const char* name) {
    Node* ui = RuvoMainLayer::getInstance()->getUINode();
    auto* map = dynamic_cast<RuvoBaseView*>(ui);
    return map ? map->part(name) : nullptr;
  }
  static void tapOn(Node* node) {
    const Size s = node->contentSize();
    const Vec2 p = node->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
    Director::instance().input().touchDown(p);
    Director::instance().input().touchUp(p);
  }
  static int current() { return RuvoScreenManager::getInstance()->getCurrentScene(); }
  static std::string data(const char* name) {
    std::string value;
    return RuvoData::getInstance()->describe(name, &value) ? value : "unknown";
  }
  int play(const std::string& steps, std::string* printed) {
    const std::string path = dir + "/steps.txt";
    std::ofstream(path) << steps;
    std::ostringstream out;
    const int status = runScript(path, *platform, *host, out);
    *printed = out.str();
    return status;
  }

  std::unique_ptr<Platform> platform;
  DesktopHost* host = nullptr;
  std::ostringstream lines;
  ScreenLine line{lines};
  std::string dir;
};

TEST_F(TenthActivityTest, TheMapOpensItsPlaceAfterTheDressUpAndLeadsToIt) {
  goTo(SCENE_MAP);
  Node* place = mapPart("Bath");
  Node* lock = mapPart("bath_suo");
  ASSERT_NE(nullptr, place) << "the place is laid on the map from its own file";
  ASSERT_NE(nullptr, lock);
  EXPECT_TRUE(lock->visible()) << "locked until the dress-up is reached";
  tapOn(place);
  run(1.5);
  EXPECT_EQ(SCENE_MAP, current()) << "a locked place leads nowhere";

  // The dress-up reached as a child reaches it: entered after the baby makeup.
  std::string printed;
  ASSERT_EQ(0, play("set data MapBabyMakeup true\nscreen 8\nwait 1.2\nexpect data MapDressFirst true\n", &printed))
      << printed;
  goTo(SCENE_MAP);
  lock = mapPart("bath_suo");
  ASSERT_NE(nullptr, lock);
  run(1.0);
  EXPECT_FLOAT_EQ(0.0f, lock->scale()) << "the lock shrank away on the visit that opened the place";
  tapOn(mapPart("Bath"));
  run(1.5);
  EXPECT_EQ(BathView::kScreen, current());
  EXPECT_NE(nullptr, dynamic_cast<BathView*>(RuvoMainLayer::getInstance()->getUINode()));
  EXPECT_NE(std::string::npos, lines.str().find("screen: dress up\nscreen: map\nscreen: bath\n")) << lines.str();
}

TEST_F(TenthActivityTest, ScriptsReachItByNumberAndItsProgressOutlivesARestart) {
  std::string printed;
  EXPECT_EQ(0, play("expect data MapBath false\n"
                    "screen 10\n"
                    "wait 1.2\n"
                    "expect scene 10\n"
                    "expect data MapBath true\n"
                    "expect data MapBathFirst true\n"
                    "restart\n"
                    "expect data MapBath true\n"
                    "expect data MapBathFirst false\n",
                    &printed))
      << printed;
  EXPECT_EQ("true", data("MapBath"));
  EXPECT_TRUE(Settings::instance().getBool("mapBath", false)) << "kept under its own key";
  EXPECT_NE(std::string::npos, lines.str().find("screen: bath\n")) << lines.str();

  EXPECT_EQ(1, play("screen 11\n", &printed));
  EXPECT_NE(std::string::npos, printed.find("wants a screen number 1..10")) << printed;
}

TEST_F(TenthActivityTest, TheMonkeyBuildsItInItsCheckOfEveryActivity) {
  MonkeyOptions options;
  options.seed = 3;
  options.events = 20;
  std::ostringstream out;
  EXPECT_EQ(0, runMonkey(options, *platform, *host, out)) << out.str();
  // "screens visited 1 2 3 ..., coins ...": the check built every activity.
  const std::string report = out.str();
  const std::size_t from = report.find("screens visited "), to = report.find(", coins", from);
  ASSERT_NE(std::string::npos, to) << report;
  std::istringstream visited(report.substr(from + 16, to - from - 16));
  std::set<int> screens;
  for (int screen; visited >> screen;) screens.insert(screen);
  for (int screen = SCENE_MAP; screen <= BathView::kScreen; ++screen)
    EXPECT_EQ(1u, screens.count(screen)) << "screen " << screen << " in " << report;
}

}  // namespace

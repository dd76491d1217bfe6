// The lock flow played by a script, as a player would: a tray of mask
// brushes and an eyebrow list with the names and numbers of the lock table,
// coins spent on one brush, a reward video for another, too few coins for
// the third, and the balance and the opened state checked after.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KitFixture.h"
#include "Script.h"
#include "economy/RuvoLockManager.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "framework/RuvoReaderManager.h"
#include "kit/MoveToolView.h"
#include "kit/RuvoListView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

// A one-page tray as the screens build theirs: every tool gets its badge
// when the tray is made, a locked tool opens the lock flow when tapped.
class LockTray : public MoveToolView {
public:
  RUVO_CREATE_FUNC(LockTray)
  void onRun() override {
    Node* ui = RuvoReaderManager::getNodeFromStudio("kit/locktray.csb", ALIGN_LEFT_BOTTOM, SCALE_SMALL);
    if (!ui) return;
    setUINode(ui);
    addChild(ui);
    setMaxPage(1);
    onInitPage(false);
    // The walk goes two levels down, pages under "tool" and then each page's children, so shadows
    // are passed to addNodeLock as well as brushes. Name and tag together decide the lock:
    // "mianmoshua2" is locked with tag 137 but not with 138.
    for (Node* page : ui->childByName("tool")->children())
      for (Node* tool : page->children()) RuvoLockManager::getInstance()->addNodeLock(tool);
  }
  bool onToolDropBegan(Touch*) override { return false; }
  void onToolClick(Touch*) override {
    Node* tool = getClickNode();
    // The lock is asked for at each tap, not remembered from when the tray was made, so a brush
    // opened during the run no longer starts the flow.
    if (RuvoLockManager::getInstance()->getNodeIsLock(tool)) RuvoLockManager::getInstance()->onClickNodeLock(tool);
  }
};

// Loads its scene in onRun but stays without icons until fill is called, which the test does once
// the list is on the screen.
class EyebrowList : public RuvoListView {
public:
  RUVO_CREATE_FUNC(EyebrowList)
  void onRun() override {
    Node* ui = RuvoReaderManager::getNodeFromStudio("kit/list.csb", ALIGN_LEFT_BOTTOM, SCALE_SMALL);
    if (!ui) return;
    setUINode(ui);
    addChild(ui);
  }
  // Icons 1..4 of "meimao1", named so a script can tap them.
  void fill() {
    // The strong references hold the new icons while the vector is being built, before the list is
    // given them.
    std::vector<Strong<RuvoListIconView>> items;
    for (int n = 1; n <= 4; ++n) {
      RuvoListIconView* icon = RuvoListIconView::create();
      // The number is in the node name only for the script's taps; the lock pair is the icon name
      // and number, here "meimao1" with 1 to 4.
      icon->setName("meimao1_" + std::to_string(n));
      icon->setIconName("meimao1");
      icon->setIconNum(n);
      icon->setListView(this);
      icon->addFile("kit/icon.png");
      items.emplace_back(icon);
    }
    addIconView(items, LIST_VERTICAL);
    onListVisible(true);
    onRunEndSlideStart();
  }
};

class EconomyScript : public KitFixture {
protected:
  void writeLockTray() {
    nlohmann::json page = node("tool1", 0, 0, {});
    const std::vector<std::pair<std::string, int>> brushes = {
        {"mianmoshua1", 136}, {"mianmoshua2", 137}, {"mianmoshua3", 139}, {"mianmoshua4", 141}};
    float x = 100;
    // Brushes land at x 100, 200, 300 and 400, each after a shadow at the same x and with the same
    // tag.
    for (const auto& [name, tag] : brushes) {
      page["children"].push_back(sprite("yingzi", "kit/shadow.png", x, 40, tag));
      page["children"].push_back(sprite(name, "kit/brush.png", x, 100, tag));
      x += 100;
    }
    // The nesting must match what LockTray::onRun walks: "tool" holds the page "tool1", which
    // holds the sprites.
    writeScene("locktray", {sprite("bg", "kit/bg.png", 340, 89.5f), node("tool", 0, 0, {page})});
  }
};

TEST_F(EconomyScript, CoinsAndAVideoOpenTheBrushesTheyWereSpentOn) {
  std::unique_ptr<Platform> platform = openHeadlessOutput(680, 1024);
  ASSERT_NE(nullptr, platform);
  writeLockTray();
  LockTray* tray = LockTray::create();
  ASSERT_NE(nullptr, tray->getUINode());
  screen->addChild(tray);
  EyebrowList* list = EyebrowList::create();
  screen->addChild(list);
  list->fill();
  run(1.0);

  const std::string shots = std::string(TEST_BINARY_DIR) + "/test-data/economy";
  (void)std::system(("mkdir -p '" + shots + "'").c_str());
  const std::string script = settingsDir + "/economy.txt";
  std::ofstream(script) << "# 12 coins from a mini-game; the second brush bought with 10 of them\n"
                           "set data CoinNum 12\n"
                           "shot "
                        << shots
                        << "/1-locked.png\n"
                           "tap mianmoshua2\n"
                           "wait 0.1\n"
                           "shot "
                        << shots
                        << "/2-buy.png\n"
                           "tap buy/buy\n"
                           "wait 0.1\n"
                           "shot "
                        << shots
                        << "/3-confirm.png\n"
                           "tap yes\n"
                           "wait 0.3\n"
                           "expect data CoinNum 2\n"
                           "# a video is ready: the third brush opens by video\n"
                           "host reward-ready\n"
                           "wait 0.1\n"
                           "tap mianmoshua3\n"
                           "wait 0.5\n"
                           "expect visible video_loading\n"
                           "expect host showRewardVideoJNI 1\n"
                           "shot "
                        << shots
                        << "/4-video.png\n"
                           "host reward-closed\n"
                           "wait 0.5\n"
                           "expect data OpenLock null\n"
                           "# no video now and 2 coins: the eyebrow shape 2 is too dear\n"
                           "tap meimao1_2\n"
                           "wait 0.1\n"
                           "tap buy/buy\n"
                           "wait 0.1\n"
                           "shot "
                        << shots
                        << "/5-fail.png\n"
                           "tap close\n"
                           "wait 0.1\n"
                           "expect data CoinNum 2\n"
                           "shot "
                        << shots << "/6-after.png\n";
  std::ostringstream out;
  ASSERT_EQ(0, runScript(script, *platform, *host, out)) << out.str();

  RuvoLockManager* locks = RuvoLockManager::getInstance();
  EXPECT_FALSE(locks->getIsLock("mianmoshua2", 137)) << "bought with coins";
  EXPECT_FALSE(locks->getIsLock("mianmoshua3", 139)) << "opened by the video";
  EXPECT_TRUE(locks->getIsLock("mianmoshua4", 141));
  EXPECT_TRUE(locks->getIsLock("meimao1", 2)) << "too few coins";
  EXPECT_TRUE(list->getIcons()[1]->getIsLock());
  EXPECT_EQ(2, Settings::instance().getInt("coin", -1));
  Node* page = tray->getUINode()->childByName("tool")->childByName("tool1");
  EXPECT_EQ(nullptr, page->childByName("mianmoshua2")->childByName("lock_ad_buy"));
  EXPECT_EQ(nullptr, page->childByName("mianmoshua3")->childByName("lock_ad_buy"));
  EXPECT_NE(nullptr, page->childByName("mianmoshua4")->childByName("lock_ad_buy"));
  EXPECT_EQ(nullptr, page->childByName("mianmoshua1")->childByName("lock_ad_buy")) << "136 is not a locked tag";
}

}  // namespace

// Locks, coins and the purchase dialogs on a screen of the tests' own: the
// table, badges on list icons and tray tools, opening by coins and by video,
// the dialogs' touches and the mini-game hook, and what happens when the
// screen changes or the host cannot show a video.
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KitFixture.h"
#include "economy/BuyConfimView.h"
#include "economy/BuyFailView.h"
#include "economy/BuyView.h"
#include "economy/LockView.h"
#include "economy/RuvoCoinManager.h"
#include "economy/RuvoEconomy.h"
#include "economy/RuvoLockManager.h"
#include "economy/VideoLoadingView.h"
#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "framework/RuvoScreenManager.h"
#include "framework/RuvoUiLayer.h"
#include "host/RuvoSDKManager.h"
#include "kit/RuvoListIconView.h"
#include "minigames/SelectGameView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

RuvoLockManager* locks() { return RuvoLockManager::getInstance(); }
RuvoData* data() { return RuvoData::getInstance(); }

// The first child of the dialog layer of that class, or null.
template <class T>
T* dialog() {
  for (Node* child : RuvoUiLayer::getInstance()->children())
    if (auto* d = dynamic_cast<T*>(child)) return d;
  return nullptr;
}

Node* below(Node* from, const std::vector<std::string>& names) {
  for (const std::string& name : names) from = from ? from->childByName(name) : nullptr;
  return from;
}

std::string lockPicture(Node* item) {
  auto* picture = dynamic_cast<Sprite*>(below(item, {"lock_ad_buy", "lock"}));
  return picture ? picture->pictureFile() : "";
}

class EconomyTest : public KitFixture {
protected:
  // A list icon of that list and number, with its picture, on the screen.
  RuvoListIconView* icon(const std::string& list, int number) {
    RuvoListIconView* i = RuvoListIconView::create();
    i->setIconName(list);
    i->setIconNum(number);
    i->addFile("kit/icon.png");
    i->setPosition(100.0f + 80.0f * static_cast<float>(screen->children().size()), 600);
    screen->addChild(i);
    return i;
  }
  // A tray tool of that name and tag, badged as the trays do it.
  Sprite* tool(const std::string& name, int tag, Vec2 at = Vec2(200, 300)) {
    Sprite* t = Sprite::create("kit/brush.png");
    t->setName(name);
    t->setTag(tag);
    t->setPosition(at);
    screen->addChild(t);
    locks()->addNodeLock(t);
    return t;
  }
  // Taps the centre of a node (in window points).
  void tapNode(Node* n) {
    ASSERT_NE(nullptr, n);
    tap(worldPosition(n));
    frames(1);
  }
  void videoReady() {
    host->simulateRewardVideoReady();
    frames(1);
  }
  void videoClosed() {
    host->simulateRewardVideoClosed();
    frames(1);
  }
  // The purchase of a locked item up to the confirmation, with the balance.
  void buyUpToConfirmation(Node* item, int balance) {
    data()->setCoinNum(balance);
    locks()->onClickNodeLock(item);
    frames(1);
    BuyView* buy = dialog<BuyView>();
    ASSERT_NE(nullptr, buy);
    tapNode(below(buy->getUINode(), {"buy", "buy"}));
    ASSERT_EQ(nullptr, dialog<BuyView>());
    ASSERT_NE(nullptr, dialog<BuyConfimView>());
  }
  void answer(const char* button) {
    BuyConfimView* confirm = dialog<BuyConfimView>();
    ASSERT_NE(nullptr, confirm);
    tapNode(confirm->getUINode()->childByName(button));
    ASSERT_EQ(nullptr, dialog<BuyConfimView>());
  }
};

TEST_F(EconomyTest, TheTableHoldsEachLockedPairOnceAndMatchesTheManifest) {
  const std::vector<LOCK_TYPE>& table = locks()->getLocks();
  ASSERT_EQ(142u, table.size());
  EXPECT_EQ("meimao1", table.front().itemName);
  EXPECT_EQ(2, table.front().itemNumber);
  EXPECT_EQ("jiemao3", table.back().itemName);
  EXPECT_EQ(773, table.back().itemNumber);
  std::set<std::pair<std::string, int>> code;
  for (const LOCK_TYPE& l : table) code.insert({l.itemName, l.itemNumber});
  EXPECT_EQ(table.size(), code.size()) << "a pair is in the table twice";

  // The content check verifies the scenes' tags against the manifest's copy.
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/content/manifest/economy.json");
  nlohmann::json manifest = nlohmann::json::parse(in);
  std::set<std::pair<std::string, int>> stated;
  for (const auto& row : manifest["locks"]["pairs"])
    for (const auto& name : row["names"])
      for (const auto& n : row["numbers"]) stated.insert({name.get<std::string>(), n.get<int>()});
  EXPECT_EQ(code, stated);

  struct Case {
    const char* name;
    int number;
    bool locked;
  };
  const Case cases[] = {
      {"meimao1", 2, true},     {"meimao1", 3, false},     {"mianmoshua2", 137, true}, {"mianmoshua2", 139, false},
      {"baby_yuwei", 8, true},  {"baby_yuwei", 10, false}, {"toushi", 12, true},       {"xianglian", 10, true},
      {"xianglian", 12, false}, {"lianyiqun", 12, true},   {"shuiguo3", 3, true},      {"shuiguo3", 2, false},
      {"jiemao3", 773, true},   {"jiemao4", 773, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.locked, locks()->getIsLock(c.name, c.number)) << c.name << " " << c.number;
}

TEST_F(EconomyTest, LockedIconsAndToolsWearABadgeThatIsRegisteredWhileOnScreen) {
  RuvoListIconView* locked = icon("meimao1", 2);
  RuvoListIconView* open = icon("meimao1", 3);
  RuvoListIconView* dress = icon("baby_yifu", 6);
  Sprite* brush = tool("mianmoshua2", 137);
  Sprite* otherTag = tool("mianmoshua2", 138, Vec2(400, 300));
  frames(1);

  EXPECT_TRUE(locked->getIsLock());
  EXPECT_FALSE(open->getIsLock());
  EXPECT_EQ(nullptr, open->childByName("lock_ad_buy"));
  EXPECT_TRUE(dress->getIsLock()) << "the dress-up lists lock by the table";
  EXPECT_TRUE(locks()->getNodeIsLock(brush));
  EXPECT_FALSE(locks()->getNodeIsLock(otherTag));
  EXPECT_EQ(nullptr, otherTag->childByName("lock_ad_buy"));

  Node* iconBadge = locked->childByName("lock_ad_buy");
  Node* toolBadge = brush->childByName("lock_ad_buy");
  ASSERT_NE(nullptr, iconBadge);
  ASSERT_NE(nullptr, toolBadge);
  Size is = locked->contentSize(), ts = brush->contentSize();
  EXPECT_FLOAT_EQ(is.width * 0.5f, iconBadge->position().x);
  EXPECT_FLOAT_EQ(is.height * 0.4f, iconBadge->position().y);
  EXPECT_FLOAT_EQ(ts.width * 0.5f, toolBadge->position().x);
  EXPECT_FLOAT_EQ(ts.height * 0.2f, toolBadge->position().y);
  EXPECT_EQ("lock_coin.png", lockPicture(brush)) << "no video is ready at launch";
  EXPECT_EQ(3u, locks()->getLockViews().size());

  brush->removeFromParent();
  EXPECT_EQ(2u, locks()->getLockViews().size()) << "a badge leaves the list with its screen";
  locks()->changeLockIcon();  // with badges gone or not, nothing breaks
  run(0.3);

  videoReady();
  RuvoListIconView* later = icon("meimao2", 4);
  EXPECT_EQ("lock_ad.png", lockPicture(later)) << "a badge made while a video is ready offers the video";
}

TEST_F(EconomyTest, OpeningByCoinsTakesTenCoinsSavesAndStaysOpenAcrossRestarts) {
  recordSound();
  RuvoListIconView* necklace = icon("xianglian", 2);
  data()->setCoinNum(10);
  locks()->onClickIconLock(necklace);
  frames(1);
  BuyView* buy = dialog<BuyView>();
  ASSERT_NE(nullptr, buy);
  EXPECT_EQ(10, buy->getCoinNum());
  EXPECT_EQ("10", dynamic_cast<Label*>(below(buy->getUINode(), {"buy", "num"}))->text());
  EXPECT_EQ("10", dynamic_cast<Label*>(below(buy->getUINode(), {"buy", "max"}))->text());
  EXPECT_FLOAT_EQ(100.0f, dynamic_cast<ProgressBar*>(below(buy->getUINode(), {"buy", "progress"}))->percent());

  tapNode(below(buy->getUINode(), {"buy", "buy"}));
  answer("yes");
  EXPECT_EQ(0, data()->getCoinNum());
  EXPECT_EQ(0, Settings::instance().getInt("coin", -1));
  EXPECT_FALSE(necklace->getIsLock());
  EXPECT_EQ(nullptr, necklace->childByName("lock_ad_buy"));
  EXPECT_FALSE(locks()->getIsLock("xianglian", 2));
  EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing.plist"));
  EXPECT_GE(mixer->played("lingling.mp3"), 1);

  necklace->removeFromParent();
  EXPECT_FALSE(icon("xianglian", 2)->getIsLock()) << "rebuilt later in the run, the item stays open";
  EXPECT_TRUE(Settings::instance().getBool("bought:xianglian:2")) << "saved with the coins paid for it";
  relaunch(680, 1024);
  EXPECT_FALSE(icon("xianglian", 2)->getIsLock()) << "paid for: open after a restart too";
  EXPECT_EQ(141u, locks()->getLocks().size());
  EXPECT_EQ(0, data()->getCoinNum());
}

// What a video opened is open for the launch only; what coins opened stays,
// and a record written before bought items were kept opens nothing.
TEST_F(EconomyTest, OnlyItemsBoughtWithCoinsStayOpenAtTheNextLaunch) {
  Sprite* brush = tool("mianmoshua2", 137);
  buyUpToConfirmation(brush, 15);
  answer("yes");
  videoReady();
  Sprite* slice = tool("shuiguo3", 3, Vec2(400, 300));
  locks()->onClickNodeLock(slice);
  frames(1);
  videoClosed();
  run(0.5);
  ASSERT_FALSE(locks()->getNodeIsLock(slice));
  ASSERT_EQ(140u, locks()->getLocks().size());

  relaunch(680, 1024);
  EXPECT_FALSE(locks()->getIsLock("mianmoshua2", 137)) << "bought with coins";
  EXPECT_TRUE(locks()->getIsLock("shuiguo3", 3)) << "a video opens for the launch only";
  EXPECT_EQ(5, data()->getCoinNum());

  // The same record without the bought keys (as written before them).
  Settings::instance().batch().setBool("bought:mianmoshua2:137", false).commit();
  relaunch(680, 1024);
  EXPECT_EQ(142u, locks()->getLocks().size());
  EXPECT_EQ(5, data()->getCoinNum());
}

// A host that never reports the video closed: after a minute the spinner
// offers a close button that gives the video up, charging and opening
// nothing; a late call-back then opens nothing either.
TEST_F(EconomyTest, TheVideoSpinnerOffersAWayOutAfterAMinute) {
  videoReady();
  data()->setCoinNum(30);
  Sprite* brush = tool("mianmoshua4", 141);
  locks()->onClickNodeLock(brush);
  frames(1);
  auto* spinner = dynamic_cast<VideoLoadingView*>(RuvoUiLayer::getInstance()->childByName("video_loading"));
  ASSERT_NE(nullptr, spinner);
  Node* close = spinner->childByName("close");
  ASSERT_NE(nullptr, close);
  run(VideoLoadingView::kCloseAfter - 1.0);
  EXPECT_FALSE(close->visible()) << "no way out while an advert may still be playing";
  tapNode(close);
  EXPECT_NE(nullptr, RuvoUiLayer::getInstance()->childByName("video_loading")) << "a hidden button is no button";

  run(1.5);
  EXPECT_TRUE(close->visible());
  tapNode(close);
  EXPECT_EQ(nullptr, RuvoUiLayer::getInstance()->childByName("video_loading"));
  EXPECT_EQ(nullptr, data()->getOpenLock());
  EXPECT_TRUE(locks()->getNodeIsLock(brush));
  EXPECT_EQ(30, data()->getCoinNum());

  videoClosed();  // the host, much later
  run(0.5);
  EXPECT_TRUE(locks()->getNodeIsLock(brush)) << "a video given up opens nothing when it reports at last";
  EXPECT_EQ(30, data()->getCoinNum());
}

TEST_F(EconomyTest, TheBarAndTheOutcomeFollowTheBalance) {
  struct Case {
    int balance;
    float percent;
    bool confirms;
    int after;  // balance after "yes"
  };
  const Case cases[] = {{9, 90.0f, false, 9}, {10, 100.0f, true, 0}, {25, 100.0f, true, 15}, {0, 0.0f, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("balance " + std::to_string(c.balance));
    Sprite* brush = tool("mianmoshua3", 139);
    data()->setCoinNum(c.balance);
    locks()->onClickNodeLock(brush);
    frames(1);
    BuyView* buy = dialog<BuyView>();
    ASSERT_NE(nullptr, buy);
    EXPECT_FLOAT_EQ(c.percent, dynamic_cast<ProgressBar*>(below(buy->getUINode(), {"buy", "progress"}))->percent());
    tapNode(below(buy->getUINode(), {"buy", "buy"}));
    if (c.confirms) {
      answer("yes");
    } else {
      EXPECT_EQ(nullptr, dialog<BuyConfimView>());
      BuyFailView* fail = dialog<BuyFailView>();
      ASSERT_NE(nullptr, fail);
      EXPECT_FALSE(RuvoCoinManager::getInstance()->hasPurchase());
      tapNode(fail->getUINode()->childByName("close"));
      EXPECT_EQ(nullptr, dialog<BuyFailView>());
    }
    EXPECT_EQ(c.after, data()->getCoinNum());
    EXPECT_EQ(!c.confirms, locks()->getIsLock("mianmoshua3", 139));
    EXPECT_EQ(!c.confirms, brush->childByName("lock_ad_buy") != nullptr);
    brush->removeFromParent();
    locks()->resetForTests();
  }
}

TEST_F(EconomyTest, DecliningChangesNothingAndTheNextPurchaseOpensOnlyItsOwnItem) {
  recordSound();
  Sprite* first = tool("mianmoshua2", 137);
  Sprite* second = tool("mianmoshua4", 141, Vec2(400, 300));
  buyUpToConfirmation(first, 20);
  answer("no");
  EXPECT_EQ(2, mixer->played("click_btn.mp3")) << "buy and no, each a button press";
  EXPECT_EQ(20, data()->getCoinNum());
  EXPECT_TRUE(locks()->getNodeIsLock(first));

  // Closing the purchase dialog itself changes nothing either.
  locks()->onClickNodeLock(first);
  frames(1);
  tapNode(below(dialog<BuyView>()->getUINode(), {"buy", "close"}));
  EXPECT_EQ(nullptr, dialog<BuyView>());

  buyUpToConfirmation(second, 20);
  answer("yes");
  EXPECT_EQ(10, data()->getCoinNum());
  EXPECT_TRUE(locks()->getNodeIsLock(first));
  EXPECT_FALSE(locks()->getNodeIsLock(second));
  EXPECT_NE(nullptr, first->childByName("lock_ad_buy"));
  EXPECT_EQ(nullptr, second->childByName("lock_ad_buy"));
}

TEST_F(EconomyTest, AVideoOpensTheItemAfterItClosesAndTheBadgesTurnToCoins) {
  recordSound();
  videoReady();
  RuvoListIconView* lashes = icon("jiemao1", 4);
  RuvoListIconView* other = icon("kouhong", 6);
  EXPECT_EQ("lock_ad.png", lockPicture(other));

  locks()->onClickIconLock(lashes);
  frames(1);
  EXPECT_NE(nullptr, RuvoUiLayer::getInstance()->childByName("video_loading"));
  EXPECT_EQ(1, host->callCount("showRewardVideoJNI"));
  EXPECT_EQ(lashes, data()->getOpenLock());
  EXPECT_FALSE(RuvoSDKManager::isRewardVideoLoader());
  EXPECT_EQ(nullptr, dialog<BuyView>());

  videoClosed();
  EXPECT_EQ(nullptr, RuvoUiLayer::getInstance()->childByName("video_loading"));
  run(0.1);
  EXPECT_TRUE(lashes->getIsLock()) << "the item opens 0.2 s after the video closed";
  run(0.15);
  EXPECT_FALSE(lashes->getIsLock());
  EXPECT_EQ(nullptr, lashes->childByName("lock_ad_buy"));
  EXPECT_EQ(nullptr, data()->getOpenLock());
  EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing.plist"));
  EXPECT_GE(mixer->played("lingling.mp3"), 1);
  EXPECT_EQ("lock_ad.png", lockPicture(other));
  run(0.25);
  EXPECT_EQ("lock_coin.png", lockPicture(other)) << "no video is ready once one has been shown";
}

TEST_F(EconomyTest, WhileADialogIsOpenNoScreenBelowGetsATouch) {
  Catcher* catcher = Catcher::create();
  catcher->setContentSize(Size(680, 1024));
  screen->addChild(catcher);
  videoReady();
  Sprite* brush = tool("mianmoshua2", 137);
  locks()->onClickNodeLock(brush);
  frames(1);
  tap(Vec2(20, 20));
  tap(worldPosition(brush));
  EXPECT_EQ(0, catcher->touches) << "the spinner takes every touch";
  videoClosed();
  tap(Vec2(20, 20));
  EXPECT_EQ(1, catcher->touches);

  locks()->onClickNodeLock(tool("mianmoshua3", 139));
  frames(1);
  tap(Vec2(20, 20));  // off every button of the purchase dialog
  EXPECT_EQ(1, catcher->touches);
  EXPECT_NE(nullptr, dialog<BuyView>()) << "a touch off the buttons does nothing";
}

TEST_F(EconomyTest, TheMinigameButtonsCloseTheirDialogAndOpenTheChooser) {
  for (bool fromFail : {false, true}) {
    SCOPED_TRACE(std::string("from the ") + (fromFail ? "not-enough-coins dialog" : "purchase dialog"));
    locks()->onClickNodeLock(tool("mianmoshua2", 137));
    frames(1);
    Node* button = below(dialog<BuyView>()->getUINode(), {"buy", "minigame"});
    if (fromFail) {
      data()->setCoinNum(3);
      tapNode(below(dialog<BuyView>()->getUINode(), {"buy", "buy"}));
      ASSERT_NE(nullptr, dialog<BuyFailView>());
      button = dialog<BuyFailView>()->getUINode()->childByName("minigame");
    }
    tapNode(button);
    EXPECT_EQ(nullptr, dialog<BuyView>());
    EXPECT_EQ(nullptr, dialog<BuyFailView>());
    int choosers = 0;
    for (Node* child : RuvoUiLayer::getInstance()->children())
      if (dynamic_cast<SelectGameView*>(child)) ++choosers;
    EXPECT_EQ(1, choosers);
    RuvoUiLayer::getInstance()->removeAllChildren();
    screen->removeAllChildren();
  }
}

// A second "closed" call-back, or one with nothing waiting, only removes the
// spinner: the item opens once and the save happens once.
TEST_F(EconomyTest, ALateOrRepeatedVideoClosedOpensNothingMore) {
  videoClosed();  // nothing waits: nothing happens
  EXPECT_EQ(142u, locks()->getLocks().size());

  recordSound();
  videoReady();
  Sprite* brush = tool("shuiguo2", 2);
  locks()->onClickNodeLock(brush);
  frames(1);
  videoClosed();
  videoClosed();  // within the 0.2 s
  run(0.5);
  EXPECT_FALSE(locks()->getNodeIsLock(brush));
  EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing.plist"));
  EXPECT_EQ(141u, locks()->getLocks().size());

  // A spinner still up when a stray call-back comes is taken away.
  RuvoEconomy::addDialog(VideoLoadingView::create());
  RuvoUiLayer::getInstance()->children().back()->setName("video_loading");
  videoClosed();
  run(0.5);
  EXPECT_EQ(nullptr, RuvoUiLayer::getInstance()->childByName("video_loading"));
  EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing.plist"));
}

// The item waiting for the video is held: the screen going away while the
// video plays frees nothing the late call-back touches, and the video still
// counts for that item.
TEST_F(EconomyTest, AVideoForAnItemWhoseScreenWentAwayStillOpensIt) {
  // Nothing but the screen holds the brush.
  videoReady();
  locks()->onClickNodeLock(tool("mianmoshua2", 137));
  frames(1);
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  run(1.2);  // the old screen is cleared and destroyed, the map is built
  videoClosed();
  run(0.5);
  EXPECT_FALSE(locks()->getIsLock("mianmoshua2", 137));
  EXPECT_EQ(nullptr, data()->getOpenLock());
  EXPECT_EQ(nullptr, RuvoUiLayer::getInstance()->childByName("video_loading"));

  // An icon out of the scene but kept, as a list keeps the icons of cells
  // scrolled away: it is open when it shows again.
  relaunch(680, 1024);  // a fresh test screen (the old one went with the change)
  videoReady();
  RuvoListIconView* shape = icon("meimao3", 4);
  Strong<RuvoListIconView> kept(shape);
  locks()->onClickIconLock(shape);
  frames(1);
  shape->removeFromParent();
  videoClosed();
  run(0.5);
  EXPECT_FALSE(locks()->getIsLock("meimao3", 4));
  EXPECT_FALSE(shape->getIsLock());
  EXPECT_EQ(nullptr, shape->childByName("lock_ad_buy"));
}

// The dialogs lie on a layer that screen changes leave alone; a change
// closes them, and a purchase begun for an item of the old screen in the
// moment before it goes charges nothing.
TEST_F(EconomyTest, AScreenChangeClosesTheDialogsAndChargesNothingForTheOldScreen) {
  data()->setCoinNum(30);
  Sprite* brush = tool("mianmoshua2", 137);
  locks()->onClickNodeLock(brush);
  frames(1);
  ASSERT_NE(nullptr, dialog<BuyView>());
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  EXPECT_EQ(nullptr, dialog<BuyView>());

  // The tray is still on screen for 0.2 s after the press.
  locks()->onClickNodeLock(brush);
  frames(1);
  BuyView* late = dialog<BuyView>();
  ASSERT_NE(nullptr, late);
  run(1.2);
  ASSERT_EQ(late, dialog<BuyView>());
  tapNode(below(late->getUINode(), {"buy", "buy"}));
  EXPECT_EQ(nullptr, dialog<BuyConfimView>());
  EXPECT_EQ(nullptr, dialog<BuyFailView>());
  EXPECT_EQ(30, data()->getCoinNum());
  EXPECT_FALSE(RuvoCoinManager::getInstance()->hasPurchase());
}

TEST_F(EconomyTest, AConfirmationForAnItemThatLeftTheSceneChargesNothing) {
  relaunch(680, 1024);
  Sprite* brush = tool("mianmoshua4", 141);
  buyUpToConfirmation(brush, 30);
  brush->removeFromParent();
  frames(1);
  answer("yes");
  EXPECT_EQ(30, data()->getCoinNum());
  EXPECT_FALSE(RuvoCoinManager::getInstance()->hasPurchase());
}

// Found by the monkey (seeds 11 and 13, near 1,000,000 events): the video
// asked for an item closed while that item's purchase waited for its "yes";
// the video opened it and the "yes" then charged 10 coins for nothing.
TEST_F(EconomyTest, AConfirmationForAnItemAlreadyOpenedChargesNothing) {
  relaunch(680, 1024);
  Sprite* brush = tool("mianmoshua4", 141);
  videoReady();
  locks()->onClickNodeLock(brush);  // the video way: the video is asked for
  frames(1);
  // A screen change takes the spinner (and, in the game, brings the tool
  // back on a new screen); the video is still waited for.
  RuvoEconomy::getScreenChangeListener()->onScreenChangeBegan();
  buyUpToConfirmation(brush, 30);  // the coin way, before the video closed
  videoClosed();
  run(0.3);
  ASSERT_FALSE(locks()->getNodeIsLock(brush)) << "the video opened it";
  answer("yes");
  EXPECT_EQ(30, data()->getCoinNum());
  EXPECT_FALSE(RuvoCoinManager::getInstance()->hasPurchase());
}

// The host lacks the reward-video method: no call-back will ever remove a
// spinner, so there is none, nothing waits, and the coin way is offered.
TEST_F(EconomyTest, WhenTheVideoCannotBeRequestedTheCoinWayIsOffered) {
  host->setMissing("showRewardVideoJNI");
  videoReady();
  Catcher* catcher = Catcher::create();
  catcher->setContentSize(Size(680, 1024));
  screen->addChild(catcher, -1);
  locks()->onClickNodeLock(tool("shuiguo4", 4));
  frames(1);
  EXPECT_EQ(1, host->callCount("showRewardVideoJNI"));
  EXPECT_EQ(nullptr, RuvoUiLayer::getInstance()->childByName("video_loading"));
  EXPECT_EQ(nullptr, data()->getOpenLock());
  BuyView* buy = dialog<BuyView>();
  ASSERT_NE(nullptr, buy);
  tapNode(below(buy->getUINode(), {"buy", "close"}));
  tap(Vec2(20, 20));
  EXPECT_EQ(1, catcher->touches) << "nothing is left holding the touches";
}

}  // namespace

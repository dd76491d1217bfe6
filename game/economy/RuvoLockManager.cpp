#include "economy/RuvoLockManager.h"

#include <algorithm>

#include "audio/RuvoSoundManager.h"
#include "economy/BuyView.h"
#include "economy/LockView.h"
#include "economy/RuvoEconomy.h"
#include "economy/VideoLoadingView.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/RuvoUiLayer.h"
#include "host/RuvoSDKManager.h"
#include "kit/RuvoListIconView.h"
#include "overlay/RuvoEffectLayer.h"
#include "state/FreshLaunch.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

RuvoLockManager* RuvoLockManager::getInstance() {
  static RuvoLockManager* instance = [] {
    auto* manager = new RuvoLockManager();
    FreshLaunch::add([manager] { manager->resetForTests(); });
    return manager;
  }();
  return instance;
}

void RuvoLockManager::addLock(const std::string& name, int number) {
  // Keeps pairs unique, so the overlapping ranges in onInitLock are harmless and removeLock needs
  // to erase just one entry.
  if (!getIsLock(name, number)) locks.push_back({name, number});
}

// The loops lock even numbers only. Some names occur in two ranges: "erhuan" gets 2, 4 and 6 from
// the second loop, so the 2 to 10 loop adds just 8 and 10.
void RuvoLockManager::onInitLock() {
  for (int n = 2; n <= 4; n += 2) {
    for (const char* name : {"meimao1", "meimao2", "meimao3", "meimao4", "jiemao1", "jiemao2", "jiemao3", "jiemao4",
                             "babyjiemao1", "babyjiemao2", "babyjiemao3"})
      addLock(name, n);
  }
  for (int n = 2; n <= 6; n += 2) {
    addLock("xianglian", n);
    addLock("erhuan", n);
  }
  for (int n = 2; n <= 8; n += 2) {
    for (const char* name : {"babytongkong", "baby_hair", "baby_toushi", "baby_yifu", "baby_yuwei"}) addLock(name, n);
  }
  for (int n = 2; n <= 10; n += 2) {
    for (const char* name : {"xie", "erhuan", "lianyiqun", "toufa", "wanju", "xianglian"}) addLock(name, n);
  }
  for (int n = 2; n <= 12; n += 2) {
    for (const char* name : {"lianyiqun", "jiemao", "yanying", "yanxian", "saihong", "kouhong", "babysaihong",
                             "babykouhong", "tongkong", "mobang", "toushi"})
      addLock(name, n);
  }
  // Single pairs outside the even ranges. "jiemao3" ends up locked at 2, 4, 427 and 773.
  addLock("mianmoshua2", 137);
  addLock("mianmoshua3", 139);
  addLock("mianmoshua4", 141);
  addLock("shuiguo2", 2);
  addLock("shuiguo3", 3);
  addLock("shuiguo4", 4);
  addLock("jiemao3", 427);
  addLock("jiemao4", 429);
  addLock("jiemao3", 773);
}

bool RuvoLockManager::getIsLock(const std::string& name, int number) const {
  return std::any_of(locks.begin(), locks.end(),
                     [&](const LOCK_TYPE& l) { return l.itemNumber == number && l.itemName == name; });
}

bool RuvoLockManager::removeLock(const LOCK_TYPE& pair) {
  auto it = std::find_if(locks.begin(), locks.end(), [&](const LOCK_TYPE& l) {
    return l.itemNumber == pair.itemNumber && l.itemName == pair.itemName;
  });
  if (it == locks.end()) return false;
  locks.erase(it);
  return true;
}

// List icons carry their own name and number; any other node is identified by its node name and
// tag. The result must match what addLock stored, or the item counts as open.
LOCK_TYPE RuvoLockManager::pairOf(Node* item) {
  if (auto* icon = dynamic_cast<RuvoListIconView*>(item)) return {icon->getIconName(), icon->getIconNum()};
  return {item->name(), item->tag()};
}

bool RuvoLockManager::getItemIsLock(Node* item) const {
  if (!item) return false;
  const LOCK_TYPE pair = pairOf(item);
  return getIsLock(pair.itemName, pair.itemNumber);
}

bool RuvoLockManager::getNodeIsLock(Node* node) { return node && getIsLock(node->name(), node->tag()); }

void RuvoLockManager::addBadge(Node* item, float xFactor, float yFactor) {
  LockView* badge = LockView::create();
  if (!badge) return;
  badge->addLockPng();
  item->addChild(badge);
  Size s = item->contentSize();
  // The factors are fractions of the item's size: 0.5 and 0.2 on a 100 x 200 item put the badge at
  // (50, 40).
  badge->setPosition(s.width * xFactor, s.height * yFactor);
}

void RuvoLockManager::addNodeLock(Node* node) {
  if (getNodeIsLock(node)) addBadge(node, 0.5f, 0.2f);
}

void RuvoLockManager::addIconLock(RuvoListIconView* icon) {
  if (!icon || !getIsLock(icon->getIconName(), icon->getIconNum())) return;
  icon->setIsLock(true);
  addBadge(icon, 0.5f, 0.4f);
}

// The icon's flag and badge are cleared even if the pair was no longer listed, so an icon whose
// pair was opened elsewhere is brought into line.
void RuvoLockManager::removeIconLock(RuvoListIconView* icon) {
  if (!icon) return;
  removeLock(pairOf(icon));
  icon->setIsLock(false);
  icon->removeChildByName("lock_ad_buy");
}

void RuvoLockManager::removeNodeLock(Node* node) {
  // Unlike for icons, the badge goes only if the pair was still locked.
  if (node && removeLock(pairOf(node))) node->removeChildByName("lock_ad_buy");
}

void RuvoLockManager::onClickIconLock(RuvoListIconView* icon) {
  if (icon) onClickLock(icon);
}

void RuvoLockManager::onClickNodeLock(Node* node) {
  if (node) onClickLock(node);
}

void RuvoLockManager::onClickLock(Node* item) {
  if (RuvoSDKManager::isRewardVideoLoader()) {
    VideoLoadingView* spinner = VideoLoadingView::create();
    if (spinner) {
      spinner->setName("video_loading");
      RuvoEconomy::addDialog(spinner);
    }
    // Set before the video is requested, so the close handler finds the item however soon it is
    // called.
    videoItem.reset(item);
    RuvoData::getInstance()->setOpenLock(item);
    if (RuvoSDKManager::showRewardVideo()) return;
    // No "closed" call-back will ever come: the spinner would hold every
    // touch until a restart.
    logLine("ECONOMY", "the host cannot show a reward video; offering the coin way instead");
    if (spinner) spinner->removeFromParent();
    forgetVideoItem();
  }
  onOfferCoins(item);
}

void RuvoLockManager::onOfferCoins(Node* item) {
  BuyView* buy = BuyView::create();
  if (!buy) return;
  buy->addCoinNum(kPrice);
  Strong<Node> held(item);
  buy->setSuccessAction([this, held] {
    const LOCK_TYPE pair = pairOf(held.get());
    RuvoLocalManager::getInstance()->addBought(pair.itemName, pair.itemNumber);
    onOpenItem(held.get());
  });
  buy->setItem(item);
  RuvoEconomy::addDialog(buy);
}

void RuvoLockManager::unlockItem(Node* item) {
  // Icons need their own path because they also carry a lock flag that has to be cleared.
  if (auto* icon = dynamic_cast<RuvoListIconView*>(item)) {
    removeIconLock(icon);
  } else {
    removeNodeLock(item);
  }
}

// Shared end of both ways to open an item. The lock comes off first and the save is last, after
// the video item has been forgotten too.
void RuvoLockManager::onOpenItem(Node* item) {
  unlockItem(item);
  RuvoEffectLayer::getInstance()->addParticle("xiaoxing.plist", item, true);
  RuvoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
  forgetVideoItem();
  RuvoLocalManager::getInstance()->onWriteLocal();
}

void RuvoLockManager::forgetVideoItem() {
  videoItem.reset();
  RuvoData::getInstance()->setOpenLock(nullptr);
}

void RuvoLockManager::onRewardVideoClose() {
  RuvoUiLayer::getInstance()->removeChildByName("video_loading");
  // A local reference keeps the item alive once forgetVideoItem has released the member.
  Strong<Node> item = videoItem;
  forgetVideoItem();
  if (!item) return;
  if (!item->running()) {
    // Out of the scene (its screen went, or its list cell) while the video
    // played. The video was watched for it, so it is open when it shows
    // again; there is nothing on screen to celebrate.
    unlockItem(item.get());
    RuvoLocalManager::getInstance()->onWriteLocal();
    changeLockIcon();
    return;
  }
  Node* node = item.get();
  // The sequence lives on the node and goes with it.
  node->runAction(Sequence::create({
      Delay::create(0.2),
      CallBack::create([this, node] {
        onOpenItem(node);
        // Runs after onOpenItem, which has removed this item's badge and so taken it off the list;
        // the front badge used for the delay is then one that stays.
        changeLockIcon();
      }),
  }));
}

void RuvoLockManager::onRewardVideoGiveUp() {
  RuvoUiLayer::getInstance()->removeChildByName("video_loading");
  if (videoItem) logLine("ECONOMY", "the reward video never reported closing: the waiting item stays locked");
  forgetVideoItem();
}

void RuvoLockManager::changeLockPng(Node* badge) {
  if (auto* lock = dynamic_cast<LockView*>(badge)) lock->changeLockPng();
}

void RuvoLockManager::changeLockIcon() {
  // The first badge serves only to run the timer; with none on screen there is no picture to
  // refresh.
  if (lockViews.empty()) return;
  lockViews.front()->runAction(Sequence::create({
      Delay::create(0.2),
      CallBack::create([this] {
        // A copy, so the loop does not depend on the list staying unchanged while pictures are
        // swapped.
        std::vector<LockView*> badges = lockViews;
        for (LockView* badge : badges) badge->changeLockPng();
      }),
  }));
}

void RuvoLockManager::addLockView(LockView* badge) { lockViews.push_back(badge); }

void RuvoLockManager::removeLockView(LockView* badge) {
  auto it = std::find(lockViews.begin(), lockViews.end(), badge);
  // A badge that is not listed is ignored, as can happen after resetForTests has emptied the list.
  if (it != lockViews.end()) lockViews.erase(it);
}

void RuvoLockManager::onOpenBought() {
  RuvoLocalManager* record = RuvoLocalManager::getInstance();
  locks.erase(std::remove_if(locks.begin(), locks.end(),
                             [record](const LOCK_TYPE& l) { return record->getIsBought(l.itemName, l.itemNumber); }),
              locks.end());
}

void RuvoLockManager::resetForTests() {
  // Emptied first, since onInitLock only adds and would leave any other locks in place.
  locks.clear();
  onInitLock();
  lockViews.clear();
  forgetVideoItem();
}

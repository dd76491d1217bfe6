/*
 * Picks the badge's picture when asked and keeps the badge registered only while it is in the
 * scene, so the lock manager can refresh the visible badges when the video state changes.
 */
#include "economy/LockView.h"

#include "economy/RuvoLockManager.h"
#include "host/RuvoSDKManager.h"

using namespace engine;

void LockView::addLockPng() {
  Sprite* picture = Sprite::create(RuvoSDKManager::isRewardVideoLoader() ? "lock_ad.png" : "lock_coin.png");
  if (picture) {
    picture->setName("lock");
    picture->setPosition(0, 0);
    addChild(picture);
  }
  setName("lock_ad_buy");
}

void LockView::changeLockPng() {
  // Removed first, so there is one child named "lock" for the next change to find.
  removeChildByName("lock");
  addLockPng();
}

void LockView::onEnter() {
  RuvoLockManager::getInstance()->addLockView(this);
  Sprite::onEnter();
}

void LockView::onExit() {
  RuvoLockManager::getInstance()->removeLockView(this);
  Sprite::onExit();
}

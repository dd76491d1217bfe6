/*
 * Takes a purchase through two steps: onBuy compares balance and price, then the confirmation's
 * "yes" charges, saves and runs the pending action. There is a single pending purchase, so
 * setPurchase must come before onBuy. The item is checked at both steps because it can leave or be
 * opened while the confirmation is up.
 */
#include "economy/RuvoCoinManager.h"

#include "economy/BuyConfimView.h"
#include "economy/BuyFailView.h"
#include "economy/RuvoEconomy.h"
#include "economy/RuvoLockManager.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "state/FreshLaunch.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

RuvoCoinManager* RuvoCoinManager::getInstance() {
  static RuvoCoinManager* instance = [] {
    auto* manager = new RuvoCoinManager();
    FreshLaunch::add([manager] { manager->clearPurchase(); });
    return manager;
  }();
  return instance;
}

void RuvoCoinManager::setPurchase(std::function<void()> action, Node* item) {
  pendingAction = std::move(action);
  pendingItem.reset(item);
}

void RuvoCoinManager::clearPurchase() {
  pendingAction = nullptr;
  pendingItem.reset();
}

bool RuvoCoinManager::dropIfItemGone() {
  // A purchase without an item has nothing that can go away, so it always goes ahead.
  if (!pendingItem) return false;
  if (pendingItem->running()) {
    // Opened meanwhile another way (a reward video asked for it earlier).
    if (RuvoLockManager::getInstance()->getItemIsLock(pendingItem.get())) return false;
    logLine("ECONOMY", "the item to buy is open already; nothing is charged");
    clearPurchase();
    return true;
  }
  logLine("ECONOMY", "the item to buy has left the screen; nothing is charged");
  clearPurchase();
  return true;
}

void RuvoCoinManager::onBuy(int price) {
  if (dropIfItemGone()) return;
  RuvoData* data = RuvoData::getInstance();
  // A balance equal to the price is enough: 100 coins buy something that costs 100.
  if (data->getCoinNum() < price) {
    RuvoEconomy::addDialog(BuyFailView::create());
    clearPurchase();
    return;
  }
  BuyConfimView* confirm = BuyConfimView::create();
  if (!confirm) return;
  confirm->setConfirmAction([this, price] {
    if (dropIfItemGone()) return;
    RuvoData* state = RuvoData::getInstance();
    state->setCoinNum(state->getCoinNum() - price);
    RuvoLocalManager::getInstance()->onWriteLocal();
    // Taken first: the purchase may start another one.
    std::function<void()> action = std::move(pendingAction);
    // Cleared before the action runs; clearing afterwards would wipe a purchase the action had
    // just set up.
    clearPurchase();
    if (action) action();
  });
  RuvoEconomy::addDialog(confirm);
}

#include "economy/RuvoCoinManager.h"

#include "economy/BuyConfimView.h"
#include "economy/BuyFailView.h"
#include "economy/RuvoEconomy.h"
#include "economy/RuvoLockManager.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "state/FreshLaunch.h"
#include "state/Wallet.h"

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
  if (!Wallet::canPay(price)) {
    RuvoEconomy::addDialog(BuyFailView::create());
    clearPurchase();
    return;
  }
  BuyConfimView* confirm = BuyConfimView::create();
  if (!confirm) return;
  confirm->setConfirmAction([this, price] {
    if (dropIfItemGone()) return;
    // Taken first: the purchase may start another one.
    std::function<void()> action = std::move(pendingAction);
    clearPurchase();
    // The opening saves the record with what it opened, in the same commit
    // as the coins paid for it; the wallet's own save then only covers a
    // purchase that opens nothing.
    Wallet::spend(price, action);
  });
  RuvoEconomy::addDialog(confirm);
}

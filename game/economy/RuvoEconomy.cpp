#include "economy/RuvoEconomy.h"

#include <vector>

#include "economy/RuvoCoinManager.h"
#include "economy/RuvoDialogView.h"
#include "economy/RuvoLockManager.h"
#include "engine/Node.h"
#include "framework/RuvoScreenManager.h"
#include "framework/RuvoUiLayer.h"
#include "host/RuvoSDKManager.h"
#include "kit/LockRegistry.h"
#include "minigames/SelectGameView.h"

using namespace engine;

namespace {
class ClosesPurchases : public ScreenChangeListener {
public:
  void onScreenChangeBegan() override {
    RuvoCoinManager::getInstance()->clearPurchase();
    // Collected first, because removing a child while walking the layer's children would change
    // the list under the loop.
    std::vector<Node*> dialogs;
    for (Node* child : RuvoUiLayer::getInstance()->children())
      if (dynamic_cast<RuvoDialogView*>(child)) dialogs.push_back(child);
    for (Node* dialog : dialogs) dialog->removeFromParent();
  }
};
}  // namespace

void RuvoEconomy::install() {
  LockRegistry::setInstance(RuvoLockManager::getInstance());
  RuvoLockManager::getInstance()->onOpenBought();
  RuvoSDKManager::setRewardVideoCloseHandler([] { RuvoLockManager::getInstance()->onRewardVideoClose(); });
}

ScreenChangeListener* RuvoEconomy::getScreenChangeListener() {
  static ClosesPurchases* listener = new ClosesPurchases();
  return listener;
}

void RuvoEconomy::addDialog(Node* dialog) {
  if (dialog) RuvoUiLayer::getInstance()->addChild(dialog);
}

void RuvoEconomy::onOpenGameChooser() { addDialog(SelectGameView::create()); }

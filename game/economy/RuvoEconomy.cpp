#include "economy/RuvoEconomy.h"

#include <vector>

#include "economy/RuvoCoinManager.h"
#include "economy/RuvoDialogView.h"
#include "economy/RuvoLockManager.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/RuvoScreenManager.h"
#include "host/RuvoSDKManager.h"
#include "kit/LockRegistry.h"

using namespace engine;

namespace {
std::function<Node*()>& dialogLayerHook() {
  static auto* hook = new std::function<Node*()>();
  return *hook;
}
std::function<Node*()>& chooserFactory() {
  static auto* factory = new std::function<Node*()>();
  return *factory;
}
}  // namespace

void RuvoEconomy::install(std::function<Node*()> dialogLayer) {
  dialogLayerHook() = std::move(dialogLayer);
  LockRegistry::setInstance(RuvoLockManager::getInstance());
  RuvoSDKManager::setRewardVideoCloseHandler([] { RuvoLockManager::getInstance()->onRewardVideoClose(); });
  static bool listening = false;
  if (!listening) {
    RuvoScreenManager::addChangeStartListener(&RuvoEconomy::onScreenChangeStarted);
    listening = true;
  }
}

Node* RuvoEconomy::getDialogLayer() { return dialogLayerHook() ? dialogLayerHook()() : nullptr; }

bool RuvoEconomy::addDialog(Node* dialog) {
  if (!dialog) return false;
  Node* layer = getDialogLayer();
  if (!layer) {
    logLine("ECONOMY", "no dialog layer to show a dialog on; it is dropped");
    return false;
  }
  layer->addChild(dialog);
  return true;
}

void RuvoEconomy::setGameChooserFactory(std::function<Node*()> factory) { chooserFactory() = std::move(factory); }

void RuvoEconomy::onOpenGameChooser() {
  if (!chooserFactory()) return;
  addDialog(chooserFactory()());
}

void RuvoEconomy::onScreenChangeStarted() {
  RuvoCoinManager::getInstance()->clearPurchase();
  Node* layer = getDialogLayer();
  if (!layer) return;
  std::vector<Node*> dialogs;
  for (Node* child : layer->children())
    if (dynamic_cast<RuvoDialogView*>(child)) dialogs.push_back(child);
  for (Node* dialog : dialogs) dialog->removeFromParent();
}

void RuvoEconomy::resetForTests() {
  RuvoLockManager::getInstance()->resetForTests();
  RuvoCoinManager::getInstance()->clearPurchase();
  chooserFactory() = nullptr;
}

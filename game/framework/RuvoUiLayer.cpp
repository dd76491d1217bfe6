/*
 * Shows dialogs on a layer of their own and keeps the advert banner hidden meanwhile, carrying its
 * earlier state from add to remove in bannerWasVisible.
 */
#include "framework/RuvoUiLayer.h"

#include "framework/RootLayer.h"

#include "host/RuvoSDKManager.h"
#include "state/RuvoData.h"

using namespace engine;

RuvoUiLayer* RuvoUiLayer::create() { return makeObject<RuvoUiLayer>(); }

RuvoUiLayer* RuvoUiLayer::getInstance() { return rootLayerInstance<RuvoUiLayer>(); }

void RuvoUiLayer::resetForTests() {
  removeAllChildren();
  removeFromParent();
  bannerWasVisible = false;
}

void RuvoUiLayer::addHideBannerUI(Node* dialog) {
  addChild(dialog);
  // Must be read before hideBanner(), which sets this same RuvoData flag to false.
  bannerWasVisible = RuvoData::getInstance()->getBannerVisible();
  if (bannerWasVisible) RuvoSDKManager::hideBanner();
}

void RuvoUiLayer::removeHideBannerUI(Node* dialog) {
  removeChild(dialog, true);
  if (bannerWasVisible) RuvoSDKManager::showBanner();
}

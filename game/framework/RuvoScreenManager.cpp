#include "framework/RuvoScreenManager.h"

#include <algorithm>
#include <vector>

#include "app/RuvoBgLayer.h"
#include "app/RuvoMainLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/LoadingView.h"
#include "framework/ScreenViews.h"
#include "host/RuvoSDKManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "state/RuvoData.h"
#include "audio/RuvoSoundManager.h"

using namespace engine;

namespace {
Size window() { return Director::instance().windowSize(); }

std::vector<std::function<void()>>& changeStartListeners() {
  static auto* listeners = new std::vector<std::function<void()>>();
  return *listeners;
}
}  // namespace

void RuvoScreenManager::addChangeStartListener(std::function<void()> listener) {
  if (listener) changeStartListeners().push_back(std::move(listener));
}

RuvoScreenManager* RuvoScreenManager::getInstance() {
  static RuvoScreenManager* instance = new RuvoScreenManager();
  return instance;
}

float RuvoScreenManager::getScreenFullScaleX() { return window().width / 680.0f; }
float RuvoScreenManager::getScreenFullScaleY() { return window().height * (1.0f / 1024.0f); }

float RuvoScreenManager::getScreenBigScale() {
  float x = getScreenFullScaleX(), y = getScreenFullScaleY();
  return x > y ? x : y;  // a tie gives the vertical factor
}

float RuvoScreenManager::getScreenSmallScale() {
  float x = getScreenFullScaleX(), y = getScreenFullScaleY();
  return y < x ? y : x;  // a tie gives the horizontal factor
}

float RuvoScreenManager::getScreenFullScaleX680_1024() { return getScreenFullScaleX(); }
float RuvoScreenManager::getScreenFullScaleY680_1024() { return getScreenFullScaleY(); }
float RuvoScreenManager::getScreenBigScale680_1024() { return getScreenBigScale(); }
float RuvoScreenManager::getScreenSmallScale680_1024() { return getScreenSmallScale(); }

float RuvoScreenManager::getScreenNodeScaleX(Node* node) {
  float s = 1;
  for (Node* n = node; n; n = n->parent()) s *= n->scaleX();
  return s;
}

float RuvoScreenManager::getScreenNodeScaleY(Node* node) {
  float s = 1;
  for (Node* n = node; n; n = n->parent()) s *= n->scaleY();
  return s;
}

bool RuvoScreenManager::getScreenNodeVisible(Node* node) {
  for (Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
    if (!n->visible()) return false;
  }
  return true;
}

bool RuvoScreenManager::getOffsetMoveUp() {
  Size w = window();
  return w.height > 0 && w.width / w.height <= 0.58f;
}

void RuvoScreenManager::changeScene(CURRENTSCENE scene) {
  // A copy: a listener may register another.
  std::vector<std::function<void()>> listeners = changeStartListeners();
  for (const auto& listener : listeners) listener();
  // Snapshots come only from a live view of the expected class: the main
  // layer forgets its view when it is cleared, so a second change during the
  // loading sequence finds nothing to snapshot rather than a freed view.
  Node* current = RuvoMainLayer::getInstance()->getUINode();
  if (currentScene == SCENE_MAKEUP) {
    if (auto* view = dynamic_cast<SaveFaceSource*>(current)) view->onSaveFace();
  }
  if (currentScene == SCENE_PLAY) {
    if (auto* view = dynamic_cast<SaveXiangLianSource*>(current)) view->onSaveXiangLian();
  }
  currentScene = scene;
  RuvoSDKManager::hideBanner();
  RuvoEffectLayer* effects = RuvoEffectLayer::getInstance();
  effects->setIsScreenStar(false);
  effects->removeAllChildren();

  if (scene == SCENE_LOGO) {
    loadingCallBack();
    return;
  }
  LoadingView* loading = LoadingView::create();
  if (!loading) return;
  effects->addChild(loading);
  loading->runAction(Sequence::create({
      Delay::create(0.2),
      CallBack::create([] {
        RuvoMainLayer::getInstance()->removeAllChildren();
        RuvoBgLayer::getInstance()->removeAllChildren();
      }),
      Delay::create(0.3),
      CallBack::create([] { Director::instance().purgeCaches(); }),
      Delay::create(0.5),
      CallBack::create([this] { loadingCallBack(); }),
      Delay::create(0.1),
      CallBack::create([loading] { loading->removeFromParent(); }),
  }));
}

void RuvoScreenManager::loadingCallBack() {
  RuvoButtonLayer::getInstance()->changeScene();
  RuvoData* data = RuvoData::getInstance();
  RuvoEffectLayer* effects = RuvoEffectLayer::getInstance();
  Node* view = nullptr;
  switch (currentScene) {
    case SCENE_LOGO:
      view = ScreenViews::create(SCENE_LOGO);
      break;
    case SCENE_HOME:
      RuvoSDKManager::showBanner();
      if (!data->getFirstHome()) {
        RuvoSoundManager::getInstance()->onPlayBgSound("sound/bg.mp3");
      } else {
        RuvoSDKManager::showCBInterstial();
      }
      data->setFirstHome(true);
      effects->setIsScreenStar(true);
      view = ScreenViews::create(SCENE_HOME);
      break;
    case SCENE_MAP:
    case SCENE_MAKEUP:
    case SCENE_BABY_MAKEUP:
      RuvoSDKManager::showBanner();
      RuvoSDKManager::showCBInterstial();
      view = ScreenViews::create(currentScene);
      break;
    case SCENE_MASK:
    case SCENE_PLAY:
      RuvoSDKManager::showBanner();
      RuvoSDKManager::showAmobInterstial();
      view = ScreenViews::create(currentScene);
      break;
    case SCENE_DRESS:
      RuvoSDKManager::showBanner();
      RuvoSDKManager::showAmobInterstial();
      effects->setIsScreenStar(true);
      view = ScreenViews::create(currentScene);
      break;
    case SCENE_SHOW:
      RuvoSDKManager::showBanner();
      effects->setIsScreenStar(true);
      view = ScreenViews::create(currentScene);
      break;
    default:
      return;
  }
  RuvoMainLayer::getInstance()->addUINode(view);
}

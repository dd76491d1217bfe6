#include "app/RuvoMain.h"

#include "app/RuvoBgLayer.h"
#include "app/RuvoMainLayer.h"
#include "app/RuvoUiLayer.h"
#include "audio/RuvoSoundManager.h"
#include "economy/RuvoEconomy.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "framework/RuvoScreenManager.h"
#include "host/RuvoSDKManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

void RuvoMain::onRun() {
  Files& files = Files::instance();
  files.addSearchPath("common");
  files.addSearchPath("sound");
  files.addSearchPath("particle");

  Scene* scene = Scene::create();
  Director::instance().runScene(scene);

  RuvoLocalManager::getInstance()->onReadLocal();
  RuvoEconomy::install([]() -> Node* { return RuvoUiLayer::getInstance(); });

  scene->addChild(RuvoBgLayer::getInstance());
  scene->addChild(RuvoMainLayer::getInstance());
  scene->addChild(RuvoButtonLayer::getInstance());
  scene->addChild(RuvoUiLayer::getInstance());
  scene->addChild(RuvoEffectLayer::getInstance());
}

void RuvoMain::resetForTests() {
  Director& director = Director::instance();
  // The layers are process-lifetime singletons: take them out of the old
  // scene and empty them so the next launch stacks them afresh.
  Node* layers[] = {RuvoBgLayer::getInstance(), RuvoMainLayer::getInstance(), RuvoButtonLayer::getInstance(),
                    RuvoUiLayer::getInstance(), RuvoEffectLayer::getInstance()};
  for (Node* layer : layers) {
    layer->removeAllChildren();
    layer->removeFromParent();
  }
  // The bar's buttons went with its children: it builds them anew when the
  // next launch stacks it.
  RuvoButtonLayer::getInstance()->resetForTests();
  director.reset();
  RuvoMainLayer::getInstance()->setUINode(nullptr);
  RuvoEffectLayer::getInstance()->setIsScreenStar(false);
  RuvoData::getInstance()->resetToDefaults();
  RuvoScreenManager::getInstance()->resetForTests();
  RuvoEconomy::resetForTests();
  RuvoSoundManager::getInstance()->resetForTests();
  Audio::instance().reset();
  Files::instance().clearSearchPaths();
}

engine::ContextAttributes AppDelegate::contextAttributes() {
  engine::ContextAttributes gl;
  gl.red = gl.green = gl.blue = gl.alpha = 8;
  gl.depth = 24;
  gl.stencil = 8;
  return gl;
}

bool AppDelegate::onLaunch() {
  Director::instance().setFrameInterval(1.0 / 60.0);
  RuvoSDKManager::registerHostCallbacks();
  RuvoMain main;
  main.onRun();
  RuvoScreenManager::getInstance()->changeScene(SCENE_LOGO);
  return true;
}

void AppDelegate::onBackground() { Director::instance().stopLoop(); }

void AppDelegate::onForeground() { Director::instance().startLoop(); }

AppDelegate* ruvoInitHook() {
  logLine("main", "native library loaded");
  static AppDelegate* delegate = new AppDelegate();
  return delegate;
}

#include "app/RuvoMain.h"

#include <vector>

#include "app/BackKey.h"
#include "app/ScreenRows.h"
#include "economy/RuvoEconomy.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Lifetime.h"
#include "engine/Settings.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "framework/RuvoUiLayer.h"
#include "host/RuvoSDKManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/common/AfreshView.h"
#include "screenshot/PrintScreenView.h"
#include "state/FreshLaunch.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

void RuvoMain::onRun() {
  Files& files = Files::instance();
  files.addSearchPath("common");
  files.addSearchPath("sound");
  files.addSearchPath("particle");

  Scene* scene = Scene::create();
  Director::instance().runScene(scene);

  // Runs before the layers are requested below, so layers made on that first request find the
  // local data already read.
  RuvoLocalManager::getInstance()->onReadLocal();

  scene->addChild(RuvoBgLayer::getInstance());
  scene->addChild(RuvoMainLayer::getInstance());
  scene->addChild(RuvoButtonLayer::getInstance());
  scene->addChild(RuvoUiLayer::getInstance());
  scene->addChild(RuvoEffectLayer::getInstance());
}

void RuvoMain::resetForTests() {
  FreshLaunch::resetAll();
  engine::resetForRelaunch();
}

namespace {
// The front end's watcher of screen changes, from the last startGame().
ScreenChangeListener* gScreenWatcher = nullptr;

// What lower folders call upward, installed afresh at every launch.
void wireGame() {
  RuvoScreenManager* screens = RuvoScreenManager::getInstance();
  // The bar is reconfigured before the star shower starts, as the loading
  // sequence has always done it.
  std::vector<ScreenChangeListener*> listeners{RuvoButtonLayer::getInstance(), RuvoEffectLayer::getInstance(),
                                               RuvoEconomy::getScreenChangeListener()};
  if (gScreenWatcher) listeners.push_back(gScreenWatcher);
  screens->setChangeListeners(std::move(listeners));
  screens->setLoadingLayer(RuvoEffectLayer::getInstance());
  RuvoSDKManager::registerHostCallbacks();
  RuvoEffectLayer::setPrintScreenFactory([]() -> engine::Node* { return PrintScreenView::create(); });
  RuvoButtonLayer::setAfreshFactory([]() -> engine::Node* { return AfreshView::create(); });
  RuvoBgLayer::setGameBack(onGameBackKey);
  RuvoEconomy::install();
}
}  // namespace

engine::ContextAttributes AppDelegate::contextAttributes() {
  engine::ContextAttributes gl;
  gl.red = gl.green = gl.blue = gl.alpha = 8;
  gl.depth = 24;
  gl.stencil = 8;
  return gl;
}

bool AppDelegate::onLaunch() {
  Director::instance().setFrameInterval(1.0 / 60.0);
  // The rows first: they declare the progress steps the record is read into.
  ScreenTable::install(allScreenRows());
  RuvoMain main;
  main.onRun();
  // After start-up has made the layers, before the first screen change.
  wireGame();
  RuvoScreenManager::getInstance()->changeScene(SCENE_LOGO);
  return true;
}

void AppDelegate::onBackground() {
  // The phone may end a game in the background without a word.
  RuvoLocalManager::getInstance()->onWriteLooks();
  // No frame runs from here to complete a picture being written.
  RuvoLocalManager::getInstance()->finishWrites();
  Director::instance().stopLoop();
}

void AppDelegate::onForeground() { Director::instance().startLoop(); }

AppDelegate* ruvoInitHook() {
  static AppDelegate* delegate = new AppDelegate();
  return delegate;
}

bool startGame(GameSetup setup) {
  Files::instance().setRoot(setup.contentRoot);
  if (!setup.settingsFolder.empty()) Settings::instance().setFolder(setup.settingsFolder);
  if (setup.host) setHost(std::move(setup.host));
  // Assigned even when null, so a watcher from an earlier launch is not kept, whereas an empty
  // settings folder or host leaves the current one in place.
  gScreenWatcher = setup.screenWatcher;
  return ruvoInitHook()->onLaunch();
}

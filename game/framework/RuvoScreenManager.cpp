#include "framework/RuvoScreenManager.h"

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"
#include "engine/Texture.h"
#include "framework/LoadingView.h"
#include "framework/RuvoBaseView.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoMainLayer.h"
#include "host/RuvoSDKManager.h"
#include "state/FreshLaunch.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

RuvoScreenManager* RuvoScreenManager::getInstance() {
  static RuvoScreenManager* instance = FreshLaunch::track(new RuvoScreenManager(), &RuvoScreenManager::resetForTests);
  return instance;
}

void RuvoScreenManager::changeScene(CURRENTSCENE scene) {
  // Only a live view is told it is left: the main layer forgets its view
  // when it is cleared, so a second change during the loading sequence finds
  // nobody to tell rather than a freed view.
  if (auto* view = dynamic_cast<RuvoBaseView*>(RuvoMainLayer::getInstance()->getUINode())) view->onLeave();
  // What the child made so far outlives the game from here on.
  RuvoLocalManager::getInstance()->onWriteLooks();
  currentScene = scene;
  ++changeCount;
  RuvoSDKManager::hideBanner();
  for (ScreenChangeListener* listener : changeListeners) listener->onScreenChangeBegan();

  if (scene == SCENE_LOGO) {
    loadingCallBack();
    return;
  }
  if (!loadingLayer) {
    logf("SCREENS", "no layer for the loading picture (the game was not launched): screen %d is not built",
         static_cast<int>(scene));
    return;
  }
  LoadingView* loading = LoadingView::create();
  if (!loading) return;
  loadingLayer->addChild(loading);
  loading->runAction(Sequence::create({
      Delay::create(0.2),
      CallBack::create([] {
        RuvoMainLayer::getInstance()->removeAllChildren();
        RuvoBgLayer::getInstance()->removeAllChildren();
      }),
      Delay::create(0.3),
      CallBack::create([this] {
        Director::instance().purgeCaches();
        decodeAhead(ScreenTable::find(currentScene));
      }),
      Delay::create(0.5),
      CallBack::create([this] { loadingCallBack(); }),
      Delay::create(0.1),
      CallBack::create([loading] { loading->removeFromParent(); }),
  }));
}

Action* RuvoScreenManager::changeSceneAction(CURRENTSCENE scene) {
  const unsigned madeAt = changeCount;
  return CallBack::create([this, scene, madeAt] {
    // An action made at count 4 does nothing if another change has raised the count to 5 by the
    // time it runs.
    if (changeCount == madeAt) changeScene(scene);
  });
}

void RuvoScreenManager::decodeAhead(const ScreenRow* row) {
  if (!row) return;
  std::vector<std::string> pictures;
  for (const char* file : row->loads) {
    const std::string name = file;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csb") == 0) {
      // A file that cannot be read is said once, here or as the view reads it.
      SceneDesc desc;
      if (!SceneFile::read(name, &desc)) continue;
      std::vector<std::string> named = SceneFile::pictures(desc);
      pictures.insert(pictures.end(), named.begin(), named.end());
    } else {
      pictures.push_back(name);
    }
  }
  if (row->loadsChosen) {
    std::vector<std::string> chosen = row->loadsChosen();
    pictures.insert(pictures.end(), chosen.begin(), chosen.end());
  }
  TextureCache::instance().decodeAhead(pictures);
}

namespace {
void showInterstitial(Interstitial kind) {
  switch (kind) {
    case Interstitial::ChartBoost: RuvoSDKManager::showCBInterstial(); break;
    case Interstitial::AdMob: RuvoSDKManager::showAmobInterstial(); break;
    case Interstitial::None: break;
  }
}
}  // namespace

void RuvoScreenManager::loadingCallBack() {
  const ScreenRow* row = ScreenTable::find(currentScene);
  for (ScreenChangeListener* listener : changeListeners) listener->onScreenBuilding(row);
  if (!row) return;
  if (row->banner) RuvoSDKManager::showBanner();
  RuvoData* data = RuvoData::getInstance();
  // The run's first title shows no interstitial: the game has only just begun.
  const bool firstHome = currentScene == SCENE_HOME && !data->getFirstHome();
  if (row->music) RuvoSoundManager::getInstance()->onPlayBgSound(row->music);
  if (!firstHome) showInterstitial(row->interstitial);
  if (currentScene == SCENE_HOME) data->setFirstHome(true);
  Node* view = row->makeView ? row->makeView() : nullptr;
  if (view) ScreenTable::onBuilt(*row);
  RuvoMainLayer::getInstance()->addUINode(view);
}

#include "screens/start/LogoView.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/RuvoScreenManager.h"
#include "framework/ScreenFit.h"

using namespace engine;

void LogoView::onRun() {
  Sprite* logo = Sprite::create("logo.png");
  if (logo) {
    addChild(logo);
    logo->setScale(ScreenFit::bigScale());
    Size win = Director::instance().windowSize();
    logo->setPosition(win.width * 0.5f, win.height * 0.5f);
  }
  // The logo stays until its screen is cleared, 0.2 s into the next change:
  // a change asked meanwhile (the back key, a restart's first screen) has
  // already left the logo and must not be undone by this one.
  runAction(Sequence::create({Delay::create(0.5), CallBack::create([] {
                                RuvoScreenManager* screens = RuvoScreenManager::getInstance();
                                if (screens->getCurrentScene() == SCENE_LOGO) screens->changeScene(SCENE_HOME);
                              })}));
}

/*
 * Centres the logo, scaled for the screen, and hands over to the title screen after half a second.
 */
#include "screens/start/LogoView.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/RuvoScreenManager.h"

using namespace engine;

void LogoView::onRun() {
  Sprite* logo = Sprite::create("logo.png");
  if (logo) {
    addChild(logo);
    logo->setScale(RuvoScreenManager::getScreenBigScale());
    Size win = Director::instance().windowSize();
    logo->setPosition(win.width * 0.5f, win.height * 0.5f);
  }
  // The timer runs on the view, so the title screen follows even when the picture fails to load.
  runAction(Sequence::create({Delay::create(0.5), CallBack::create([] {
                                RuvoScreenManager::getInstance()->changeScene(SCENE_HOME);
                              })}));
}

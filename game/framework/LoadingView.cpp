#include "framework/LoadingView.h"

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"

using namespace engine;

void LoadingView::onRun() {
  Sprite* picture = Sprite::create("loading.png");
  if (picture) {
    Size win = Director::instance().windowSize();
    picture->setPosition(win.width * 0.5f, win.height * 0.5f);
    picture->setScale(ScreenFit::bigScale());
    addChild(picture);
  }
  // Scheduled even when the picture could not be loaded. onRun() runs inside create(), before the
  // view has a parent, so the delay moves the preload out of creation.
  runAction(Sequence::create({Delay::create(0.1), CallBack::create([this] { onPreloadMusic(); })}));
}

void LoadingView::onPreloadMusic() {
  static const char* const kEffects[] = {
      "che.mp3",   "click_btn.mp3",  "hecai.mp3",   "lingling.mp3",    "pentou.mp3",     "shizhong.mp3",
      "shua.mp3",  "tumo.mp3",       "xiangji.mp3", "zhenglianqi.mp3", "chuifengji.mp3", "jiandao.mp3",
      "heart.mp3", "pengzhuang.mp3", "qinqin.mp3",  "xingxing.mp3",    "beike.mp3",
  };
  for (const char* name : kEffects) RuvoSoundManager::getInstance()->onPreloadEffect(name);
}

#include "economy/VideoLoadingView.h"

#include "economy/RuvoLockManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"

using namespace engine;

void VideoLoadingView::onRun() {
  addGrayLayer();
  Size win = Director::instance().windowSize();
  const float scale = ScreenFit::bigScale();
  Sprite* spinner = Sprite::create("ministore/video_loading.png");
  if (spinner) {
    addChild(spinner);
    spinner->setPosition(win.width * 0.5f, win.height * 0.5f);
    spinner->setScale(scale);
    spinner->runAction(RepeatForever::create(Sequence::create({
        RotateTo::create(1.0, 180.0f),
        RotateTo::create(1.0, 360.0f),
        CallBack::create([spinner] { spinner->setRotation(0.0f); }),
    })));
  }
  Sprite* close = Sprite::create("ministore/close.png");
  if (!close) return;
  close->setName("close");
  close->setVisible(false);
  close->setScale(ScreenFit::smallScale());
  // Above the spinner's right edge, where a child looks for a way out.
  close->setPosition(win.width * 0.5f + 150.0f * scale, win.height * 0.5f + 150.0f * scale);
  addChild(close);
  closeButton = close;
  // The action lives on the button and goes with the spinner.
  close->runAction(Sequence::create({
      Delay::create(kCloseAfter),
      CallBack::create([close] {
        close->setVisible(true);
        close->setOpacity(0);
        close->runAction(FadeIn::create(0.3));
      }),
  }));
}

std::vector<Node*> VideoLoadingView::getButtons() {
  if (closeButton && closeButton->visible()) return {closeButton};
  return {};
}

void VideoLoadingView::onButton(const std::string& name) {
  // Removes this spinner too.
  if (name == "close") RuvoLockManager::getInstance()->onRewardVideoGiveUp();
}

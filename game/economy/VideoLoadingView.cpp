/*
 * Builds the waiting dialog in one pass: the grey backdrop goes in first, then the turning picture
 * over it, centred in the window.
 */
#include "economy/VideoLoadingView.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/RuvoScreenManager.h"

using namespace engine;

void VideoLoadingView::onRun() {
  addGrayLayer();
  Sprite* spinner = Sprite::create("ministore/video_loading.png");
  if (!spinner) return;
  addChild(spinner);
  Size win = Director::instance().windowSize();
  spinner->setPosition(win.width * 0.5f, win.height * 0.5f);
  spinner->setScale(RuvoScreenManager::getScreenBigScale680_1024());
  // Each round ends by setting the rotation back to 0, so the next one starts from 0 and not from
  // 360.
  spinner->runAction(RepeatForever::create(Sequence::create({
      RotateTo::create(1.0, 180.0f),
      RotateTo::create(1.0, 360.0f),
      CallBack::create([spinner] { spinner->setRotation(0.0f); }),
  })));
}

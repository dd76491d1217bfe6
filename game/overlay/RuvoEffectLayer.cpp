#include "overlay/RuvoEffectLayer.h"

#include <cstdlib>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/RuvoScreenManager.h"

using namespace engine;

RuvoEffectLayer* RuvoEffectLayer::create() { return makeObject<RuvoEffectLayer>(); }

RuvoEffectLayer* RuvoEffectLayer::getInstance() {
  static RuvoEffectLayer* instance = [] {
    RuvoEffectLayer* layer = create();
    if (layer) layer->retain();
    return layer;
  }();
  return instance;
}

void RuvoEffectLayer::onEnter() {
  schedule("update", [this](float dt) { update(dt); }, 0.1f, Node::kRepeatForever, 0);
  touchListener = TouchListener::create();
  touchListener->swallow = true;
  touchListener->onBegan = [this](Touch& t) { return onTouchBegan(&t); };
  touchListener->onMoved = [this](Touch& t) { onTouchMoved(&t); };
  touchListener->onEnded = [this](Touch& t) { onTouchEnded(&t); };
  touchListener->onCancelled = [this](Touch& t) { onTouchCancelled(&t); };
  Director::instance().input().addTouchListener(touchListener, -2);
  Layer::onEnter();
}

void RuvoEffectLayer::onExit() {
  unschedule("update");
  if (touchListener) Director::instance().input().removeTouchListener(touchListener);
  touchListener = nullptr;
  Layer::onExit();
}

bool RuvoEffectLayer::onTouchBegan(Touch*) { return childByTag(kDragCopyTag) != nullptr; }
void RuvoEffectLayer::onTouchMoved(Touch*) {}
void RuvoEffectLayer::onTouchEnded(Touch*) {}
void RuvoEffectLayer::onTouchCancelled(Touch*) {}

void RuvoEffectLayer::update(float) {
  if (IsScreenStar) addScreenStar();
}

void RuvoEffectLayer::addScreenStar() {
  Size win = Director::instance().windowSize();
  long w = static_cast<long>(win.width), h = static_cast<long>(win.height);
  if (w <= 0 || h <= 0) return;
  for (int i = 0; i < 5; ++i) {
    Sprite* star = Sprite::create("xingxing.png");
    if (!star) continue;
    addChild(star);
    star->setScale(0);
    long x = lrand48() % w;
    long y = lrand48() % h;
    star->setPosition(static_cast<float>(x), static_cast<float>(y));
    float size = static_cast<float>(lrand48() % 10) / 10.0f * RuvoScreenManager::getScreenBigScale();
    star->runAction(Sequence::create({
        ScaleTo::create(0.3, size),
        RotateTo::create(0.5, 20),
        FadeTo::create(0.3, 0),
        CallBack::create([star] { star->removeFromParent(); }),
    }));
  }
}

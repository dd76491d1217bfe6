#include "framework/RuvoBgLayer.h"

#include "framework/RootLayer.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"
#include "host/RuvoSDKManager.h"
#include "state/RuvoData.h"

using namespace engine;

RuvoBgLayer* RuvoBgLayer::create() { return makeObject<RuvoBgLayer>(); }

RuvoBgLayer* RuvoBgLayer::getInstance() { return rootLayerInstance<RuvoBgLayer>(); }

void RuvoBgLayer::setBgNode(Node* node) {
  if (node && node->parent() == this) {
    // Removing it first would free it (this layer may be its only owner)
    // and stop its animations: only the other children go.
    while (childCount() > 1) removeChild(children()[children()[0] == node ? 1 : 0]);
    return;
  }
  removeAllChildren();
  addChild(node);
}

void RuvoBgLayer::setBgPngUrl(const std::string& path) {
  removeAllChildren();
  Sprite* bg = Sprite::create(path);
  if (!bg) return;
  bg->setScale(ScreenFit::bigScale());
  Size win = Director::instance().windowSize();
  bg->setPosition(win.width * 0.5f, win.height * 0.5f);
  addChild(bg);
}

void RuvoBgLayer::resetForTests() {
  removeAllChildren();
  removeFromParent();
}

void RuvoBgLayer::onEnter() {
  if (!keys_ || !keys_->registered()) {
    KeyListener* keys = KeyListener::create();
    keys_.reset(keys);
    // An unregistered listener is never called and the kept one dies with
    // the layer, so the raw this-capture never outlives it.
    keys->onReleased = [this](Key k) { onKeyReleased(k); };
    Director::instance().input().addKeyListener(keys, this);
  }
  Layer::onEnter();
}

namespace {
std::function<bool()>& gameBack() {
  static std::function<bool()> handler;
  return handler;
}
}  // namespace

void RuvoBgLayer::setGameBack(std::function<bool()> handler) { gameBack() = std::move(handler); }

void RuvoBgLayer::onKeyReleased(Key key) {
  if (key != Key::Back) return;
  if (gameBack() && gameBack()()) return;
  RuvoData* data = RuvoData::getInstance();
  if (data->getIsCommon()) {
    RuvoSDKManager::showExit();
  } else {
    data->setIsCommon(true);
    RuvoSDKManager::showCommon();
  }
}

#include "app/RuvoMainLayer.h"

using namespace engine;

RuvoMainLayer* RuvoMainLayer::create() { return makeObject<RuvoMainLayer>(); }

RuvoMainLayer* RuvoMainLayer::getInstance() {
  static RuvoMainLayer* instance = [] {
    RuvoMainLayer* layer = create();
    if (layer) layer->retain();  // process lifetime
    return layer;
  }();
  return instance;
}

void RuvoMainLayer::addUINode(Node* view) {
  if (!view) return;
  addChild(view, 0);
  setUINode(view);
}

void RuvoMainLayer::onChildRemoved(Node* child) {
  if (child == UINode) UINode = nullptr;
}

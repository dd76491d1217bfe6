#include "framework/RuvoMainLayer.h"

#include "framework/RootLayer.h"

using namespace engine;

RuvoMainLayer* RuvoMainLayer::create() { return makeObject<RuvoMainLayer>(); }

RuvoMainLayer* RuvoMainLayer::getInstance() { return rootLayerInstance<RuvoMainLayer>(); }

void RuvoMainLayer::addUINode(Node* view) {
  if (!view) return;
  addChild(view, 0);
  // A view the layer refused (it has another parent) is not recorded: the
  // layer could not tell when it goes away.
  if (view->parent() == this) setUINode(view);
}

void RuvoMainLayer::resetForTests() {
  removeAllChildren();
  removeFromParent();
  setUINode(nullptr);
}

void RuvoMainLayer::onChildRemoved(Node* child) {
  if (child == UINode) UINode = nullptr;
}

/*
 * Adds the given view as a child and remembers it in UINode, which is cleared when that child is
 * removed, so it cannot dangle.
 */
#include "app/RuvoMainLayer.h"

#include "app/RootLayer.h"

using namespace engine;

RuvoMainLayer* RuvoMainLayer::create() { return makeObject<RuvoMainLayer>(); }

RuvoMainLayer* RuvoMainLayer::getInstance() { return rootLayerInstance<RuvoMainLayer>(); }

void RuvoMainLayer::addUINode(Node* view) {
  if (!view) return;
  addChild(view, 0);
  setUINode(view);
}

void RuvoMainLayer::onChildRemoved(Node* child) {
  if (child == UINode) UINode = nullptr;
}

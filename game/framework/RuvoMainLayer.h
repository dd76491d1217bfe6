// Root layer 2: the current screen view (and a mini-game laid over it).
#pragma once
#include "engine/Node.h"

class RuvoMainLayer : public engine::Layer {
public:
  static RuvoMainLayer* getInstance();
  static RuvoMainLayer* create();

  // Adds the view on top and records it; null does nothing.
  void addUINode(engine::Node* view);
  engine::Node* getUINode() const { return UINode; }
  void setUINode(engine::Node* view) { UINode = view; }
  // Empty, out of the scene, no view recorded (the way back to a fresh
  // launch).
  void resetForTests();

protected:
  // The recorded view is forgotten as soon as it leaves this layer, so
  // nobody reads a view that the screen manager has already removed.
  void onChildRemoved(engine::Node* child) override;

private:
  engine::Node* UINode = nullptr;
};

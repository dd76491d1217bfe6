#include "kit/ScreenCover.h"

#include "framework/RuvoBaseView.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoUiLayer.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

bool ScreenCover::getIsScreenCovered(Node* view) {
  Node* main = RuvoMainLayer::getInstance();
  Node* screen = view;
  while (screen && screen->parent() != main) screen = screen->parent();
  if (screen) {
    bool above = false;
    for (Node* child : main->children()) {
      if (above && child->visible()) return true;
      // Set after the test above, so the screen never counts as its own cover.
      if (child == screen) above = true;
    }
  }
  for (Node* dialog : RuvoUiLayer::getInstance()->children()) {
    if (dialog->visible()) return true;
  }
  for (Node* child : RuvoEffectLayer::getInstance()->children()) {
    if (child->visible() && dynamic_cast<RuvoBaseView*>(child)) return true;
  }
  return false;
}

// Root layer 4: modal dialogs (lock, purchase and mini-game dialogs).
#pragma once
#include "engine/Node.h"

class RuvoUiLayer : public engine::Layer {
public:
  static RuvoUiLayer* getInstance();
  static RuvoUiLayer* create();

  // Adds a dialog that the banner must not cover: hides the banner if it was
  // showing, and remembers that.
  void addHideBannerUI(engine::Node* dialog);
  // Removes such a dialog and brings the banner back if it was showing.
  void removeHideBannerUI(engine::Node* dialog);
  // No dialogs, out of the scene, the banner flag back to false (the way
  // back to a fresh launch).
  void resetForTests();

private:
  bool bannerWasVisible = false;
};

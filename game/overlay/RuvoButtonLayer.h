// Root layer 3: the navigation and settings buttons over every screen.
#pragma once
#include "engine/Node.h"

class RuvoButtonLayer : public engine::Layer {
public:
  static RuvoButtonLayer* getInstance();
  static RuvoButtonLayer* create();

  // Rebuilds the bar for the screen manager's current screen. The bar has no
  // buttons yet, so there is nothing to rebuild.
  void changeScene();
};

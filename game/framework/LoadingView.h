// The loading picture shown over everything during a screen change; it
// preloads the common effects and declines every touch.
#pragma once
#include "framework/RuvoBaseView.h"

namespace engine {
class Sprite;
}

class LoadingView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(LoadingView)
  void onRun() override;
  void onPreloadMusic();
  // True when its picture, as it stands, hides every pixel of the window:
  // drawn whole, untinted and unfaded, upright, with no see-through pixel,
  // reaching past each edge of the window by a pixel or more (or exactly
  // to a pair of opposite edges at whole pixels). Whatever is drawn before
  // it then shows nowhere.
  bool coversWindow() const;

private:
  engine::Sprite* picture = nullptr;
};

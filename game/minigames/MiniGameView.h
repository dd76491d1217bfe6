// The mini-game entry on the map: a pulsing button with the coin balance
// beside it; tapping the button opens the chooser over the map.
//
// Scene file "minigame/minigame.csb" (along the bottom edge, fitted inside):
// the button "minigame" and the bitmap-font label "num" (the balance, shown
// anew every 0.1 s, so coins earned or spent elsewhere show at once).
#pragma once
#include "framework/RuvoBaseView.h"

namespace engine {
class Label;
}

class MiniGameView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(MiniGameView)

  void onRun() override;
  void onEnter() override;
  void onExit() override;
  // The balance on "num".
  void update(float dt) override;

  // Takes only touches that start on the button.
  bool onTouchBegan(engine::Touch* touch) override;
  // Opens a chooser on this view's parent.
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  engine::Label* getNumLabel() const { return num; }

private:
  engine::Node* button = nullptr;
  engine::Label* num = nullptr;
};

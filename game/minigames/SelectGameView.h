// The mini-game chooser: a dialog over the grey backdrop with a button per
// game and a close button. It claims every touch while it is open. A chosen
// game is laid over the current screen, on the main layer above the screen's
// view; the chooser then goes.
//
// Open it from anywhere: create() and add it to the layer or view it should
// cover (the map's entry adds it to the map; the purchase dialogs add it to
// the dialog layer). The host may show an interstitial when it opens.
//
// Scene file "minigame/selectgame.csb" (centred, fitted inside): "close",
// "jieshuiguo" (fruit catching), "dadishu" (whack-a-mole).
#pragma once
#include "minigames/MiniGameBaseView.h"

class SelectGameView : public MiniGameDialogView {
public:
  RUVO_CREATE_FUNC(SelectGameView)
  SelectGameView() : MiniGameDialogView("minigame/selectgame.csb", {"close", "jieshuiguo", "dadishu"}, "close") {}

  void onRun() override;

protected:
  void onButton(const std::string& name) override;
};

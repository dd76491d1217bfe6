// Root layer 1: the current screen's background, and the hardware back key.
#pragma once
#include <functional>
#include <string>

#include "engine/Input.h"
#include "engine/Node.h"

class RuvoBgLayer : public engine::Layer {
public:
  static RuvoBgLayer* getInstance();
  static RuvoBgLayer* create();

  // Replaces whatever background there was; the current background passed
  // again stays as it is.
  void setBgNode(engine::Node* node);
  // A covering, centred sprite of that picture as the background.
  void setBgPngUrl(const std::string& path);

  void onEnter() override;
  // Empty and out of the scene (the way back to a fresh launch).
  void resetForTests();
  // The game's own step back first (setGameBack); when it takes none, the
  // first back press of a run shows the host's common page, every later one
  // the host's exit dialog.
  virtual void onKeyReleased(engine::Key key);

  // Asked first at every back press; true when the game stepped back itself
  // (out of a mini-game, from an activity to the map). What it does lives
  // above this folder, so start-up installs it. Empty: the key always goes
  // to the host.
  static void setGameBack(std::function<bool()> handler);

private:
  // Kept only to avoid a second registration when the layer leaves without
  // clean-up and comes back: one press must reach onKeyReleased once.
  engine::Strong<engine::KeyListener> keys_;
};

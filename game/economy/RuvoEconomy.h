// Where the locks, coins and purchase dialogs meet the rest of the game.
//
// The dialogs go on the dialog root layer. The purchase dialogs' "minigame"
// buttons open the mini-game chooser there.
#pragma once

namespace engine {
class Node;
}
class ScreenChangeListener;

class RuvoEconomy {
public:
  // Start-up: the lock registry with the kit and the video-closed call-back
  // with the host bridge.
  static void install();
  // What the screen manager tells at the start of every change: the
  // purchase dialogs and the spinner close and the pending purchase is
  // forgotten, so nothing bought for the old screen can be charged on the
  // new one.
  static ScreenChangeListener* getScreenChangeListener();

  // Adds the dialog on top of the dialog layer; null does nothing.
  static void addDialog(engine::Node* dialog);

  // A new mini-game chooser on the dialog layer.
  static void onOpenGameChooser();
};

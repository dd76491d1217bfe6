// How the locks, coins and purchase dialogs reach the pieces above them.
//
// The dialogs live on the dialog root layer and the purchase dialogs' "mini-
// game" buttons open the mini-game chooser; both belong to higher folders,
// which hand them in here at start-up. Until they do, a dialog has nowhere to
// go (one log line) and the "minigame" buttons only close their dialog.
#pragma once
#include <functional>

namespace engine {
class Node;
}

class RuvoEconomy {
public:
  // Start-up: the dialog layer, then (once per process) the lock registry
  // with the kit, the video-closed call-back with the host bridge and the
  // screen-change listener with the screen manager.
  static void install(std::function<engine::Node*()> dialogLayer);

  // The layer the dialogs are added to, or null before install().
  static engine::Node* getDialogLayer();
  // Adds the dialog on top of the dialog layer. False (with one log line)
  // for a null dialog or when there is no layer yet.
  static bool addDialog(engine::Node* dialog);

  // Makes a new mini-game chooser (not yet owned), filled in at start-up by
  // the game's top layer; an empty function puts back "no chooser".
  static void setGameChooserFactory(std::function<engine::Node*()> factory);
  // The chooser on the dialog layer; nothing when there is no factory or it
  // makes nothing.
  static void onOpenGameChooser();

  // A screen change has started: every purchase dialog and the spinner
  // close and the pending purchase is forgotten, so nothing bought for the
  // old screen can be charged on the new one.
  static void onScreenChangeStarted();

  // The locks, coins and dialog hooks as at a fresh launch (tests and the
  // headless runner only).
  static void resetForTests();
};

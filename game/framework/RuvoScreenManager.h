// Switches screens inside the one running scene, behind a loading picture.
// What each screen needs is its row of the screen table; the layers above
// the framework that take part in a change (the button bar, the effect
// layer) are registered by start-up. The scale factors are ScreenFit's.
#pragma once
#include <string>
#include <vector>

#include "framework/ScreenChangeListener.h"
#include "framework/ScreenTable.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

class RuvoScreenManager {
public:
  static RuvoScreenManager* getInstance();

  // The only way to change screens.
  void changeScene(CURRENTSCENE scene);
  // A call-back action for a change that waits for an animation (a button's
  // bounce): it changes to `scene` only if no other change was made between
  // its making and its run, so the later choice wins. Not yet owned.
  engine::Action* changeSceneAction(CURRENTSCENE scene);
  // Builds the view of the current screen from its row.
  void loadingCallBack();
  // Starts decoding the pictures of what the row's view reads (its `loads`),
  // so that building it waits for none; nothing for a null row.
  static void decodeAhead(const ScreenRow* row);

  CURRENTSCENE getCurrentScene() const { return currentScene; }
  // Back to before the first change (tests and the headless runner).
  void resetForTests() {
    currentScene = static_cast<CURRENTSCENE>(0);
    changeCount = 0;
  }

  // Start-up wiring, replaced at every launch: the layers told about every
  // change, in this order (not owned; they live as long as the process),
  // and the layer that holds the loading picture.
  void setChangeListeners(std::vector<ScreenChangeListener*> listeners) { changeListeners = std::move(listeners); }
  void setLoadingLayer(engine::Node* layer) { loadingLayer = layer; }

private:
  RuvoScreenManager() = default;
  CURRENTSCENE currentScene = static_cast<CURRENTSCENE>(0);
  // Changes made so far.
  unsigned changeCount = 0;
  std::vector<ScreenChangeListener*> changeListeners;
  engine::Node* loadingLayer = nullptr;
};

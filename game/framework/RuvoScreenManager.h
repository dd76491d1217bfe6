// Switches screens inside the one running scene, behind a loading picture,
// and supplies the factors that fit the 680 x 1024 design canvas to the
// window (read anew from the window size at every call).
#pragma once
#include <functional>

namespace engine {
class Node;
}

enum CURRENTSCENE {
  SCENE_LOGO = 1,
  SCENE_HOME = 2,
  SCENE_MAP = 3,
  SCENE_MASK = 4,
  SCENE_PLAY = 5,
  SCENE_MAKEUP = 6,
  SCENE_BABY_MAKEUP = 7,
  SCENE_DRESS = 8,
  SCENE_SHOW = 9,
};

class RuvoScreenManager {
public:
  static RuvoScreenManager* getInstance();

  static float getScreenFullScaleX();
  static float getScreenFullScaleY();
  static float getScreenBigScale();
  static float getScreenSmallScale();
  static float getScreenFullScaleX680_1024();
  static float getScreenFullScaleY680_1024();
  static float getScreenBigScale680_1024();
  static float getScreenSmallScale680_1024();
  // Product of the node's and all its ancestors' scales.
  static float getScreenNodeScaleX(engine::Node* node);
  static float getScreenNodeScaleY(engine::Node* node);
  // True when every ancestor (not the node itself) is visible.
  static bool getScreenNodeVisible(engine::Node* node);
  // Tall, narrow windows (W / H <= 0.58).
  static bool getOffsetMoveUp();

  // The only way to change screens.
  void changeScene(CURRENTSCENE scene);
  // Runs `listener` first thing in every later change, before the old
  // screen is touched: what lies over a screen but outside the layers the
  // change clears (the purchase dialogs) registers here once, at start-up.
  static void addChangeStartListener(std::function<void()> listener);
  // Builds the view of the current screen.
  void loadingCallBack();

  CURRENTSCENE getCurrentScene() const { return currentScene; }
  // Back to before the first change (tests and the headless runner).
  void resetForTests() { currentScene = static_cast<CURRENTSCENE>(0); }

private:
  RuvoScreenManager() = default;
  CURRENTSCENE currentScene = static_cast<CURRENTSCENE>(0);
};

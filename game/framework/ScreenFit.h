// The design canvas and the factors that fit it to the window. Every factor
// reads the window size anew at every call (W x H, in pixels).
#pragma once
#include "engine/Geometry.h"

namespace engine {
class Node;
}

// Every scene file, picture layout and tray page is drawn on this portrait
// canvas, in points.
constexpr engine::Size kDesignCanvas{680, 1024};

class ScreenFit {
public:
  // W / 680 and H / 1024.
  static float fullScaleX();
  static float fullScaleY();
  // The larger factor (a picture scaled by it covers the window); a tie
  // gives the vertical one.
  static float bigScale();
  // The smaller factor (a picture scaled by it fits inside); a tie gives the
  // horizontal one.
  static float smallScale();
  // Product of the node's and all its ancestors' scales.
  static float nodeScaleX(engine::Node* node);
  static float nodeScaleY(engine::Node* node);
  // True when every ancestor (not the node itself) is visible.
  static bool nodeVisible(engine::Node* node);
  // Tall, narrow windows (W / H <= 0.58).
  static bool offsetMoveUp();
};

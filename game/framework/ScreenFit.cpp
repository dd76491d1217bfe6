/*
 * Divides the current window size by the design canvas to get one factor per axis, then picks the
 * larger or smaller; separate walks up the parent chain combine scales and visibility.
 */
#include "framework/ScreenFit.h"

#include "engine/Director.h"
#include "engine/Node.h"

using namespace engine;

namespace {
Size window() { return Director::instance().windowSize(); }
}  // namespace

float ScreenFit::fullScaleX() { return window().width / kDesignCanvas.width; }
float ScreenFit::fullScaleY() { return window().height * (1.0f / kDesignCanvas.height); }

float ScreenFit::bigScale() {
  float x = fullScaleX(), y = fullScaleY();
  return x > y ? x : y;
}

float ScreenFit::smallScale() {
  float x = fullScaleX(), y = fullScaleY();
  return y < x ? y : x;
}

float ScreenFit::nodeScaleX(Node* node) {
  float s = 1;
  for (Node* n = node; n; n = n->parent()) s *= n->scaleX();
  return s;
}

float ScreenFit::nodeScaleY(Node* node) {
  float s = 1;
  for (Node* n = node; n; n = n->parent()) s *= n->scaleY();
  return s;
}

bool ScreenFit::nodeVisible(Node* node) {
  // Starts at the parent, so a null or parentless node gives true.
  for (Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
    if (!n->visible()) return false;
  }
  return true;
}

bool ScreenFit::offsetMoveUp() {
  Size w = window();
  // The height test prevents a division by zero; 1080 x 1920 gives 0.5625, so true.
  return w.height > 0 && w.width / w.height <= 0.58f;
}

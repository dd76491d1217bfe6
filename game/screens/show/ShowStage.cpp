#include "screens/show/ShowStage.h"

#include <algorithm>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

namespace {
// How far a box's start `low` of length `length` must move for the part
// inside [0, window] to be at least kFigureKeptInside of it (or the whole
// window, for a box longer than it).
float shiftInto(float low, float length, float window) {
  const float needed = std::min(length * kFigureKeptInside, window);
  return std::clamp(low, needed - length, window - needed) - low;
}

// A slow breath between the scale and 1.08 times it, so the child notices it.
void breathe(Node* node, float scale) {
  node->runAction(RepeatForever::create(Sequence::create({
      ScaleTo::create(1.0, scale * 1.08f),
      ScaleTo::create(1.0, scale),
  })));
}
}  // namespace

void keepFigureOnScreen(Node* figure) {
  Node* parent = figure ? figure->parent() : nullptr;
  if (!parent) return;
  const Size win = Director::instance().windowSize();
  const Size size = figure->contentSize();
  const Rect box = figure->worldTransform().applyToRect(Rect(0, 0, size.width, size.height));
  const Vec2 shift(shiftInto(box.minX(), box.size.width, win.width),
                   shiftInto(box.minY(), box.size.height, win.height));
  if (shift.x == 0 && shift.y == 0) return;
  const Vec2 to = figure->worldToParent(figure->parentToWorld(figure->position()) + shift);
  if (to.valid()) figure->setPosition(to);
}

// ---------------------------------------------------------------- camera

void ShowCameraButton::onRun() {
  Sprite* camera = Sprite::create(kPicture);
  if (!camera) return;  // the loader has said why; the bar's save button still works
  camera->setName("xiangji");
  buttonScale = ScreenFit::smallScale() * 1.25f;
  camera->setScale(buttonScale);
  const Size win = Director::instance().windowSize();
  camera->setPosition(win.width - (camera->contentSize().width * 0.5f + 10) * buttonScale,
                      win.height - ScreenFit::bigScale() * 180);
  breathe(camera, buttonScale);
  addChild(camera);
  button = camera;
  // Back in sight once the dialog has gone.
  schedule(
      "camera",
      [this](float) {
        if (!dialog || dialog->parent()) return;
        dialog.reset();
        if (button) button->setVisible(true);
      },
      0.2f);
}

bool ShowCameraButton::onTouchBegan(Touch* touch) {
  setClickNode(nullptr);
  if (!button || !getIsClickNode(button, touch->location)) return false;
  setClickNode(button);
  return true;
}

void ShowCameraButton::onTouchEnded(Touch*) {
  if (!getClickNode()) return;
  setClickNode(nullptr);
  onCamera();
}

void ShowCameraButton::onTouchCancelled(Touch*) { setClickNode(nullptr); }

void ShowCameraButton::onCamera() {
  if (!button || dialog) return;
  RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  button->stopAllActions();
  button->setScale(buttonScale);
  button->setVisible(false);
  dialog.reset(RuvoEffectLayer::getInstance()->addPrintScreen());
  if (!dialog) {
    button->setVisible(true);  // no dialog could be made: nothing to wait for
    return;
  }
  breathe(button, buttonScale);
}

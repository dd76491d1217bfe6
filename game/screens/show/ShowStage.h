// What the show screen adds around its figures: the rule that keeps a
// dragged figure on the screen, and the camera button that takes the
// picture from the screen itself (the same dialog as the bar's save button).
#pragma once
#include "framework/RuvoBaseView.h"

// How much of a dragged figure must stay inside the window, on each axis: a
// figure may be pushed partly past an edge, never out of sight.
constexpr float kFigureKeptInside = 0.75f;

// Moves the figure (in its parent's space) the least it takes for
// kFigureKeptInside of its box, on each axis, to lie inside the window. A
// figure without a parent, or whose parent is scaled to nothing, stays.
void keepFigureOnScreen(engine::Node* figure);

// A camera in the top-right corner (where the bar's next button stands on
// other screens): a tap clicks and opens the screenshot dialog. It
// hides while the dialog is open, so it is neither in the picture nor under
// the dialog's buttons.
class ShowCameraButton : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(ShowCameraButton)

  static constexpr const char* kPicture = "mainbtn_save.png";

  void onRun() override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // Click and the dialog; nothing while a dialog it opened is still open.
  void onCamera();
  engine::Node* getButton() const { return button; }

private:
  engine::Node* button = nullptr;
  // Held until it has left the effect layer (its address may be reused by
  // the stars the moment it is freed).
  engine::Strong<engine::Node> dialog;
  float buttonScale = 1.0f;
};

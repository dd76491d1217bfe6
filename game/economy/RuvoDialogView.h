// Base of the purchase dialogs and the video spinner.
//
// From entering the scene until leaving it the dialog takes every touch
// before anything else: the base view's listener at fixed priority -3
// instead of at its place in the scene graph. A touch
// records the first of the dialog's buttons it hits as the click node; its
// end plays the button sound and hands that button's name to onButton. Touches off the buttons are
// swallowed without effect.
#pragma once
#include <string>
#include <vector>

#include "framework/RuvoBaseView.h"

class RuvoDialogView : public RuvoBaseView {
public:
  static constexpr int kTouchPriority = -3;

  RuvoDialogView();
  // Always true: the dialog claims every touch.
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // Removes the dialog from its parent (with clean-up).
  void onClose();

protected:
  // The grey backdrop, then the dialog's scene file centred at the small
  // scale as the UI node. False (the loader has logged why) when the file
  // cannot be loaded.
  bool addDialogFile(const std::string& file);
  // The buttons a touch may start on, in the order they are tested.
  virtual std::vector<engine::Node*> getButtons() { return {}; }
  // A touch that began on the button of that name has ended.
  virtual void onButton(const std::string& name) { (void)name; }
};

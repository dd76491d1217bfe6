// The screenshot dialog, opened by the bar's save button on the effect
// layer: a backdrop, the frame "core" with the captured picture fitted into
// it (under "png"), and the buttons "photo" (save), "email" and "close".
// It takes every touch while open; a button acts on the finger's lift,
// wherever that is. The banner is hidden while it is open and comes back on
// "close" only if it was showing. When a press's file is written (or could
// not be), a small "saved" (or "not saved") picture shows above "photo".
//
// Files: "printscreen/printscreen.csb" (filling the window exactly) over
// "printscreen/printscreen_alpha_bg.png"; "printscreen/saved.png" and
// "printscreen/not_saved.png".
#pragma once
#include "framework/RuvoBaseView.h"

class PrintScreenView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(PrintScreenView)

  void onRun() override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onExit() override;
  // The picture of a press's result ("result"), replacing an earlier one.
  void showResult(bool written);

  bool getBannerWasVisible() const { return bannerWasVisible; }

private:
  bool bannerWasVisible = false;
};

// The category tray of the dress-up screen ("5_ui.csb", bottom centre, full
// width): the mother's categories on two pages under "tool", the baby's
// under "tool3", and the switches "mom" and "baby". The tray shows either
// the mother's categories ("mom" dimmed to 1, "baby" pulsing) or the baby's
// ("baby" dimmed, "mom" pulsing); a dimmed switch takes no tap.
//
// Switching to the baby slides "tool" down to y = -200 and hides it (so
// neither a tap nor a swipe on the tray can bring it back over the baby's
// buttons: the tray does not page while the baby is shown), then slides
// "tool3" up to (0, 0). Switching back slides "tool3" down to y = -200,
// then "tool" up to the page it was on, and the page dots come back.
#pragma once
#include <map>

#include "engine/Geometry.h"
#include "kit/MoveToolView.h"

class DressToolView : public MoveToolView {
public:
  RUVO_CREATE_FUNC(DressToolView)

  static constexpr float kAwayY = -200;

  void onRun() override;
  // A category button opens its list; "baby" and "mom" switch the tray.
  void onToolClick(engine::Touch* touch) override;

  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // "baby" and "mom" are the switches, "tool3" holds the baby's fixed
  // categories; a tap on "baby" or on one of those leaves the pages alone.
  std::vector<engine::Node*> getSwitches() const override;
  engine::Node* getFixedTools() const override;
  bool keepsPages(const engine::Node* tapped) const override;

  // True from a tap on "baby" until the mother's categories are back.
  bool getIsBabyShown() const { return babyShown; }

private:
  // Pulses the switch forever between its own size and 0.9 of it.
  void pulse(engine::Node* node);
  // The switch back at the size the tray file gives it.
  void toRest(engine::Node* node);
  // The tapped switch dims in 0.5 s, then the other lights up in 0.5 s and
  // pulses.
  void swapSwitches(engine::Node* tapped, engine::Node* other);
  void showBaby();
  void showMom();

  bool babyShown = false;
  // The switches' scales as loaded.
  std::map<const engine::Node*, engine::Vec2> restScales;
};

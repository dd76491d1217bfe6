// The title screen: an underwater title that drops in, two characters who
// blink, a start button that pops up after 2 s and pulses (it leads to the
// map), and two buttons that open the host's common and more-games pages.
//
// Scene files: "kaichang_bj.csb" (background, centred, covering),
// "kaichang.csb" (main, along the bottom edge, fitted inside; nodes "title",
// "start", "common", "moregame", "biyan1", "yanjing1", "biyan2",
// "yanjing2"), "yuyou.csb" (fish behind the main node) and "yu.csb"
// (bubbles over it), both looping.
#pragma once
#include "framework/RuvoBaseView.h"

class HomeView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(HomeView)

  void onRun() override;
  // Takes a touch on start, common or moregame (tested in that order);
  // declines every touch once start was pressed.
  bool onTouchBegan(engine::Touch* touch) override;
  // Acts on the button recorded at touch-down, wherever the finger is now.
  void onTouchEnded(engine::Touch* touch) override;
  // A touch the system took presses nothing: the record is dropped, so
  // start still works afterwards.
  void onTouchCancelled(engine::Touch* touch) override;

  // Click, little stars on start, a short pop, then the map.
  void onStart();
  // Endless blinking: eyes open 2.0 s, closed 0.1 s; the second character
  // runs 1.0 s behind the first.
  void onEye();
  // The entrance: the title drops 300 points into place (0.5 s, back-out)
  // and squashes; common grows in after 2.0 s; start appears at 2.0 s.
  void onTitleStart();
  // The endless pulse of start between its scene-file scale and 1.1 times it.
  void Action();
  void onRoleStart() {}

  float getStartScale() const { return startScale; }

private:
  // One character's blink cycle, forever, on this view.
  void blink(const char* open, const char* closed);

  float startScale = 1.0f;
};

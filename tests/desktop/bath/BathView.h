// A tenth activity that is not the game's: a bath for the baby, built the way
// every screen of the game is (a view class over its scene file), to show
// that one folder and one screen row add an activity. Its content is a small
// fixture beside it, drawn with the pack's pictures: "bath.csb" (the tub and
// a duck that bobs when tapped) and "bath_place.csb" (its place on the map
// and the place's lock).
#pragma once
#include "framework/RuvoBaseView.h"
#include "framework/ScreenTable.h"

class BathView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(BathView)

  void onRun() override;
  // A tap on the duck makes it bob.
  bool onTouchBegan(engine::Touch* touch) override;

  // The activity's screen number and its row, as app/ScreenRows.cpp would
  // hold it: on the map after the dress-up, reached on entering.
  static constexpr CURRENTSCENE kScreen = static_cast<CURRENTSCENE>(10);
  static ScreenRow row();
};

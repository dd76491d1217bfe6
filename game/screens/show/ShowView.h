// The show screen, the last one: the mother ("Mom") and her baby
// ("xiaohai") in everything chosen before, with the saved face and
// necklace, over the moving sea; balloons rise once, a big sparkle appears
// somewhere every 3 s, and the player can drag either figure about and tap
// it to turn it the other way. The bar leads away; the camera in the corner
// (and the bar) opens the screenshot dialog.
//
// Scene files: "show.csb" (UI, bottom centre, fitted inside) with the
// figures and their slots named as on the dress-up screen (DressWear.h),
// plus "Mom/face" and "Mom/xianglian" for the snapshots; "5_bj.csb" (the
// dress-up background); the animated "yuyou.csb" behind the figures and
// "yu.csb" over them.
#pragma once
#include "engine/Geometry.h"
#include "screens/common/SaveFaceView.h"

class ShowView : public SaveFaceView {
public:
  RUVO_CREATE_FUNC(ShowView)

  static constexpr double kSparkleEvery = 3.0;
  // A touch that ends this close to where it began (on both axes, whole
  // points) is a tap.
  static constexpr int kTapSlop = 10;

  void onRun() override;
  // A touch on a figure takes it ("Mom" first where they overlap); any
  // other touch is left to others.
  bool onTouchBegan(engine::Touch* touch) override;
  // The figure follows the finger in its parent's space.
  void onTouchMoved(engine::Touch* touch) override;
  // A tap mirrors the figure, which giggles and bounces; a drag leaves it
  // where it was let go (kept on the screen as it moves).
  void onTouchEnded(engine::Touch* touch) override;
  // The figure stays where it is, unmirrored.
  void onTouchCancelled(engine::Touch* touch) override;

  // Each stored item with n > 0 put on at once, as the dress-up screen puts
  // it on without effects; n <= 0 leaves the scene file's look.
  void addTouShi();
  void addErHuan();
  void addTouFa();
  void address();
  void addyuwei();
  void addMofabang();
  void addBabyHair();
  void addBabyToushi();
  void addBabyDress();
  void addBabyWeiBa();

  engine::Node* getMom() const;
  engine::Node* getBaby() const;

private:
  // A "daxing.plist" burst at a random window point, taken off the effect
  // layer once it has finished.
  void addSparkle();
  bool isFigure(engine::Node* node) const;

  engine::Vec2 touchStart;
  engine::Vec2 lastTouch;
};

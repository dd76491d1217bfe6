// The play screen: a short guided scene in three acts on one scene file.
//
//   1. The baby swims in; the player drags it to the mother's face for a
//      kiss (hearts, a kiss sound).
//   2. Two taps open a shell with a necklace of seven places; the tray of
//      pieces (PlayToolView) slides in and the player fills the places.
//   3. The done button closes the shell and a wand flies in; dragged to the
//      mother's hand it sparkles, her arm waves, a magic animation plays and
//      the bar's next button appears.
//
// The scene keeps its own state in its nodes: opacity 1 hides a node that is
// still to fade in (it stays touchable), 255 shows it; a hint that was used
// is removed. Nodes (under the UI node of "2.csb"): "qinwen" (kiss group:
// "xiaohai"/"xiaoren" the waiting baby, "xiaohai"/"xiaoren_" the held baby,
// "daren"/"daren_gebo" the mother's arm with the target wand "mofabang"),
// "qinqin_pengzhuang" (kiss area), "qinqin_pos", "qinqin_plist", "xiangfa"
// (thought bubble), hints "tishi".."tishi4", "xianglian" (the shell group),
// "xianglian_" (the finished necklace), "mofabang" (the free wand).
//
// The baby and the wand wait hidden until they fly in, so a wide window
// never shows them parked beside the scene.
#pragma once
#include "engine/Geometry.h"
#include "screens/common/SaveFaceView.h"

class PlayToolView;

class PlayView : public SaveFaceView {
public:
  RUVO_CREATE_FUNC(PlayView)

  void onRun() override;
  void onExit() override;
  // Leaving keeps the necklace for the later screens.
  void onLeave() override { onSaveXiangLian(); }
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  // The system took the touch: the baby or the wand goes home as if let go,
  // so the rest of the visit is not blocked by a held node.
  void onTouchCancelled(engine::Touch* touch) override;

  // The opening state and the baby's entrance.
  void fishInit();

  // The tray, the screen's child once the shell opens; null before.
  PlayToolView* getToolView() const;

  engine::Vec2 getWandHome() const { return wandHome; }
  engine::Vec2 getBabyHome() const { return babyHome; }

protected:
  ~PlayView() override = default;

private:
  void onKiss();
  void onWandInHand(engine::Node* wand);
  void onRelease();

  engine::Vec2 lastTouch;
  engine::Vec2 babyHome;
  engine::Vec2 wandHome;
};

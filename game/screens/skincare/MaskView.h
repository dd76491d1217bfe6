// The skin-care screen: the mother's face close up, dirty and tired, with
// the tray of face-care tools (MaskToolView) over it.
//
// The screen itself keeps the face's starting state, blinks the eyes (held
// shut while a tool asks), and runs the last sub-step: once the tray's clock
// has run, the two fruit slices on the eyes are tapped off and the painted
// mask is washed away.
//
// Scene files: "1.csb" (the face; bottom centre, fitted inside: the UI
// node) and "1_bj.csb" (the background; centred, covering).
//
// What lies on the face is kept as explicit state (below); the opacities
// only show it:
//   1    present but empty (still hit-testable, invisible)
//   2    a water drop just sprayed, fading in
//   254  a water drop being wiped, fading out
//   255  shown and complete
#pragma once
#include <map>

#include "framework/RuvoBaseView.h"

class MaskToolView;

class MaskView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(MaskView)

  // An eye's slot for a fruit slice: empty (takes a slice), holding one,
  // or sliding it off (takes nothing until the slide ends).
  enum class Slot { Empty, Placed, SlidingOff };
  // The nose strip and the sheet mask: off (may go on), on, or coming off
  // (fading; may not go on again until gone).
  enum class Wear { Off, On, ComingOff };
  // A water drop: dry, sprayed and fading in, wet, or being wiped off.
  enum class Wet { Dry, Wetting, Wet, Drying };
  static constexpr int kLeft = 0, kRight = 1;
  // The slot nodes, by side.
  static constexpr const char* kSlotNodes[2] = {"shuiguoleft", "shuiguoright"};

  // Loads the face, adds the tray above it, hands the background to the
  // background layer, starts the blinking and puts the face in its
  // starting state.
  void onRun() override;
  // Nose strip and sheet mask not worn, both eye slots empty (their places
  // remembered), no water drops.
  void MomInit();
  // Forever: eyes open unless held shut, 2.0 s, eyes shut, 0.1 s.
  void onEye();
  // Shuts (true) or opens (false) the eyes at once and holds them so.
  void onCloseEye(bool closed);

  // Taken only while a slice may be tapped off: the first accepted tap
  // removes the hint for good; a tapped slice slides 100 points down while
  // fading out in 0.5 s, and its empty slot goes back to its place.
  bool onTouchBegan(engine::Touch* touch) override;
  // Starts the per-frame check below.
  void onTouchEnded(engine::Touch* touch) override;
  // When both slices are off (slots at opacity 1) while both were ready:
  // hides the clock, stops checking, opens the eyes and washes the mask
  // (0.5 s fade, then the layer is clean and shown again).
  void scheduleUpdate(float dt);

  bool getEyesClosed() const { return eyesClosed; }
  bool getLeftSliceReady() const { return leftSliceReady; }
  void setLeftSliceReady(bool ready) { leftSliceReady = ready; }
  bool getRightSliceReady() const { return rightSliceReady; }
  void setRightSliceReady(bool ready) { rightSliceReady = ready; }

  Slot getSlot(int side) const { return slots[side]; }
  void setSlot(int side, Slot state) { slots[side] = state; }
  Wear getStrip() const { return strip; }
  void setStrip(Wear state) { strip = state; }
  Wear getSheet() const { return sheet; }
  void setSheet(Wear state) { sheet = state; }
  // Dry for a node that was never sprayed.
  Wet getWetness(const engine::Node* drop) const;
  void setWetness(const engine::Node* drop, Wet state) { drops[drop] = state; }

  // A node of the face by its path from the UI node ("lian/mianmo"), or
  // null.
  engine::Node* getFaceNode(const char* path) const { return part(path); }
  // The tray, the screen's child; null if it could not be made.
  MaskToolView* getToolView() const;

protected:
  ~MaskView() override = default;

private:
  bool eyesClosed = false;
  bool leftSliceReady = false;
  bool rightSliceReady = false;
  engine::Vec2 slotHome[2];
  Slot slots[2] = {Slot::Empty, Slot::Empty};
  // Slides still running on each slot: a slot tapped again while sliding
  // is empty only once the last slide ends.
  int slidesRunning[2] = {0, 0};
  Wear strip = Wear::Off;
  Wear sheet = Wear::Off;
  std::map<const engine::Node*, Wet> drops;

  void slideSliceOff(int side);
  void washMask();
};

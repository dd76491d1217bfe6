// The tray of the skin-care screen: six pages of face-care tools, eleven
// kinds in all, with jars that only light up when tapped, a mask packet that
// opens, and a clock that runs once fruit slices lie on both eyes.
//
// Every tool is a row of MaskKit (its kind, its pictures, whether a tap
// makes it hop); every kind is a row here with its phases: what starts when
// it is lifted (a stroke, a loop, a particle on the copy), where it acts,
// and its own step while it moves and when it is let go. It records which
// kinds have been dragged; after all eleven, every drag end marks the
// activity done and reveals the bar's next button.
//
// Scene file "1_ui.csb" (bottom centre, fitted to the width): the tray of a
// paged tool view, plus "biao" (the clock) with its hand "biaozhen". A tool
// and its shadow "yingzi" share a tag; a jar's tag is its tool's minus one.
// The face nodes it works on belong to the screen (MaskView).
//
// Every tool acts where the child sees it act. Points taken from the
// floating copy while a tool is dragged (w x h its content size, sx, sy its
// scale; the touch, which is the copy's centre, in window points):
//   nozzle  touch + (-(w/2 - 30) sx, (h/2 - 72) sy)   the nozzle's mouth,
//           where its spray comes out
//   tip     touch + (-(w/2 - 10) sx, (h/2 - 10) sy)   the drawn tip of the
//           eye-cream brush, the tweezers and the mask brushes
// The puff and the cotton pad paint under their centre. All paint with a
// soft round brush (radius 50), so strokes have soft edges. Placed things
// are judged by where their picture lies: the nose strip sticks and a slice
// lands when the middle of the picture covers the nose or the eye, the
// towel dries every drop under it, and the sheet from the opened packet
// goes on when let go over the middle of the face (it stays 2.5 s, the eyes
// shut, then peels off). Once the dirt is rinsed off, the rest of the foam
// goes at the end of that spray; when the activity is complete, drops left
// on the face dry off.
//
// First visit (skin care never completed): 0.8 s after the tray slid in, a
// hand shows the puff being dragged up onto the face, until a drag starts
// or the page changes.
#pragma once
#include <vector>

#include "kit/MoveToolView.h"
#include "screens/skincare/MaskKit.h"

class MaskView;

class MaskToolView : public MoveToolView {
public:
  RUVO_CREATE_FUNC(MaskToolView)

  static constexpr int kKinds = kCountedMaskKinds;
  static constexpr int kStartDirt = 200;
  // The canvas of the mask layer (also its clean picture) and of the eye
  // cream layer.
  static constexpr const char* kMaskCanvas = "1/1/mianmo0.png";
  static constexpr const char* kCreamCanvas = "1/1/yanshuang0.png";

  // Loads the tray, slides it in on page 1 of 6, hides the clock and gives
  // the lock registry every tool.
  void onRun() override;
  // Wipes both painting layers' canvases, and stops
  // every looping sound the tray may have started (a drag or the clock cut
  // short by a screen change would otherwise loop on).
  void onExit() override;

  // Hides the clock.
  void ToolInit();
  // The activity is complete: the bar's next button appears with a click
  // and a burst of little stars. Nothing while the bar's change to the map
  // is already waiting.
  void Next();

  // Refused while the bar's change to the map waits: nothing new (a drag,
  // a lock dialog) may start on a screen that is about to go.
  bool onTouchBegan(engine::Touch* touch) override;

  void onEnter() override;
  void onDropEndCallBack(engine::Touch* touch) override;
  bool onToolDropBegan(engine::Touch* touch) override;
  void onToolDropMoved(engine::Touch* touch) override;
  void onToolDropEnded(engine::Touch* touch) override;
  void onToolClick(engine::Touch* touch) override;
  // Forwarded to the screen.
  void onCloseEye(bool closed) override;
  // The shown page changed: jumping tools stop, the eyes open.
  void onDecodePage() override;
  // The packet's frames keep their own visibility through the delayed
  // shadow pass.
  bool keepsOwnVisibility(const engine::Node* child) const override;
  // A "mianmo2" let go on the spot puts page 4's packet back: "mianmo2" and
  // "yingzi1" shown, "mianmokai" and "yingzi2" hidden.
  void onDropRemoved(engine::Node* source) override;

  const std::vector<bool>& getToolUsed() const { return toolUsed; }
  int getDirtOpacity() const { return dirtOpacity; }

protected:
  ~MaskToolView() override = default;

  std::vector<bool> toolUsed;
  int dirtOpacity = kStartDirt;
  bool underEye1Done = false;
  bool underEye2Done = false;

private:
  // One kind of tool and its phases (MaskToolView.cpp).
  struct Kind;
  static const Kind& kindOf(MaskKind kind);

  MaskView* screen() const;
  engine::Node* face(const char* path) const;
  engine::Node* clock() const;
  // The floating copy's offset point of the touch (see above).
  engine::Vec2 copyPoint(engine::Touch* touch, float fromLeft, float fromTop) const;
  // Where a tool of that kind acts for this touch.
  engine::Vec2 aimPoint(engine::Touch* touch, const Kind& kind) const;
  // The floating copy's picture on the screen (window points); empty
  // without a copy.
  engine::Rect copyBox() const;
  // The copy's picture covers the spot's centre (see above).
  bool copyCovers(engine::Node* spot) const;
  void addCopyParticle(const char* file, float fx, float fy, int z);
  void startPainting(engine::Vec2 at, const char* canvasPath, const char* layerPath, const char* paint);
  void fadeLayerClean(engine::Node* layer, const char* canvas);
  void openPacket(engine::Node* closed);
  void lightJar(engine::Node* jar);

  // The kinds' own steps while they move, at the point where they act.
  void rinse(engine::Vec2 nozzle);
  void wipe(engine::Vec2 at);
  void creamUnderEyes(engine::Vec2 tip);
  void stickStrip(engine::Vec2 at);
  void pluck(engine::Vec2 tip);
  void placeSlice(engine::Vec2 at);
  // Their own steps when let go; true when the drag ended there (what was
  // laid on stays).
  bool rinseFoamAway();
  bool clearDarkCircles();
  bool takeBlackheads();
  bool washLotion();
  // The sheet let go over the face goes on; false when it is not there.
  bool putSheetOn();

  void dryTheFace();
  void removeFirstHint();
  void runClock();
  bool hintShown = false;
};

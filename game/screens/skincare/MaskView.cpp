#include "screens/skincare/MaskView.h"

#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoReaderManager.h"
#include "kit/RuvoDrawManager.h"
#include "screens/skincare/MaskToolView.h"

using namespace engine;

namespace {
const char* const kFaceFile = "1.csb";
// Key of the per-frame check; scheduling it, asking for it and stopping it must all use this same
// string.
const char* const kSliceCheck = "scheduleUpdate";

// The nodes the screen and its tray find in the face's scene file.
const char* const kRequired[] = {
    "lian",       "biyan",       "bitie",          "shuiguoleft",      "shuiguoright",     "shuizhu",
    "tishi",      "lian/mianmo", "lian/yanshuang", "lian/yanshuang1_", "lian/yanshuang2_", "lian/heiyanquan",
    "lian/zanwu", "lian/heitou", "lian/zamei",
};
}  // namespace

void MaskView::onRun() {
  Node* face = RuvoReaderManager::getNodeFromStudio(kFaceFile, ALIGN_BOTTOM_CENTER, SCALE_SMALL);
  if (face) {
    setUINode(face);
    addChild(face);
    for (const char* path : kRequired) {
      if (!getFaceNode(path))
        logf("SKINCARE", "\"%s\": no node \"%s\"; the screen goes on without it", kFaceFile, path);
    }
  }
  if (MaskToolView* tray = MaskToolView::create()) addChild(tray);
  if (Node* bg = RuvoReaderManager::getNodeFromStudio("1_bj.csb", ALIGN_CENTER, SCALE_BIG)) {
    setUIBgNode(bg);
    RuvoBgLayer::getInstance()->setBgNode(bg);
  }
  onEye();
  MomInit();
}

void MaskView::MomInit() {
  if (Node* stripNode = getFaceNode("bitie")) stripNode->setOpacity(1);
  if (Node* sheetNode = getFaceNode("mianmotie")) sheetNode->setOpacity(1);
  strip = Wear::Off;
  sheet = Wear::Off;
  for (int side : {kLeft, kRight}) {
    slots[side] = Slot::Empty;
    if (Node* slot = getFaceNode(kSlotNodes[side])) {
      slot->setOpacity(1);
      slotHome[side] = slot->position();
    }
  }
  drops.clear();
  if (Node* shown = getFaceNode("shuizhu")) {
    for (Node* drop : shown->children()) drop->setOpacity(1);
  }
}

MaskView::Wet MaskView::getWetness(const Node* drop) const {
  auto it = drops.find(drop);
  return it == drops.end() ? Wet::Dry : it->second;
}

void MaskView::onEye() {
  Node* shut = getFaceNode("biyan");
  Node* open = getFaceNode("lian/yanjing");
  runAction(RepeatForever::create(Sequence::create({
      CallBack::create([this, shut, open] {
        if (eyesClosed) return;
        if (shut) shut->setVisible(false);
        if (open) open->setVisible(true);
      }),
      Delay::create(2.0),
      CallBack::create([shut, open] {
        // This half needs no test of eyesClosed: shut eyes are what a hold wants, while the
        // opening half would break it.
        if (shut) shut->setVisible(true);
        if (open) open->setVisible(false);
      }),
      Delay::create(0.1),
  })));
}

void MaskView::onCloseEye(bool closed) {
  if (Node* shut = getFaceNode("biyan")) shut->setVisible(closed);
  if (Node* open = getFaceNode("lian/yanjing")) open->setVisible(!closed);
  eyesClosed = closed;
}

bool MaskView::onTouchBegan(Touch* touch) {
  Node* left = getFaceNode(kSlotNodes[kLeft]);
  Node* right = getFaceNode(kSlotNodes[kRight]);
  bool leftOpen = left && slots[kLeft] == Slot::Placed && leftSliceReady;
  bool rightOpen = right && slots[kRight] == Slot::Placed && rightSliceReady;
  if (!leftOpen && !rightOpen) return false;
  Node* hint = getFaceNode("tishi");
  if (hint && hint->visible()) hint->removeFromParent();
  if (getIsClickNode(left, touch->location)) slideSliceOff(kLeft);
  if (rightOpen && getIsClickNode(right, touch->location)) slideSliceOff(kRight);
  return true;
}

void MaskView::slideSliceOff(int side) {
  Node* slot = getFaceNode(kSlotNodes[side]);
  // An empty slot slides too, showing nothing, and stays empty meanwhile.
  const bool holding = slots[side] != Slot::Empty;
  if (holding) {
    slots[side] = Slot::SlidingOff;
    ++slidesRunning[side];
  }
  Vec2 at = slot->position(), home = slotHome[side];
  slot->runAction(Sequence::create({
      Spawn::create({MoveTo::create(0.5, Vec2(at.x, at.y - 100)), FadeTo::create(0.5, 1)}),
      CallBack::create([this, slot, home, side, holding] {
        slot->setPosition(home);
        if (holding && --slidesRunning[side] == 0) slots[side] = Slot::Empty;
      }),
  }));
}

void MaskView::onTouchEnded(Touch*) {
  // Several touches may end while slices are still on; one running check serves them all.
  if (isScheduled(kSliceCheck)) return;
  schedule(kSliceCheck, [this](float dt) { scheduleUpdate(dt); });
}

void MaskView::scheduleUpdate(float) {
  Node* left = getFaceNode("shuiguoleft");
  Node* right = getFaceNode("shuiguoright");
  if (!left || !right || slots[kLeft] != Slot::Empty || slots[kRight] != Slot::Empty || !leftSliceReady ||
      !rightSliceReady) {
    return;
  }
  leftSliceReady = false;
  rightSliceReady = false;
  MaskToolView* tray = getToolView();
  if (tray && tray->getUINode()) {
    if (Node* clock = tray->getUINode()->childByName("biao")) clock->setVisible(false);
  }
  unschedule(kSliceCheck);
  if (tray) tray->onCloseEye(false);
  washMask();
}

MaskToolView* MaskView::getToolView() const {
  for (Node* child : children()) {
    if (auto* tray = dynamic_cast<MaskToolView*>(child)) return tray;
  }
  return nullptr;
}

void MaskView::washMask() {
  auto* mask = dynamic_cast<Sprite*>(getFaceNode("lian/mianmo"));
  if (!mask) return;
  mask->runAction(Sequence::create({
      FadeTo::create(0.5, 1),
      CallBack::create([mask] {
        // The canvas is swapped while the layer is at opacity 1, so the return to 255 shows a
        // clean layer and not the old paint.
        RuvoDrawManager::getInstance()->clearDrawImage(MaskToolView::kMaskCanvas);
        mask->setPicture(MaskToolView::kMaskCanvas);
        mask->setOpacity(255);
      }),
  }));
}

#include "minigames/MiniGameView.h"

#include <string>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "framework/RuvoReaderManager.h"
#include "minigames/MiniGameBaseView.h"
#include "minigames/SelectGameView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
const char* const kFile = "minigame/minigame.csb";
const char* const kUpdateKey = "update";
}  // namespace

void MiniGameView::onRun() {
  Node* ui = RuvoReaderManager::getNodeFromStudio680_1024(kFile, ALIGN_BOTTOM_CENTER, SCALE_SMALL);
  if (!ui) return;  // the loader has said why; the map goes on without the entry
  setUINode(ui);
  addChild(ui);
  button = miniGamePart(ui, kFile, "minigame");
  num = dynamic_cast<Label*>(miniGamePart(ui, kFile, "num"));
  if (button) {
    // ScaleTo takes absolute targets, so the scene's own scale is read once as the base: 0.5
    // swings between 0.6 and 0.4.
    const float s = button->scale();
    button->runAction(RepeatForever::create(Sequence::create({
        ScaleTo::create(0.5, s * 1.2f),
        ScaleTo::create(0.5, s * 0.8f),
    })));
  }
  update(0);
}

void MiniGameView::onEnter() {
  schedule(
      kUpdateKey, [this](float dt) { update(dt); }, 0.1f);
  RuvoBaseView::onEnter();
}

void MiniGameView::onExit() {
  unschedule(kUpdateKey);
  RuvoBaseView::onExit();
}

void MiniGameView::update(float) {
  if (num) num->setText(std::to_string(RuvoData::getInstance()->getCoinNum()));
}

bool MiniGameView::onTouchBegan(Touch* touch) {
  if (!getIsClickNode(button, touch->location)) return false;
  setClickNode(button);
  return true;
}

void MiniGameView::onTouchEnded(Touch*) {
  Node* node = getClickNode();
  setClickNode(nullptr);
  // The chooser goes on the parent, so without one the tap is dropped.
  if (!node || node->name() != "minigame" || !parent()) return;
  RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  if (SelectGameView* chooser = SelectGameView::create()) parent()->addChild(chooser);
}

void MiniGameView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

#include "economy/RuvoDialogView.h"

#include "audio/RuvoSoundManager.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/RuvoReaderManager.h"

using namespace engine;

RuvoDialogView::RuvoDialogView() { setFixedTouchPriority(kTouchPriority); }

bool RuvoDialogView::onTouchBegan(Touch* touch) {
  setClickNode(nullptr);
  // The first hit wins, so where buttons overlap the one listed earlier gets the touch.
  for (Node* button : getButtons()) {
    if (getIsClickNode(button, touch->location)) {
      setClickNode(button);
      break;
    }
  }
  return true;
}

void RuvoDialogView::onTouchEnded(Touch*) {
  Node* button = getClickNode();
  if (!button) return;
  // Cleared before onButton, which may remove this dialog; nothing here uses the view after that
  // call.
  setClickNode(nullptr);
  const std::string name = button->name();  // the button may go with the dialog
  RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  onButton(name);
}

void RuvoDialogView::onClose() { removeFromParent(); }

bool RuvoDialogView::addDialogFile(const std::string& file) {
  addGrayLayer();
  Node* ui = RuvoReaderManager::getNodeFromStudio680_1024(file, ALIGN_CENTER, SCALE_SMALL);
  if (!ui) return false;
  setUINode(ui);
  addChild(ui);
  return true;
}

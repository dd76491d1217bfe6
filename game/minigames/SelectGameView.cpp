#include "minigames/SelectGameView.h"

#include "framework/RuvoMainLayer.h"
#include "host/RuvoSDKManager.h"
#include "minigames/DaDiShuView.h"
#include "minigames/JieShuiGuoView.h"

void SelectGameView::onRun() {
  MiniGameDialogView::onRun();
  RuvoSDKManager::showCBInterstial();
}

void SelectGameView::onButton(const std::string& name) {
  MiniGameBaseView* game = nullptr;
  if (name == "jieshuiguo")
    game = JieShuiGuoView::create();
  else if (name == "dadishu")
    game = DaDiShuView::create();
  // Not through addUINode: the main layer keeps remembering the screen's own
  // view (leaving the screen later must still find it).
  if (game) RuvoMainLayer::getInstance()->addChild(game);
  removeFromParent();
}

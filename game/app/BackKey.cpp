#include "app/BackKey.h"

#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "framework/ScreenTable.h"
#include "minigames/MiniGameBaseView.h"
#include "overlay/RuvoButtonLayer.h"

using namespace engine;

bool onGameBackKey() {
  for (Node* child : RuvoMainLayer::getInstance()->children()) {
    if (auto* game = dynamic_cast<MiniGameBaseView*>(child)) {
      game->onLeave();
      return true;
    }
  }
  const ScreenRow* row = ScreenTable::find(RuvoScreenManager::getInstance()->getCurrentScene());
  if (!row || !row->bar.shown || !row->bar.map) return false;
  RuvoButtonLayer::getInstance()->onMap();
  return true;
}

#include "BathView.h"

#include "engine/Actions.h"
#include "framework/RuvoReaderManager.h"

using namespace engine;

namespace {
const char* const kMainFile = BATH_FIXTURE_DIR "/bath.csb";
}

ScreenRow BathView::row() {
  return {kScreen,
          &viewOf<BathView>,
          true,
          Interstitial::None,
          "sound/activities.mp3",
          false,
          BarButtons{true, false, false, true},
          "bath",
          {"MapBath", "mapBath", Reach::OnEnter, kNoScreen, true},
          {"Bath", "bath_suo", SCENE_DRESS, BATH_FIXTURE_DIR "/bath_place.csb"},
          NextStep::ToMap,
          {"2_bj.csb", kMainFile},
          nullptr};
}

void BathView::onRun() {
  setPartSource({"BATH", kMainFile, "the bath"});
  addScreenBg("2_bj.csb");
  Node* main = RuvoReaderManager::getNodeFromStudio(kMainFile, ALIGN_CENTER, SCALE_SMALL);
  if (!main) return;  // the loader has said why
  setUINode(main);
  addChild(main);
  part("Tub", true);
  part("Duck", true);
}

bool BathView::onTouchBegan(Touch* touch) {
  Node* duck = part("Duck");
  if (!getIsClickNode(duck, touch->location)) return false;
  duck->runAction(Sequence::create({MoveBy::create(0.2, Vec2(0, 20)), MoveBy::create(0.2, Vec2(0, -20))}));
  return true;
}

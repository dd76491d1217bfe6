#include "screens/start/HomeView.h"

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "framework/RuvoReaderManager.h"
#include "framework/RuvoScreenManager.h"
#include "host/RuvoSDKManager.h"
#include "overlay/GrownUpGate.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/common/FigureTouch.h"

using namespace engine;

namespace {
const char* const kMainFile = "kaichang.csb";
}

void HomeView::onRun() {
  setPartSource({"HOME", kMainFile, "the title screen"});
  addScreenBg("kaichang_bj.csb");
  Node* main = RuvoReaderManager::getNodeFromStudio(kMainFile, ALIGN_BOTTOM_CENTER, SCALE_SMALL);
  if (main) {
    setUINode(main);
    addChild(main);
  }
  if (Node* fish = RuvoReaderManager::getActionNodeFromStudio("yuyou.csb", ALIGN_CENTER, SCALE_BIG, true)) {
    addChild(fish, -1);
  }
  if (Node* bubbles = RuvoReaderManager::getActionNodeFromStudio("yu.csb", ALIGN_CENTER, SCALE_BIG, true)) {
    if (main) main->addChild(bubbles);
  }
  if (!main) return;  // the loader has said why; nothing to animate

  // Report every missing button or eye once, here; later lookups stay quiet.
  for (const char* name : {"title", "start", "common", "moregame", "biyan1", "biyan2", "mama", "baobao"})
    part(name, true);

  if (Node* start = part("start")) startScale = start->scale();
  if (Node* closed = part("biyan2")) closed->setVisible(false);
  onEye();
  onTitleStart();
  FigureTouch::addTo(this, {{part("mama"), part("yanjing1"), part("biyan1"), kMotherGiggle},
                            {part("baobao"), part("yanjing2"), part("biyan2"), kBabyGiggle}});
}

// The cycle runs on the view, not on the eye nodes, so hiding a node does not affect the timing.
// Without open eyes, the closed ones still blink alone.
void HomeView::blink(const char* open, const char* closed) {
  Node* shut = part(closed);
  if (!shut) return;  // nothing to blink with
  Node* eyes = part(open);
  runAction(RepeatForever::create(Sequence::create({
      CallBack::create([eyes, shut] {
        if (eyes) eyes->setVisible(true);
        shut->setVisible(false);
      }),
      Delay::create(2.0),
      CallBack::create([eyes, shut] {
        shut->setVisible(true);
        if (eyes) eyes->setVisible(false);
      }),
      Delay::create(0.1),
  })));
}

void HomeView::onEye() {
  blink("yanjing1", "biyan1");
  runAction(Sequence::create({Delay::create(1.0), CallBack::create([this] { blink("yanjing2", "biyan2"); })}));
}

void HomeView::onTitleStart() {
  if (Node* title = part("title")) {
    Vec2 home = title->position();
    // A title with its home at y 500 starts at 800 and drops back to 500.
    title->setPosition(home.x, home.y + 300);
    title->runAction(Sequence::create({
        BackOut::create(MoveTo::create(0.5, home)),
        ScaleTo::create(0.1, 1.1f, 0.8f),
        ScaleTo::create(0.1, 0.9f, 1.1f),
        ScaleTo::create(0.1, 1.0f),
    }));
  }
  if (Node* common = part("common")) {
    common->setScale(0);
    common->runAction(Sequence::create({Delay::create(2.0), ScaleTo::create(0.5, 1.0f)}));
  }
  if (Node* start = part("start")) start->setScale(0);
  runAction(Sequence::create({Delay::create(2.0), CallBack::create([this] { Action(); })}));
}

// The first step is also the entrance of start: from scale 0 it grows past its resting size, then
// settles. With a startScale of 0.8 it goes 0, 0.88, 0.8, and from then on swings between 0.88 and
// 0.8.
void HomeView::Action() {
  Node* start = part("start");
  if (!start) return;
  start->runAction(RepeatForever::create(Sequence::create({
      BackOut::create(ScaleTo::create(0.5, startScale * 1.1f)),
      BackOut::create(ScaleTo::create(0.5, startScale)),
  })));
}

bool HomeView::onTouchBegan(Touch* touch) {
  if (Node* recorded = getClickNode()) {
    if (recorded->name() == "start") return false;  // on the way to the map
    // common and moregame stay recorded after their release, so the old record is dropped here and
    // they can be pressed again.
    setClickNode(nullptr);
  }
  for (const char* name : {"start", "common", "moregame"}) {
    Node* button = part(name);
    if (getIsClickNode(button, touch->location)) {
      setClickNode(button);
      return true;
    }
  }
  return false;
}

void HomeView::onTouchEnded(Touch*) {
  Node* recorded = getClickNode();
  if (!recorded) return;
  const std::string& name = recorded->name();
  if (name == "start")
    onStart();
  else if (name == "common")
    GrownUpGate::ask([] { RuvoSDKManager::onCommon(); });
  else if (name == "moregame")
    GrownUpGate::ask([] { RuvoSDKManager::onMore(); });
}

void HomeView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

void HomeView::onStart() {
  Node* start = part("start");
  if (!start) return;
  RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  RuvoEffectLayer::getInstance()->addParticle("xiaoxing.plist", start, false);
  // The endless pulse would fight the pop over the same scale. It may be stopped at any size, so
  // the scale is reset before the pop begins.
  start->stopAllActions();
  start->setScale(startScale);
  start->runAction(Sequence::create({
      BackOut::create(ScaleTo::create(0.1, startScale * 1.1f)),
      BackOut::create(ScaleTo::create(0.1, startScale)),
      RuvoScreenManager::getInstance()->changeSceneAction(SCENE_MAP),
  }));
}

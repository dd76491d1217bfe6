#include "screens/show/ShowView.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/RuvoReaderManager.h"
#include "framework/RuvoScreenManager.h"
#include "overlay/RisingBalloons.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/common/FigureTouch.h"
#include "screens/dress/DressWear.h"
#include "screens/show/ShowStage.h"

using namespace engine;

namespace {
// The loader, the part lookup and wearAtOnce are given this same name, so they refer to one scene
// file.
const char* const kMainFile = "show.csb";
}  // namespace

void ShowView::onRun() {
  removeAllChildren();
  setPartSource({"SHOW", kMainFile, "the show screen"});
  Node* main = RuvoReaderManager::getNodeFromStudio(kMainFile, ALIGN_BOTTOM_CENTER, SCALE_SMALL);
  if (main) {
    setUINode(main);
    addChild(main);
  }
  addScreenBg("5_bj.csb");
  if (Node* fish = RuvoReaderManager::getActionNodeFromStudio("yuyou.csb", ALIGN_CENTER, SCALE_BIG, true)) {
    addChild(fish, -1);
  }
  // Behind the figures, fitted to the window as the background is (inside
  // the scene's own scaling the little fish would land on a face on some
  // windows).
  if (Node* bubbles = RuvoReaderManager::getActionNodeFromStudio("yu.csb", ALIGN_CENTER, SCALE_BIG, true)) {
    addChild(bubbles, -1);
  }
  part("Mom", true);
  part("xiaohai", true);

  // The first sparkle comes at once.
  runAction(RepeatForever::create(Sequence::create({
      CallBack::create([this] { addSparkle(); }),
      Delay::create(kSparkleEvery),
  })));

  addTouShi();
  addErHuan();
  addTouFa();
  address();
  addyuwei();
  addMofabang();
  addBabyHair();
  addBabyToushi();
  addBabyDress();
  addBabyWeiBa();
  addSaveXiangLian();
  addSaveFace();

  if (ShowCameraButton* camera = ShowCameraButton::create()) addChild(camera, 10);
  // The celebration rises behind the figures: the child sees the two as
  // dressed from the first moment, balloons passing round them.
  addRisingBalloons(this, -1);
  RuvoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}

namespace {
// The stored item. Taken off (0 or less) shows nothing here too, as on the
// dress-up screen and in the saved picture; only hair, whose item 0 is the
// figure's own, keeps the scene file's look.
void wearStored(const Node* ui, WEAR_GROUP group) {
  int n = wornItem(group);
  if (n > 0 || !noneIsOwnLook(group)) wearAtOnce(ui, kMainFile, group, n);
}
}  // namespace

void ShowView::addTouShi() { wearStored(UINode, WEAR_TOUSHI); }
void ShowView::addErHuan() { wearStored(UINode, WEAR_ERHUAN); }
void ShowView::addTouFa() { wearStored(UINode, WEAR_TOUFA); }
void ShowView::address() { wearStored(UINode, WEAR_DRESS); }
void ShowView::addyuwei() { wearStored(UINode, WEAR_YUWEI); }
void ShowView::addMofabang() { wearStored(UINode, WEAR_MOFABANG); }
void ShowView::addBabyHair() { wearStored(UINode, WEAR_BABY_TOUFA); }
void ShowView::addBabyToushi() { wearStored(UINode, WEAR_BABY_TOUSHI); }
void ShowView::addBabyDress() { wearStored(UINode, WEAR_BABY_DRESS); }
void ShowView::addBabyWeiBa() { wearStored(UINode, WEAR_BABY_WEIBA); }

void ShowView::addSparkle() {
  Size window = Director::instance().windowSize();
  long w = static_cast<long>(window.width), h = static_cast<long>(window.height);
  // The window size is the divisor of the two remainders below, so a size of zero must not get
  // through. A width of 1024 gives x from 0 to 1023.
  if (w <= 0 || h <= 0) return;
  Vec2 at(static_cast<float>(lrand48() % w), static_cast<float>(lrand48() % h));
  // One every 3 s for as long as the player stays: each goes when it has
  // burnt out, or an hour here would keep over a thousand of them.
  if (ParticleSystem* sparkle = RuvoEffectLayer::getInstance()->addParticle("daxing.plist", at, false)) {
    sparkle->setAutoRemoveOnFinish(true);
  }
}

Node* ShowView::getMom() const { return part("Mom"); }
Node* ShowView::getBaby() const { return part("xiaohai"); }

// The null test comes first because getMom or getBaby may be null as well, and two nulls would
// otherwise compare as equal.
bool ShowView::isFigure(Node* node) const { return node && (node == getMom() || node == getBaby()); }

bool ShowView::onTouchBegan(Touch* touch) {
  // The two points start out equal but serve different ends: lastTouch follows the finger, while
  // touchStart stays put for the tap test at the end.
  touchStart = lastTouch = touch->location;
  for (Node* figure : {getMom(), getBaby()}) {
    if (figure && getIsClickNode(figure, touch->location)) {
      setClickNode(figure);
      return true;
    }
  }
  return false;
}

void ShowView::onTouchMoved(Touch* touch) {
  Node* figure = getClickNode();
  if (!isFigure(figure) || !figure->parent()) return;
  Vec2 from = figure->parent()->toLocal(lastTouch), to = figure->parent()->toLocal(touch->location);
  if (!from.valid() || !to.valid()) return;  // a parent scaled to nothing
  figure->setPosition(figure->position() + (to - from));
  keepFigureOnScreen(figure);
  lastTouch = touch->location;
}

void ShowView::onTouchEnded(Touch* touch) {
  Node* figure = getClickNode();
  setClickNode(nullptr);
  if (!isFigure(figure)) return;
  int dx = static_cast<int>(touch->location.x - touchStart.x);
  int dy = static_cast<int>(touch->location.y - touchStart.y);
  if (std::abs(dx) <= kTapSlop && std::abs(dy) <= kTapSlop) {
    FigureTouch::answer({figure, nullptr, nullptr, figure == getMom() ? kMotherGiggle : kBabyGiggle}, true);
  }
}

void ShowView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

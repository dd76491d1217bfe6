#include "minigames/JieShuiGuoView.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

namespace {
const char* const kPlayfield = "minigame/jieshuiguo/jieshuiguo.csb";
const char* const kShowKey = "updateShow";
const char* const kHitKey = "updateHit";
constexpr int kFruitKinds = 8;

const MiniGameFiles kFiles = {
    "minigame/jieshuiguo/jieshuiguo_bg.csb", kPlayfield, ALIGN_CENTER, "minigame/jieshuiguo/A2.png",
    "minigame/jieshuiguo/guoguan.mp3",
};
}  // namespace

// ---------------------------------------------------------------- one fruit

Sprite* ShuiGuoView::getSprite() const { return dynamic_cast<Sprite*>(childByName("shuiguo")); }

void ShuiGuoView::onRun() {
  const int k = static_cast<int>(lrand48() % 10) + 1;
  IsZhaDan = k > kFruitKinds;
  const std::string file =
      IsZhaDan ? std::string("minigame/jieshuiguo/node9.png") : "minigame/jieshuiguo/node" + std::to_string(k) + ".png";
  Sprite* sprite = Sprite::create(file);
  if (!sprite) return;
  const Size size = sprite->contentSize();
  setContentSize(size);
  setAnchor(Vec2(0.5f, 0.5f));
  addChild(sprite, 0, "shuiguo");
  sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
  const float s = ScreenFit::smallScale();
  setScale(s);

  const Size win = Director::instance().windowSize();
  // A window narrower than one fruit still gets a column (no modulo by 0).
  const long columns = std::max(1L, static_cast<long>(win.width - size.width * s));
  const float x = static_cast<float>(static_cast<long>((lrand48() % columns) + size.width * 0.5f * s));
  setPosition(x, size.height * 0.5f * s + win.height);
  runAction(Sequence::create({
      MoveTo::create(static_cast<double>(lrand48() % 4 + 3), Vec2(x, -size.height * 0.5f * s)),
      CallBack::create([this] { onDied(); }),
  }));
}

void ShuiGuoView::onDied() {
  // The fall action of a caught thing is not stopped here, so this can run a second time at the
  // bottom; removeShuiGuo then finds nothing to erase.
  if (auto* game = dynamic_cast<JieShuiGuoView*>(parent())) game->removeShuiGuo(this);
  removeAllChildren();
}

// ---------------------------------------------------------------- the game

JieShuiGuoView::JieShuiGuoView() : MiniGameBaseView(kFiles) {}

void JieShuiGuoView::onRun() {
  onRunFrame();
  basketGroup = miniGamePart(UINode, kPlayfield, "lanzi_hou");
  basket = miniGamePart(basketGroup, kPlayfield, "lanzi");
  updateShow(0);
}

void JieShuiGuoView::onScheduleGame() {
  schedule(
      kShowKey, [this](float dt) { updateShow(dt); }, 2.0f);
  schedule(
      kHitKey, [this](float dt) { updateHit(dt); }, 0.1f);
}

void JieShuiGuoView::onUnscheduleGame() {
  unschedule(kShowKey);
  unschedule(kHitKey);
}

void JieShuiGuoView::updateShow(float) {
  onAddShuiGuo();
  if (lrand48() % 3 == 0) onAddShuiGuo();
}

void JieShuiGuoView::onAddShuiGuo() {
  ShuiGuoView* thing = ShuiGuoView::create();
  if (!thing) return;
  // Added to the game view itself, because onDied finds the game through parent().
  addChild(thing, kFallingZ);
  liveShuiGuo.push_back(thing);
}

void JieShuiGuoView::removeShuiGuo(ShuiGuoView* thing) {
  auto it = std::find(liveShuiGuo.begin(), liveShuiGuo.end(), thing);
  if (it != liveShuiGuo.end()) liveShuiGuo.erase(it);
}

bool JieShuiGuoView::onTouchBegan(Touch* touch) {
  setClickNode(nullptr);
  // The basket is what the finger must hit, but its group is what moves.
  if (!gameOver && getIsClickNode(basket, touch->location)) setClickNode(basketGroup);
  return true;
}

void JieShuiGuoView::onTouchMoved(Touch* touch) {
  Node* held = getClickNode();
  if (gameOver || !held) return;
  const Vec2 p = held->worldToParent(touch->location);
  if (p.valid()) held->setPosition(p.x, held->position().y);
}

void JieShuiGuoView::updateHit(float) { onDecodeHit(); }

bool JieShuiGuoView::getIsCaught(ShuiGuoView* thing) {
  const Vec2 p = thing->parentToWorld(thing->position());
  const float h = thing->contentSize().height * thing->scaleY();
  if (!getIsClickNodeRect(basket, p, h)) return false;
  const Vec2 ref = basket->position();
  const float half = basket->contentSize().width * 0.5f;
  // A thing whose centre has sunk below the basket's position has fallen past and no longer
  // counts.
  if (p.y < basket->parentToWorld(ref).y) return false;
  const float left = basket->parentToWorld(ref + Vec2(-half, 0)).x;
  const float right = basket->parentToWorld(ref + Vec2(half, 0)).x;
  // min and max keep the range valid if a mirrored parent swaps left and right.
  return p.x >= std::min(left, right) && p.x <= std::max(left, right);
}

void JieShuiGuoView::onDecodeHit() {
  if (!basket) return;
  ShuiGuoView* caught = nullptr;
  for (ShuiGuoView* thing : liveShuiGuo) {
    if (thing->getSprite() && getIsCaught(thing)) {
      caught = thing;
      break;
    }
  }
  if (!caught) return;
  if (caught->getIsZhaDan()) {
    RuvoSoundManager::getInstance()->onPlayEffect("minigame/jieshuiguo/zhadan.mp3");
    RuvoEffectLayer::getInstance()->addParticle("minigame/jieshuiguo/baozha.plist", caught, true);
    onBomb(caught->parentToWorld(caught->position()));
  } else {
    onCatchFruit(caught);
  }
  caught->onDied();
}

void JieShuiGuoView::onCatchFruit(ShuiGuoView* fruit) {
  RuvoSoundManager::getInstance()->onPlayEffect("minigame/jieshuiguo/jieshuiguo.mp3");
  const Size box = basket->contentSize();
  const Vec2 start(box.width * 0.5f + static_cast<float>(lrand48() % 40) - 20, box.height);
  if (Sprite* copy = Sprite::create(fruit->getSprite()->texture())) {
    copy->setName("shuiguo");
    basket->addChild(copy, -1);
    copy->setPosition(start);
    const float rise = static_cast<float>(box.height + 10 + lrand48() % 30);
    Node* inBasket = basket;
    copy->runAction(Sequence::create({
        MoveTo::create(0.2, Vec2(start.x, rise)),
        // About half the caught fruit stays on show in the basket.
        CallBack::create([copy, inBasket] {
          // A copy that is the basket's only child stays; otherwise it goes with a chance of one
          // half.
          if (inBasket->childCount() > 1 && lrand48() % 2 == 1) copy->removeFromParent();
        }),
    }));
  }
  setScore(getScore() + 1);
  onChangeScore();

  if (UINode) addPlusMark("minigame/jieshuiguo/plus.png", UINode->toLocal(basket->toWorld(start)));
}

void JieShuiGuoView::onStopThings() {
  // Pausing holds the fall where it is, so the onDied at its end does not run for things still in
  // the air.
  for (ShuiGuoView* thing : liveShuiGuo) thing->pause();
}

MiniGamePauseView* JieShuiGuoView::createPauseView() { return JieShuiGuoPauseView::create(); }
MiniGameOverView* JieShuiGuoView::createGameOverView() { return JieShuiGuoGameOverView::create(); }
MiniGameBaseView* JieShuiGuoView::createNewGame() { return JieShuiGuoView::create(); }

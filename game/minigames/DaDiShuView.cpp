#include "minigames/DaDiShuView.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

namespace {
const char* const kPlayfield = "minigame/dishu/dadishu.csb";
const char* const kShowKey = "updateShow";
const Vec2 kUp(0, 80);

const MiniGameFiles kFiles = {
    "minigame/dishu/dadishu_bg.csb", kPlayfield, ALIGN_BOTTOM_CENTER, "minigame/dishu/A2.png",
    "minigame/dishu/guoguan.mp3",
};

RuvoSoundManager* sound() { return RuvoSoundManager::getInstance(); }
}  // namespace

// ---------------------------------------------------------------- one mole

DaDiShuView* DiShuView::game() const { return dynamic_cast<DaDiShuView*>(GameView); }

Sprite* DiShuView::getSprite() const { return dynamic_cast<Sprite*>(childByName("dishu")); }

void DiShuView::onRun() {
  IsZhaDan = lrand48() % 4 == 0;
  Sprite* sprite = Sprite::create(IsZhaDan ? "minigame/dishu/zhadan.png" : "minigame/dishu/dishu1.png");
  if (!sprite) return;
  addChild(sprite, 0, "dishu");
  sprite->setPosition(0, 0);
  // The sequence runs on the picture, not on the mole, so a hit can stop it with stopAllActions
  // while the mole runs its own delay. Unhit, the whole visit lasts 0.2 + 1.2 + 0.2 = 1.6 s.
  sprite->runAction(Sequence::create({
      MoveTo::create(0.2, kUp),
      Delay::create(1.2),
      MoveTo::create(0.2, Vec2(0, 0)),
      CallBack::create([this] { onDied(false); }),
  }));
}

void DiShuView::onDied(bool hit) {
  IsDied = true;
  DaDiShuView* view = game();
  if (!hit) {
    removeAllChildren();
    if (view) view->removeDiShu(this);
    return;
  }
  Sprite* sprite = getSprite();
  if (sprite) sprite->stopAllActions();
  if (view && !IsZhaDan) view->onHitPending();
  runAction(Sequence::create({
      Delay::create(0.3),
      CallBack::create([this] {
        DaDiShuView* playing = game();
        Sprite* mole = getSprite();
        if (IsZhaDan) {
          sound()->onPlayEffect("minigame/dishu/zhadan.mp3");
          RuvoEffectLayer::getInstance()->addParticle("minigame/dishu/baozha.plist", mole, true);
          if (playing) playing->removeDiShu(this);
          removeAllChildren();
          return;
        }
        sound()->onPlayEffect("minigame/dishu/dadishu.mp3");
        RuvoEffectLayer::getInstance()->addParticle("minigame/dishu/jida.plist", mole, true);
        if (playing) playing->onHitScored();
        if (!mole) return;
        mole->runAction(Sequence::create({
            JumpTo::create(0.2, Vec2(0, 0), 10, 1),
            CallBack::create([this] {
              if (DaDiShuView* running = game()) running->removeDiShu(this);
              removeAllChildren();
            }),
        }));
      }),
  }));
}

// ---------------------------------------------------------------- the game

DaDiShuView::DaDiShuView() : MiniGameBaseView(kFiles) {}

void DaDiShuView::onRun() {
  onRunFrame();
  for (int pos = 1; pos <= kHoles; ++pos) {
    Node* hole = miniGamePart(UINode, kPlayfield, "dishu" + std::to_string(pos));
    if (hole) hole->removeAllChildren();
    // A missing hole is stored as null too, so that index pos - 1 stays right for the others.
    holes.push_back(hole);
  }
  updateShow(0);
}

Node* DaDiShuView::getHole(int pos) const {
  return pos >= 1 && pos <= static_cast<int>(holes.size()) ? holes[pos - 1] : nullptr;
}

void DaDiShuView::scheduleShow(float interval) {
  schedule(
      kShowKey, [this](float dt) { updateShow(dt); }, interval);
}

void DaDiShuView::onScheduleGame() { scheduleShow(kFirstShowInterval); }

void DaDiShuView::onUnscheduleGame() { unschedule(kShowKey); }

void DaDiShuView::updateShow(float dt) {
  onAddDiShu();
  if (lrand48() % 3 == 0) onAddDiShu();
  // A dt of 2.0 asks for 1.95 next; from 0.85 down the interval stays at 0.8.
  scheduleShow(std::max(dt - kShowStep, kMinShowInterval));
}

void DaDiShuView::onAddDiShu() {
  // Must precede the loop below, which would never end with all ten positions taken.
  if (static_cast<int>(liveDiShu.size()) >= kHoles) return;
  auto taken = [this](int pos) {
    return std::any_of(liveDiShu.begin(), liveDiShu.end(), [pos](DiShuView* m) { return m->getDiShuPos() == pos; });
  };
  int pos;
  do {
    pos = static_cast<int>(lrand48() % kHoles) + 1;
  } while (taken(pos));
  // A hole the playfield lacks stays empty (its absence is logged at start).
  Node* hole = getHole(pos);
  if (!hole) return;
  DiShuView* mole = DiShuView::create();
  if (!mole) return;
  mole->setDiShuPos(pos);
  mole->setGameView(this);
  hole->removeAllChildren();
  hole->addChild(mole);
  mole->setPosition(0, 0);
  liveDiShu.push_back(mole);
}

void DaDiShuView::removeDiShu(DiShuView* mole) {
  auto it = std::find(liveDiShu.begin(), liveDiShu.end(), mole);
  if (it != liveDiShu.end()) liveDiShu.erase(it);
}

void DaDiShuView::onHitScored() {
  if (pendingHits > 0) --pendingHits;
  setScore(getScore() + 1);
  onChangeScore();
}

bool DaDiShuView::onTouchBegan(Touch* touch) {
  if (gameOver) return true;
  DiShuView* target = nullptr;
  for (DiShuView* mole : liveDiShu) {
    if (!mole->getIsDied() && getIsClickNode(mole->getSprite(), touch->location)) {
      target = mole;
      break;
    }
  }
  if (!target) return true;
  target->onDied(true);
  onStrike(target);
  if (target->getIsZhaDan() && UINode) {
    Sprite* bomb = target->getSprite();
    const Vec2 at = bomb ? bomb->parentToWorld(bomb->position()) : Vec2();
    UINode->runAction(Sequence::create({Delay::create(0.3), CallBack::create([this, at] { onBomb(at); })}));
  }
  return true;
}

void DaDiShuView::onStrike(DiShuView* mole) {
  Sprite* sprite = mole->getSprite();
  if (!sprite || !UINode) return;
  const Vec2 at = UINode->toLocal(sprite->parentToWorld(sprite->position()));
  if (!at.valid()) return;
  if (!mole->getIsZhaDan()) addPlusMark("minigame/dishu/plus.png", at);
  if (Sprite* hammer = Sprite::create("minigame/dishu/dadishu1.png")) {
    UINode->addChild(hammer);
    // The hammer turns about its lower right corner, which is placed one picture width to the
    // right of the target.
    hammer->setAnchor(Vec2(1, 0));
    hammer->setPosition(at + Vec2(hammer->contentSize().width, 0));
    hammer->setRotation(60);
    hammer->runAction(Sequence::create({
        RotateTo::create(0.3, -35),
        CallBack::create([hammer] { hammer->removeFromParent(); }),
    }));
  }
}

void DaDiShuView::onStopThings() {
  for (DiShuView* mole : liveDiShu) {
    // Stopping the picture also drops its closing onDied(false), so an unhit mole stays where it
    // is. The delay of a hit mole runs on the mole itself and is not stopped here.
    if (Sprite* sprite = mole->getSprite()) sprite->stopAllActions();
  }
}

MiniGamePauseView* DaDiShuView::createPauseView() { return DaDiShuPauseView::create(); }
MiniGameOverView* DaDiShuView::createGameOverView() { return DaDiShuGameOverView::create(); }
MiniGameBaseView* DaDiShuView::createNewGame() { return DaDiShuView::create(); }

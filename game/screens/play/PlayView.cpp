#include "screens/play/PlayView.h"

#include <string>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneFile.h"
#include "engine/Timeline.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoReaderManager.h"
#include "framework/ScreenFit.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/play/PlayToolView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
// Where the baby and the wand wait, out of the scene, until they fly in.
constexpr float kBabyParkedX = -500;
constexpr float kWandParkedX = 1000;
// A node still to fade in: drawn invisibly, still touchable.
constexpr int kFaint = 1;
}  // namespace

void PlayView::onRun() {
  Node* ui = RuvoReaderManager::getNodeFromStudio("2.csb", ALIGN_BOTTOM_CENTER, SCALE_SMALL);
  if (!ui) return;  // the loader has said why
  setUINode(ui);
  addChild(ui);
  if (Node* bg = RuvoReaderManager::getNodeFromStudio("2_bj.csb", ALIGN_CENTER, SCALE_BIG)) {
    setUIBgNode(bg);
    RuvoBgLayer::getInstance()->setBgNode(bg);
  }
  fishInit();
}

void PlayView::onExit() { SaveFaceView::onExit(); }

PlayToolView* PlayView::getToolView() const {
  for (Node* child : children()) {
    if (auto* tray = dynamic_cast<PlayToolView*>(child)) return tray;
  }
  return nullptr;
}

void PlayView::fishInit() {
  if (Node* fish = RuvoReaderManager::getActionNodeFromStudio("yuyou.csb", ALIGN_CENTER, SCALE_BIG, true)) {
    addChild(fish, -1);
  }
  Node* bubble = part("xiangfa");
  if (bubble) bubble->setScale(0);
  for (const char* path : {"xianglian/beike_bj", "xianglian/xianglian", "xianglian/tishi", "xianglian/xiaoren",
                           "xianglian/xiaoren/xiaoren_gebo", "xianglian/beike", "xianglian_"}) {
    if (Node* n = part(path)) n->setOpacity(kFaint);
  }
  if (Node* necklace = part("xianglian_")) necklace->setScale(0);
  for (const char* path : {"tishi3", "tishi4"}) {
    if (Node* n = part(path)) n->setOpacity(kFaint);
  }
  if (Node* wand = part("mofabang")) {
    wandHome = wand->position();
    wand->setPosition(kWandParkedX, wand->position().y);
    wand->setVisible(false);
  }
  if (Node* held = part("qinwen/xiaohai/xiaoren_")) held->setVisible(false);
  if (Node* handWand = part("qinwen/daren/daren_gebo/mofabang")) handWand->setOpacity(kFaint);

  Node* baby = part("qinwen/xiaohai/xiaoren");
  if (!baby) return;
  babyHome = baby->position();
  baby->setPosition(kBabyParkedX, baby->position().y);
  baby->setVisible(false);
  Node* target = part("qinqin_pengzhuang");
  baby->runAction(Sequence::create({
      Show::create(),
      MoveTo::create(1.5, babyHome),
      CallBack::create([bubble, baby, target] {
        if (!bubble) return;
        bubble->runAction(Sequence::create({
            ScaleTo::create(0.5, 0.5f),
            CallBack::create([bubble, baby, target] {
              // Targets taken when the pulse starts: between 0.45 and 0.5.
              const float sx = bubble->scaleX(), sy = bubble->scaleY();
              bubble->runAction(RepeatForever::create(Sequence::create({
                  ScaleTo::create(0.5, sx * 0.9f),
                  ScaleTo::create(0.5, sy),
              })));
              // The baby is to be dragged: the hand shows the drag, from
              // the baby to the mother's cheek.
              if (target) RuvoEffectLayer::getInstance()->addDragHead(baby, target);
            }),
        }));
      }),
  }));
}

bool PlayView::onTouchBegan(Touch* touch) {
  if (ClickNode) return false;  // a drag is under way
  const Vec2 at = touch->location;
  lastTouch = at;

  Node* baby = part("qinwen/xiaohai/xiaoren");
  if (baby && getIsClickNode(baby, at)) {
    RuvoEffectLayer::getInstance()->removeMoveHead();
    if (Node* hint = part("tishi4"); hint && hint->opacity() == 255) {
      hint->setOpacity(kFaint);
      hint->stopAllActions();
    }
    baby->setVisible(false);
    Node* held = part("qinwen/xiaohai/xiaoren_");
    setClickNode(held);
    if (held) held->setVisible(true);
    return true;
  }
  if (Node* hint = part("tishi"); hint && getIsClickNode(hint, at)) {
    hint->removeFromParent();
    ClickHint(part("tishi2"));
    if (Node* arm = part("xianglian/xiaoren/xiaoren_gebo")) arm->setOpacity(255);
    if (Node* arm = part("xianglian/xiaoren/_xiaoren_gebo")) arm->setOpacity(kFaint);
    return true;
  }
  if (Node* hint = part("tishi2"); hint && getIsClickNode(hint, at)) {
    hint->removeFromParent();
    if (Node* backdrop = part("xianglian/beike_bj")) {
      backdrop->setOpacity(255);
      backdrop->setScale(ScreenFit::bigScale());
    }
    for (const char* path : {"xianglian/xianglian", "xianglian/tishi", "xianglian/beike"}) {
      if (Node* n = part(path)) n->setOpacity(255);
    }
    if (PlayToolView* tray = PlayToolView::create()) addChild(tray);
    return true;
  }
  if (Node* wand = part("mofabang"); wand && getIsClickNode(wand, at)) {
    if (Node* hint = part("tishi3")) {
      hint->stopAllActions();
      hint->removeFromParent();
    }
    setClickNode(wand);
    return true;
  }
  return false;
}

void PlayView::onTouchMoved(Touch* touch) {
  Node* held = ClickNode;
  if (!held) return;
  const Vec2 at = touch->location;
  // The kiss is felt at the top edge of the held baby (its head), as far
  // above the finger as the baby is drawn on this window.
  const Size size = held->contentSize();
  const Vec2 up =
      held->toWorld(Vec2(size.width * 0.5f, size.height)) - held->toWorld(Vec2(size.width * 0.5f, size.height * 0.5f));
  const Vec2 probe = up.valid() ? at + up : at;
  if (Node* bubble = part("xiangfa")) {
    bubble->stopAllActions();
    bubble->setVisible(false);
  }
  Node* heldBaby = part("qinwen/xiaohai/xiaoren_");
  Node* kissArea = part("qinqin_pengzhuang");
  if (held == heldBaby && kissArea && getIsClickNode(kissArea, probe)) {
    setClickNode(nullptr);
    onKiss();
    return;
  }
  Node* handWand = part("qinwen/daren/daren_gebo/mofabang");
  if (held == part("mofabang") && handWand && getIsClickNode(handWand, at)) {
    onWandInHand(held);
    return;
  }
  Node* parent = held->parent();
  if (!parent) return;
  Vec2 from = parent->toLocal(lastTouch), to = parent->toLocal(at);
  if (from.valid() && to.valid()) held->setPosition(held->position() + (to - from));
  lastTouch = at;
}

void PlayView::onKiss() {
  Node* held = part("qinwen/xiaohai/xiaoren_");
  Node* place = part("qinqin_pos");
  Node* hearts = part("qinqin_plist");
  if (held && place) held->setPosition(place->position());
  if (hearts) {
    hearts->removeAllChildren();
    if (ParticleSystem* ps = ParticleSystem::create("xin.plist")) {
      ps->setPosition(0, 0);
      hearts->addChild(ps);
    }
  }
  // Where the waiting baby rests once its entrance is over, even when the
  // kiss comes while it is still swimming in.
  const Vec2 home = babyHome;
  runAction(Sequence::create({
      Delay::create(1.0),
      CallBack::create([] { RuvoSoundManager::getInstance()->onPlayEffect("qinwen.mp3"); }),
  }));
  if (!held) return;
  held->runAction(Sequence::create({
      Delay::create(3.0),
      CallBack::create([this, held, hearts, home] {
        if (hearts) hearts->removeAllChildren();
        held->setVisible(false);
        Node* figure = part("xianglian/xiaoren");
        if (!figure) return;
        // The same baby swims on from where it kissed: it does not jump.
        if (Node* parent = figure->parent()) {
          Vec2 at = parent->toLocal(held->parentToWorld(held->position()));
          if (at.valid()) figure->setPosition(at);
        }
        figure->setOpacity(255);
        figure->runAction(Sequence::create({
            MoveTo::create(0.5, home),
            CallBack::create([this] { ClickHint(part("tishi")); }),
        }));
      }),
  }));
}

void PlayView::onWandInHand(Node* wand) {
  Node* handWand = part("qinwen/daren/daren_gebo/mofabang");
  handWand->setOpacity(255);
  setClickNode(nullptr);
  wand->removeFromParent();
  if (ParticleSystem* ps = ParticleSystem::create("gensui.plist")) {
    ps->setPosition(handWand->contentSize().width * 0.5f, handWand->contentSize().height * 0.8f);
    handWand->addChild(ps, 1);
  }
  RuvoSoundManager::getInstance()->onPlayLoopEffect("mofabang.mp3");
  if (Node* arm = part("qinwen/daren/daren_gebo")) {
    arm->runAction(Repeat::create(Sequence::create({
                                      RotateTo::create(0.5, 10),
                                      RotateTo::create(0.5, -10),
                                      RotateTo::create(0.5, 0),
                                  }),
                                  2));
  }
  if (PlayToolView* tray = getToolView()) tray->Next();
  runAction(Sequence::create({
      Delay::create(3.0),
      CallBack::create([handWand] {
        RuvoSoundManager::getInstance()->onStopLoopEffect("mofabang.mp3");
        handWand->removeAllChildren();
      }),
  }));
  // The baby stays by her mother to watch the magic.
  if (Node* magic = RuvoReaderManager::getActionNodeFromStudio("mofa.csb", ALIGN_CENTER, SCALE_BIG, true)) {
    addChild(magic);
    magic->stopAllActions();
    if (Timeline* once = SceneFile::loadTimeline("mofa.csb", false)) magic->runAction(once);
  }
}

void PlayView::onTouchEnded(Touch*) { onRelease(); }

void PlayView::onTouchCancelled(Touch*) { onRelease(); }

void PlayView::onRelease() {
  Node* held = ClickNode;
  if (!held) return;
  if (held->name() == "xiaoren_") {
    Node* hearts = part("qinqin_plist");
    Node* waiting = part("qinwen/xiaohai/xiaoren");
    // The waiting baby replaces the held one only on arrival, after 0.5 s, so the two are not seen
    // side by side.
    held->runAction(Sequence::create({
        MoveTo::create(0.5, babyHome),
        CallBack::create([this, held, hearts, waiting] {
          setClickNode(nullptr);
          if (hearts) hearts->removeAllChildren();
          if (waiting) waiting->setVisible(true);
          held->setVisible(false);
        }),
    }));
  } else {
    held->runAction(MoveTo::create(0.5, wandHome));
  }
  RuvoSoundManager::getInstance()->onStopLoopEffect("mofabang.mp3");
  setClickNode(nullptr);
}

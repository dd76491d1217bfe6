#include "screens/play/PlayToolView.h"

#include <algorithm>
#include <string>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/RuvoReaderManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/play/PlayView.h"

using namespace engine;

namespace {
constexpr int kPieces = 7;
// Where the wand hint ends when the scene has no hand to point at.
const Vec2 kWandHintTarget(140.67f, 635.47f);

std::string piecePicture(const char* stem, int tag) { return std::string(stem) + std::to_string(tag) + ".png"; }
// Pieces are recognised by tag, 1 to 7; the same range numbers the slots.
bool isPiece(const Node* n) { return n && n->tag() >= 1 && n->tag() <= kPieces; }
}  // namespace

PlayView* PlayToolView::screen() const { return dynamic_cast<PlayView*>(parent()); }

void PlayToolView::onRun() {
  Node* ui = RuvoReaderManager::getNodeFromStudio("2_ui.csb", ALIGN_BOTTOM_CENTER, SCALE_FULL_X);
  if (!ui) return;  // the loader has said why
  setUINode(ui);
  addChild(ui);
  setMaxPage(0);
  onInitPage(false);
  if (Node* tool = ui->childByName("tool")) {
    if (Node* done = tool->childByName("annniu")) done->setVisible(false);
  }
  slotFilled.assign(kPieces + 1, false);
  slotFilled[0] = true;
}

void PlayToolView::onExit() {
  RuvoSoundManager::getInstance()->onStopLoopEffect("mofabang.mp3");
  MoveToolView::onExit();
}

bool PlayToolView::onTouchBegan(Touch* touch) {
  if (finished) return false;
  return MoveToolView::onTouchBegan(touch);
}

bool PlayToolView::onToolDropBegan(Touch* touch) {
  Node* piece = getClickNode();
  if (!isPiece(piece)) return false;
  setDropNode(piece);
  // The picture name is a temporary string that lives only until this call returns.
  onDropBegin(touch, piecePicture("2/xianglian", piece->tag()).c_str(), true, false);
  return true;
}

void PlayToolView::onToolDropMoved(Touch* touch) {
  if (getDropNode()) onDropMove(touch);
}

void PlayToolView::onToolDropEnded(Touch* touch) {
  Node* piece = getDropNode();
  if (!piece) return;
  PlayView* view = screen();
  Node* markers = isPiece(piece) && view ? view->part("xianglian/tishi") : nullptr;
  Node* place = nullptr;
  if (markers) {
    for (Node* m : markers->children()) {
      if (getIsClickNode(m, touch->location)) {
        place = m;
        break;
      }
    }
  }
  const int k = place ? place->tag() : 0;
  Node* shellPiece = nullptr;
  if (k >= 1 && k <= kPieces) {
    Node* shell = view->part("xianglian/beike");
    shellPiece = shell ? shell->childByTag(k) : nullptr;
  }
  if (!shellPiece) {  // a miss: the picture flies back to its piece
    onCloseEye(false);
    onDropEnd(touch);
    return;
  }
  const int t = piece->tag();
  if (auto* s = dynamic_cast<Sprite*>(shellPiece)) s->setPicture(piecePicture("2/xianglian", t));
  shellPiece->runAction(Sequence::create({
      ScaleTo::create(0.07, 0.4f, 0.8f),
      ScaleTo::create(0.1, 0.7f, 0.5f),
      ScaleTo::create(0.07, 0.6f, 0.6f),
  }));
  if (Node* necklace = view->part("xianglian_")) {
    if (auto* small = dynamic_cast<Sprite*>(necklace->childByTag(k)))
      small->setPicture(piecePicture("2/xianglianxiao", t));
  }
  if (ParticleSystem* ps = ParticleSystem::create("dianji.plist")) {
    ps->setPosition(shellPiece->contentSize().width * 0.5f, shellPiece->contentSize().height * 0.5f);
    shellPiece->addChild(ps);
  }
  onPlayEffect("beike.mp3");
  // A good drop ends here: the copy goes and the drag is over, the piece
  // never flies back.
  onRemoveDropView(true);

  slotFilled[k] = true;
  if (finished || !std::all_of(slotFilled.begin(), slotFilled.end(), [](bool b) { return b; })) return;
  Node* tool = UINode ? UINode->childByName("tool") : nullptr;
  Node* done = tool ? tool->childByName("annniu") : nullptr;
  if (!done || done->visible()) return;  // already pulsing
  done->setVisible(true);
  const float sx = done->scaleX(), sy = done->scaleY();
  done->runAction(RepeatForever::create(Sequence::create({
      ScaleTo::create(0.5, sx * 0.9f),
      ScaleTo::create(0.5, sy),
  })));
}

void PlayToolView::onDropEndCallBack(Touch*) { onDropEndViewFlyEffect(true); }

void PlayToolView::onToolClick(Touch*) {
  Node* done = getClickNode();
  if (finished || !done || done->name() != "annniu") return;
  // The necklace is finished once; the button goes with its tray.
  finished = true;
  done->stopAllActions();
  done->setVisible(false);
  // The tray's band goes with its pieces: nothing is left over the scene.
  for (const char* name : {"tool", "bg"}) {
    if (Node* n = UINode->childByName(name)) n->runAction(FadeTo::create(0.5, 1));
  }
  PlayView* view = screen();
  if (!view) return;
  if (Node* backdrop = view->part("xianglian/beike_bj")) backdrop->runAction(FadeTo::create(0.5, 1));
  for (const char* path : {"xianglian/beike", "xianglian/tishi", "xianglian/xianglian"}) {
    if (Node* n = view->part(path)) n->runAction(Spawn::create({ScaleTo::create(0.5, 0), FadeTo::create(0.5, 1)}));
  }
  if (Node* necklace = view->part("xianglian_")) {
    necklace->runAction(Spawn::create({ScaleTo::create(0.5, 1), FadeTo::create(0.5, 255)}));
  }
  Node* wand = view->part("mofabang");
  if (!wand) return;  // already in the hand
  wand->runAction(Sequence::create({
      Delay::create(0.5),
      Show::create(),
      MoveTo::create(0.5, view->getWandHome()),
      CallBack::create([this] {
        PlayView* s = screen();
        Node* hint = s ? s->part("tishi3") : nullptr;
        if (!hint) return;
        // The hint points at the mother's hand, wherever the scene has it.
        Vec2 target = kWandHintTarget;
        Node* hand = s->part("qinwen/daren/daren_gebo/mofabang");
        if (hand && hint->parent()) {
          Vec2 at = hint->parent()->toLocal(hand->parentToWorld(hand->position()));
          if (at.valid()) target = at;
        }
        MoveHint(hint, hint->position(), target);
      }),
  }));
}

void PlayToolView::onCloseEye(bool) {}

void PlayToolView::onDecodePage() {}

// Reveals the bar's next button with a click and stars; it does not change the screen itself.
void PlayToolView::Next() {
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  if (bar->nextButton) bar->nextButton->setVisible(true);
  RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  RuvoEffectLayer::getInstance()->addParticle("xiaoxing.plist", bar->nextButton, false);
}

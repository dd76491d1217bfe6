#include "overlay/RuvoEffectLayer.h"

#include "framework/RootLayer.h"

#include <cmath>
#include <cstdlib>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"
#include "framework/TouchHooks.h"

using namespace engine;

RuvoEffectLayer* RuvoEffectLayer::create() { return makeObject<RuvoEffectLayer>(); }

RuvoEffectLayer* RuvoEffectLayer::getInstance() { return rootLayerInstance<RuvoEffectLayer>(); }

void RuvoEffectLayer::onEnter() {
  schedule(
      "update", [this](float dt) { update(dt); }, 0.1f, Node::kRepeatForever, 0);
  touchListener = makeTouchHooksListener(this);
  if (touchListener) {
    Director::instance().input().addTouchListener(touchListener, kTouchPriority);
  } else {
    logf("EFFECTS", "cannot make the effect layer's touch listener: a drag copy blocks no second finger");
  }
  Layer::onEnter();
}

void RuvoEffectLayer::onExit() {
  // Undoes onEnter(). The listener pointer is cleared because the next onEnter() makes a new one.
  unschedule("update");
  if (touchListener) Director::instance().input().removeTouchListener(touchListener);
  touchListener = nullptr;
  Layer::onExit();
}

bool RuvoEffectLayer::onTouchBegan(Touch*) { return childByTag(kDragCopyTag) != nullptr; }
// Claiming the touch is all the blocking needs, so the later phases do nothing.
void RuvoEffectLayer::onTouchMoved(Touch*) {}
void RuvoEffectLayer::onTouchEnded(Touch*) {}
void RuvoEffectLayer::onTouchCancelled(Touch*) {}

void RuvoEffectLayer::onScreenChangeBegan() {
  setIsScreenStar(false);
  removeAllChildren();
}

void RuvoEffectLayer::onScreenBuilding(const ScreenRow* row) {
  // This only ever switches the shower on; switching it off is left to onScreenChangeBegan(), and
  // a null row changes nothing.
  if (row && row->stars) setIsScreenStar(true);
}

void RuvoEffectLayer::resetForTests() {
  removeAllChildren();
  removeFromParent();
  setIsScreenStar(false);
}

void RuvoEffectLayer::update(float) {
  if (IsScreenStar) addScreenStar();
}

void RuvoEffectLayer::addScreenStar() {
  Size win = Director::instance().windowSize();
  long w = static_cast<long>(win.width), h = static_cast<long>(win.height);
  // A window side below 1 truncates to 0, and the modulo below would then divide by zero.
  if (w <= 0 || h <= 0) return;
  for (int i = 0; i < 5; ++i) {
    Sprite* star = Sprite::create("xingxing.png");
    if (!star) continue;
    addChild(star);
    star->setScale(0);
    long x = lrand48() % w;
    long y = lrand48() % h;
    star->setPosition(static_cast<float>(x), static_cast<float>(y));
    // The remainder runs from 0 to 9, so 7 with a big scale of 2 gives 1.4, and about one star in
    // ten gets size 0 and never shows.
    float size = static_cast<float>(lrand48() % 10) / 10.0f * ScreenFit::bigScale();
    // The steps run one after another for 1.1 s; with five new stars every 0.1 s, roughly 55 are
    // alive at once during a shower.
    star->runAction(Sequence::create({
        ScaleTo::create(0.3, size),
        RotateTo::create(0.5, 20),
        FadeTo::create(0.3, 0),
        CallBack::create([star] { star->removeFromParent(); }),
    }));
  }
}

namespace {
// A node's position in window coordinates, taken from its parent's space.
Vec2 windowPosition(Node* node) { return node->parentToWorld(node->position()); }
}  // namespace

ParticleSystem* RuvoEffectLayer::addParticle(const std::string& file, Vec2 point, bool withSound) {
  ParticleSystem* particle = ParticleSystem::create(file);
  // Leaving here also skips the sound, so no ding is heard without a particle system.
  if (!particle) return nullptr;
  particle->setPosition(point);
  particle->setScale(ScreenFit::smallScale());
  addChild(particle);
  if (withSound) RuvoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
  return particle;
}

// The node's position is read once, so the particles do not follow a node that moves later.
ParticleSystem* RuvoEffectLayer::addParticle(const std::string& file, Node* node, bool withSound) {
  if (!node) return nullptr;
  return addParticle(file, windowPosition(node), withSound);
}

void RuvoEffectLayer::addClickHead(Node* node, HEADPOSITION position, HEADMOVE move, bool outside) {
  if (!node) return;
  // The earlier hand goes before the new picture is loaded, so a failed load leaves no hand at
  // all.
  if (clickHead) removeClickHead();
  Sprite* hand = Sprite::create("head1.png");
  if (!hand) return;
  hand->setScale(ScreenFit::smallScale() * 0.5f);

  Vec2 p = windowPosition(node);
  Size size = node->contentSize();
  // Half extents on screen, measured from the node's position as if it were the centre. A 200 x
  // 100 node at (300, 200) with scale 0.5 gives a = 50 and b = 25, so its right top corner is
  // (350, 225).
  float a = size.width * 0.5f * ScreenFit::nodeScaleX(node);
  float b = size.height * 0.5f * ScreenFit::nodeScaleY(node);
  Vec2 at;  // stays at the origin for an unknown corner
  float rotation = 0;
  switch (position) {
    case HEAD_LEFT_TOP:
      rotation = -40;
      at = Vec2(p.x - a, p.y + b);
      // Only this corner honours the flag. A hand 80 wide at scale 0.5 moves a further 20 to the
      // left.
      if (outside) {
        Size hs = hand->contentSize();
        at = Vec2(at.x - hs.width * 0.5f * hand->scaleX(), at.y + hs.height * 0.5f * hand->scaleY());
      }
      break;
    case HEAD_LEFT_BOTTOM:
      rotation = -140;
      at = Vec2(p.x - a, p.y - b);
      break;
    case HEAD_RIGHT_TOP:
      rotation = 40;
      at = Vec2(p.x + a, p.y + b);
      break;
    case HEAD_RIGHT_BOTTOM:
      rotation = 140;
      at = Vec2(p.x + a, p.y - b);
      break;
  }
  hand->setRotation(rotation);
  hand->setPosition(at);

  Vec2 offset;
  switch (move) {
    case HEAD_MOVE_RIGHT_DOWN: offset = Vec2(30, -30); break;
    case HEAD_MOVE_RIGHT_UP: offset = Vec2(30, 30); break;
    case HEAD_MOVE_LEFT_DOWN: offset = Vec2(-30, -30); break;
    case HEAD_MOVE_LEFT_UP: offset = Vec2(-30, 30); break;
  }
  // With an unknown move the offset stays (0, 0), so both steps target the corner and the hand
  // stands still.
  hand->runAction(RepeatForever::create(Sequence::create({
      MoveTo::create(0, Vec2(at.x + offset.x, at.y + offset.y)),
      MoveTo::create(1.0, at),
  })));
  clickHead = hand;
  addChild(hand);
}

void RuvoEffectLayer::addPointHead(Node* node) {
  Sprite* hand = makePointHead(node);
  if (!hand) return;
  if (clickHead) removeClickHead();
  clickHead = hand;
  addChild(hand);
}

Sprite* RuvoEffectLayer::makePointHead(Node* node) {
  if (!node) return nullptr;
  Sprite* hand = Sprite::create("head1.png");
  if (!hand) return nullptr;
  hand->setScale(ScreenFit::smallScale() * 0.7f);
  const Vec2 p = windowPosition(node);
  const float halfNode = node->contentSize().height * 0.5f * std::fabs(ScreenFit::nodeScaleY(node));
  const float halfHand = hand->contentSize().height * 0.5f * hand->scaleY();
  // The finger is at the top of the picture: below the node it points up.
  const bool below = p.y - halfNode - 2 * halfHand >= 0;
  const float side = below ? -1.0f : 1.0f;
  const Vec2 at(p.x, p.y + side * (halfNode + halfHand));
  hand->setRotation(below ? 0 : 180);
  hand->setPosition(at);
  const Vec2 nearer(at.x, at.y - side * kPointBob);
  hand->runAction(RepeatForever::create(Sequence::create({
      MoveTo::create(0.4, nearer),
      MoveTo::create(0.4, at),
  })));
  return hand;
}

void RuvoEffectLayer::removeClickHead() {
  if (!clickHead) return;
  Sprite* hand = clickHead;
  // Cleared before the removal, so onChildRemoved() finds no match for a hand that is already
  // forgotten.
  clickHead = nullptr;
  hand->removeFromParent();
}

void RuvoEffectLayer::addMoveHead(Vec2 from, Vec2 to) {
  if (moveHead) removeMoveHead();
  // Drawn with its finger at the top: shown as it is, it takes the
  // renderer's direct copy rather than the turned one.
  Sprite* hand = Sprite::create("head2.png");
  if (!hand) return;
  hand->setScale(ScreenFit::smallScale());
  float drop = hand->contentSize().height * 0.5f * hand->scaleY();
  Vec2 start(from.x, from.y - drop), end(to.x, to.y - drop);
  hand->setPosition(start);
  hand->runAction(RepeatForever::create(Sequence::create({
      MoveTo::create(1.0, end),
      MoveTo::create(0.01, start),
  })));
  moveHead = hand;
  addChild(hand);
}

void RuvoEffectLayer::addMoveHead(Node* node, Vec2 to) {
  if (!node) return;
  addMoveHead(windowPosition(node), to);
}

void RuvoEffectLayer::addMoveHead(Node* fromNode, Node* toNode) {
  if (!fromNode || !toNode) return;
  addMoveHead(windowPosition(fromNode), windowPosition(toNode));
}

void RuvoEffectLayer::addMoveHead(Node* node) {
  if (!node) return;
  Vec2 from = windowPosition(node);
  // In a window 900 wide, a node at x = 400 sends the hand to x = 700 at the same height.
  float third = Director::instance().windowSize().width / 3.0f;
  addMoveHead(from, Vec2(from.x + third, from.y));
}

void RuvoEffectLayer::addDragHead(Node* dragged, Node* toNode) {
  addMoveHead(dragged, toNode);
  auto* picture = dynamic_cast<Sprite*>(dragged);
  if (!moveHead || !picture || !picture->texture()) return;
  Sprite* ghost = Sprite::create(picture->texture());
  if (!ghost) return;
  // In the hand's space: the finger (the picture's top edge) holds its centre.
  ghost->setRotation(-moveHead->rotation());
  ghost->setScale(ScreenFit::nodeScaleX(dragged) / moveHead->scaleX(),
                  ScreenFit::nodeScaleY(dragged) / moveHead->scaleY());
  ghost->setPosition(moveHead->contentSize().width * 0.5f, moveHead->contentSize().height);
  ghost->setOpacity(kDragGhostOpacity);
  moveHead->addChild(ghost, -1);
}

namespace {
Node* (*printScreenFactory)() = nullptr;
}

// The factory is shared by the whole program and can be installed before the layer exists; a later
// call replaces it.
void RuvoEffectLayer::setPrintScreenFactory(Node* (*factory)()) { printScreenFactory = factory; }

Node* RuvoEffectLayer::addPrintScreen() {
  if (!printScreenFactory) return nullptr;
  Node* dialog = printScreenFactory();
  if (dialog) addChild(dialog);
  return dialog;
}

void RuvoEffectLayer::removeMoveHead() {
  if (!moveHead) return;
  Sprite* hand = moveHead;
  moveHead = nullptr;
  hand->removeFromParent();
}

void RuvoEffectLayer::onChildRemoved(Node* child) {
  if (child == clickHead) clickHead = nullptr;
  if (child == moveHead) moveHead = nullptr;
}

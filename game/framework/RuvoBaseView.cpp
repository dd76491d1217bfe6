#include "framework/RuvoBaseView.h"

#include <sstream>
#include <string>

#include "engine/Actions.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/FrameAnimation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoReaderManager.h"
#include "framework/ScreenFit.h"
#include "framework/TouchHooks.h"

using namespace engine;

// Returns true whatever onRun() managed to build, so a picture that fails to load leaves an
// incomplete view, not a null one.
bool RuvoBaseView::init() {
  onRun();
  return true;
}

void RuvoBaseView::onEnter() {
  if (listener_ && listener_->registered()) {
    Node::onEnter();
    return;
  }
  // The listener dies with the view (clean-up or destruction), so the raw
  // owner pointer in it never outlives the view.
  TouchListener* listener = makeTouchHooksListener(this);
  listener_.reset(listener);
  if (!listener) {
    logf("VIEW", "cannot make a touch listener: this view takes no touches");
  } else if (fixedPriority_) {
    Director::instance().input().addTouchListener(listener, *fixedPriority_);
  } else {
    Director::instance().input().addTouchListener(listener, this);
  }
  Node::onEnter();
}

void RuvoBaseView::onExit() {
  // A fixed-priority listener is not tied to the scene graph: it must go
  // with the view's leaving, or touches would reach a view that is gone.
  if (fixedPriority_ && listener_) {
    Director::instance().input().removeTouchListener(listener_.get());
    listener_.reset();
  }
  Node::onExit();
}

void RuvoBaseView::setFixedTouchPriority(int priority) { fixedPriority_ = priority; }

bool RuvoBaseView::onTouchBegan(Touch*) { return false; }
void RuvoBaseView::onTouchMoved(Touch*) {}
void RuvoBaseView::onTouchEnded(Touch*) {}
void RuvoBaseView::onTouchCancelled(Touch*) {}

Node* RuvoBaseView::part(const char* name, bool required) const {
  // An empty name names no node (not the UI node itself).
  Node* node = *name ? UINode : nullptr;
  std::istringstream names(name);
  for (std::string step; node && std::getline(names, step, '/');) node = node->childByName(step);
  if (!node && required && UINode) {
    logf(partSource.tag, "\"%s\": no node \"%s\"; %s goes on without it", partSource.file, name, partSource.whole);
  }
  return node;
}

namespace {
// The shared part of both hit tests: shown, and the point in parent space.
bool shownAt(Node* node, Vec2 point, Vec2* inParent) {
  if (!node || !node->visible() || node->opacity() == 0) return false;
  if (!ScreenFit::nodeVisible(node)) return false;
  *inParent = node->worldToParent(point);
  return inParent->valid();
}
}  // namespace

bool RuvoBaseView::getIsClickNode(Node* node, Vec2 point) {
  Vec2 p;
  if (!shownAt(node, point, &p)) return false;
  return node->boundsInParent().contains(p);
}

bool RuvoBaseView::getIsClickNodeRect(Node* node, Vec2 point, float size) {
  Vec2 p;
  if (!shownAt(node, point, &p)) return false;
  Rect box = node->boundsInParent();
  // A node scaled to nothing cannot be hit, not even by a finger-sized area.
  if (box.empty()) return false;
  // The square is centred on the point: with size 40 and p.x = 100 it spans 80 to 120, so a box
  // starting at x = 115 can be hit although the point itself misses it.
  Rect finger(p.x - size * 0.5f, p.y - size * 0.5f, size, size);
  return finger.intersects(box);
}

Node* RuvoBaseView::addScreenBg(const char* path) {
  Node* bg = RuvoReaderManager::getNodeFromStudio(path, ALIGN_CENTER, SCALE_BIG);
  if (!bg) return nullptr;
  setUIBgNode(bg);
  // The background becomes a child of RuvoBgLayer, not of this view; UIBgNode is only a plain
  // pointer to it.
  RuvoBgLayer::getInstance()->setBgNode(bg);
  return bg;
}

void RuvoBaseView::changeGRAYNodeToWhite(Node* node) {
  auto highlight = [](Node* n) {
    n->setColor(Color3B(166, 166, 166));
    n->runAction(TintTo::create(0.5, Color3B::white()));
  };
  highlight(node);
  for (Node* child : node->children()) highlight(child);
}

void RuvoBaseView::LayerColor(Node* parent) {
  Size win = Director::instance().windowSize();
  // The casts cut off fractions: a window 375.5 wide counts as 375 and gives a layer 375000 wide.
  float w = static_cast<float>(static_cast<int>(win.width));
  float h = static_cast<float>(static_cast<int>(win.height));
  colorLayer = ColorLayer::create(Color4B(0, 0, 0, 204), Size(1000 * w, h));
  parent->addChild(colorLayer, 0);
}

void RuvoBaseView::RemoveLayerColor() {
  if (!colorLayer) return;
  colorLayer->removeFromParent();
  // Cleared so that a repeated call does nothing.
  colorLayer = nullptr;
}

void RuvoBaseView::addGrayLayer() {
  Sprite* grey = Sprite::create("common/hui.png");
  if (!grey) return;
  addChild(grey, 0);
  Size win = Director::instance().windowSize();
  grey->setPosition(win.width * 0.5f, win.height * 0.5f);
  Size s = grey->contentSize();
  // Each axis has its own factor, so proportions are not kept: a 100 x 100 picture in a 640 x 960
  // window gets 6.4 and 9.6. The check avoids dividing by zero.
  if (s.width > 0 && s.height > 0) grey->setScale(win.width / s.width, win.height / s.height);
}

void RuvoBaseView::decodeNodeVisibleTrue(Node* node) { node->runAction(Sequence::create({FadeIn::create(1.0)})); }

void RuvoBaseView::decodeNodeVisibleFalse(Node* node) { node->runAction(Sequence::create({FadeOut::create(1.0)})); }

Action* RuvoBaseView::createAnimation() {
  std::vector<std::string> frames;
  char name[64];
  for (int i = 1; i <= 2; ++i) {
    std::snprintf(name, sizeof name, "common/tishi%d_gongju.png", i);
    frames.emplace_back(name);
  }
  return Animate::create(FrameAnimation::create(frames, 0.2, 3, true));
}

void RuvoBaseView::ClickHint(Node* node) {
  if (!node) return;
  node->setVisible(true);
  node->setOpacity(255);
  // Stops a hint or fade still running on the node, so repeated calls do not pile up animations.
  // This also ends any other action the node had.
  node->stopAllActions();
  node->runAction(RepeatForever::create(createAnimation()));
}

void RuvoBaseView::MoveHint(Node* node, Vec2 from, Vec2 to) {
  if (!node) return;
  node->setVisible(true);
  node->setOpacity(255);
  node->stopAllActions();
  // One round takes 2 s: 0.5 s of moving, then 1.5 s hidden, during which the node jumps back
  // unseen. The first move starts wherever the node stands, because `from` is applied only after a
  // move.
  node->runAction(RepeatForever::create(Sequence::create({
      MoveTo::create(0.5, to),
      Hide::create(),
      CallBack::create([node, from] { node->setPosition(from); }),
      Delay::create(1.5),
      Show::create(),
  })));
}

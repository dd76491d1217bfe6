#include "kit/ToolView.h"

#include <cstdlib>

#include "audio/RuvoSoundManager.h"
#include "engine/Menu.h"
#include "framework/ScreenFit.h"
#include "overlay/RuvoButtonLayer.h"

using namespace engine;

namespace {
constexpr const char* kEffectKey = "updateEffect";
constexpr int kTapTolerance = 50;
constexpr float kDragPull = 60;

Node* child(Node* parent, const char* name) { return parent ? parent->childByName(name) : nullptr; }

bool isDecoration(const std::string& name) { return name == "noclick" || name == "yingzi" || name == "panzi"; }

// Truncates toward zero before taking the absolute value: -50.9 gives 50, which still passes as a
// tap.
int truncatedDistance(float a, float b) { return std::abs(static_cast<int>(a - b)); }
}  // namespace

std::vector<Node*> ToolView::getPages() const {
  Node* tool = child(UINode, "tool");
  return tool ? tool->children() : std::vector<Node*>();
}

void ToolView::onEnter() {
  schedule(
      kEffectKey, [this](float dt) { updateEffect(dt); }, 0.05f, Node::kRepeatForever, 0);
  RuvoDropView::onEnter();
  toolPositions.clear();
  for (Node* page : getPages()) {
    for (Node* c : page->children()) toolPositions.push_back({c->name(), c->tag(), c->position()});
  }
  fixedPositions.clear();
  if (Node* fixed = getFixedTools()) {
    for (Node* c : fixed->children()) fixedPositions.push_back({c->name(), c->tag(), c->position()});
  }
}

void ToolView::onExit() {
  unschedule(kEffectKey);
  RuvoDropView::onExit();
}

void ToolView::updateEffect(float) { ++effectTick; }
bool ToolView::onToolDropBegan(Touch*) { return false; }
void ToolView::onToolDropMoved(Touch*) {}
void ToolView::onToolDropEnded(Touch*) {}
void ToolView::onToolClick(Touch*) {}
void ToolView::onCloseEye(bool) {}
std::vector<Node*> ToolView::getSwitches() const { return {}; }
Node* ToolView::getFixedTools() const { return nullptr; }

void ToolView::onPlayEffect(const std::string& name) {
  // A refused call leaves the counter alone, so steady rubbing sounds again after 10 ticks, about
  // 0.5 s.
  if (effectTick < kEffectTicks) return;
  effectTick = 0;
  RuvoSoundManager::getInstance()->onPlayEffect(name);
}

bool ToolView::onTouchBegan(Touch* touch) {
  Vec2 at = touch->location;
  touchStart = at;
  setClickNode(nullptr);

  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  if (bar->setOffButton && bar->setOffButton->visible()) bar->onSetOff();

  if (Node* next = child(UINode, "next"); getIsClickNode(next, at)) {
    setClickNode(next);
    return true;
  }
  for (Node* page : getPages()) {
    const std::vector<Node*>& tools = page->children();
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
      if (!isDecoration((*it)->name()) && getIsClickNode(*it, at)) {
        setClickNode(*it);
        return true;
      }
    }
  }
  for (Node* n : getSwitches()) {
    if (getIsClickNode(n, at) && n->opacity() == 255) {
      setClickNode(n);
      return true;
    }
  }
  if (Node* fixed = getFixedTools()) {
    for (Node* c : fixed->children()) {
      if (getIsClickNode(c, at)) {
        setClickNode(c);
        return true;
      }
    }
  }
  for (Node* page : getPages()) {
    if (getIsClickNode(page, at)) {
      setClickNode(page);
      return true;
    }
  }
  return false;
}

void ToolView::onTouchMoved(Touch* touch) {
  Node* clicked = getClickNode();
  if (!clicked) {
    onToolDropMoved(touch);
    return;
  }
  if (clicked->name() == "bg") return;
  int dy = truncatedDistance(touch->location.y, touchStart.y);
  // At a small scale of 0.5 a pull of 30 points is enough. A refused drag keeps the click node, so
  // the next move offers it again and a release near the start can still be a tap.
  if (dy >= kDragPull * ScreenFit::smallScale() && onToolDropBegan(touch)) setClickNode(nullptr);
}

void ToolView::onTouchEnded(Touch* touch) {
  Node* clicked = getClickNode();
  if (!clicked) {
    onToolDropEnded(touch);
    return;
  }
  int dx = truncatedDistance(touch->location.x, touchStart.x);
  int dy = truncatedDistance(touch->location.y, touchStart.y);
  if (dx <= kTapTolerance && dy <= kTapTolerance && clicked->name() != "bg") onToolClick(touch);
}

void ToolView::onTouchCancelled(Touch* touch) {
  // The system took the finger away: a drag ends as if released where the
  // finger last was (its copy goes home), and nothing counts as a tap.
  if (!getClickNode()) onToolDropEnded(touch);
}

void ToolView::onStopJumpTool() {
  for (Node* page : getPages()) {
    for (Node* c : page->children()) {
      c->stopAllActions();
      for (const TOOLPOSITION& home : toolPositions) {
        if (home.name == c->name() && home.tag == c->tag()) c->setPosition(home.position);
        if (home.tag == c->tag() && c->name() == "yingzi") c->setVisible(true);
      }
    }
  }
  if (Node* fixed = getFixedTools()) {
    for (Node* c : fixed->children()) {
      c->stopAllActions();
      for (const TOOLPOSITION& home : fixedPositions) {
        if (home.name == c->name() && home.tag == c->tag()) c->setPosition(home.position);
      }
    }
  }
}

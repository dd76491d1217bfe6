#include "kit/MoveToolView.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"

using namespace engine;

namespace {
Node* child(Node* parent, const char* name) { return parent ? parent->childByName(name) : nullptr; }

void moveToY(Node* node, float y) {
  if (node) node->runAction(MoveTo::create(0.5, Vec2(node->position().x, y)));
}
}  // namespace

void MoveToolView::onDecodePage() {}

void MoveToolView::slideTray(bool in) {
  Node* tool = child(UINode, "tool");
  Node* bg = child(UINode, "bg");
  Node* on = child(UINode, "toolon");
  Node* off = child(UINode, "tooloff");
  if (in) {
    // Both buttons exist here, because onTouchBegan, the only caller, checks for them first.
    on->setVisible(false);
    moveToY(tool, 0);
    moveToY(bg, kBgShownY);
  } else {
    off->setVisible(false);
    if (pageDots) pageDots->setVisible(false);
    // Computed once so both nodes travel equally far: a bg 200 high sends them to y = -200.
    float down = bg ? -bg->contentSize().height : 0;
    moveToY(tool, down);
    moveToY(bg, down);
  }
  // The buttons are children of this view's UI node; the call-back dies with
  // this view's actions.
  runAction(Sequence::create({
      Delay::create(0.5),
      CallBack::create([this, in] {
        if (in) {
          if (Node* n = child(UINode, "tooloff")) n->setVisible(true);
          if (pageDots) pageDots->setVisible(true);
        } else if (Node* n = child(UINode, "toolon")) {
          n->setVisible(true);
        }
      }),
  }));
}

bool MoveToolView::onTouchBegan(Touch* touch) {
  if (ToolView::onTouchBegan(touch)) return true;
  Vec2 at = touch->location;
  Node* on = child(UINode, "toolon");
  Node* off = child(UINode, "tooloff");
  if (on && off) {
    if (getIsClickNode(on, at)) {
      slideTray(true);
      return false;
    }
    if (getIsClickNode(off, at)) {
      slideTray(false);
      return false;
    }
  }
  // Making the background the click node lets a touch between tools page the tray too.
  Node* bg = child(UINode, "bg");
  if (getIsClickNode(bg, at)) {
    setClickNode(bg);
    return true;
  }
  return false;
}

void MoveToolView::onTouchMoved(Touch* touch) {
  // Sampled before the base call, which may clear it, so the snap runs only on the move where that
  // happens.
  bool hadClickNode = getClickNode() != nullptr;
  ToolView::onTouchMoved(touch);
  if (!getClickNode()) {
    // The drag has just begun: the tray stops following the finger.
    if (hadClickNode) onInitPage(true);
    return;
  }
  if (MaxPage <= 0) return;
  Node* tool = child(UINode, "tool");
  Node* page = tool ? tool->childByName("tool" + std::to_string(CurrentPage)) : nullptr;
  if (!page || UINode->scaleX() == 0) return;
  // Dividing by the scale turns window distance into tray units. On page 2 (x = 680) at scale 0.5,
  // a finger 100 to the right gives 200 - 680 = -480.
  float x = (touch->location.x - touchStart.x) / UINode->scaleX() - page->position().x;
  tool->setPosition(x, tool->position().y);
}

void MoveToolView::onTouchEnded(Touch* touch) {
  ToolView::onTouchEnded(touch);
  if (!getClickNode()) return;
  float seventh = Director::instance().windowSize().width / 7.0f;
  float dx = touch->location.x - touchStart.x;
  // In a window 700 wide the threshold is 100: ending 120 to the left goes from page 2 to 3,
  // exactly 100 stays.
  if (CurrentPage > 1 && dx > seventh) --CurrentPage;
  if (CurrentPage < MaxPage && -dx > seventh) ++CurrentPage;
  onInitPage(true);
}

void MoveToolView::onTouchCancelled(Touch* touch) {
  ToolView::onTouchCancelled(touch);
  if (getClickNode()) onInitPage(true);
}

bool MoveToolView::keepsPages(const Node* tapped) const {
  Node* fixed = getFixedTools();
  return fixed && fixed->childByName(tapped->name()) != nullptr;
}

void MoveToolView::onInitPage(bool animated) {
  Node* clicked = getClickNode();
  if (clicked && keepsPages(clicked)) {
    if (pageDots) pageDots->removeAllChildren();
    return;
  }

  if (Node* tool = child(UINode, "tool")) {
    Vec2 shown((1 - CurrentPage) * kPagePitch, 0);
    if (!animated) {
      tool->setPosition((1 - MaxPage) * kPagePitch, tool->position().y);
      tool->runAction(MoveTo::create(0.7, shown));
    } else {
      tool->runAction(MoveTo::create(0.2, shown));
    }
  }

  if (!pageDots) {
    pageDots = Node::create();
    if (!pageDots) return;
    addChild(pageDots);
  }
  pageDots->removeAllChildren();
  float width = Director::instance().windowSize().width;
  float small = ScreenFit::smallScale();
  for (int i = 1; i <= MaxPage; ++i) {
    Sprite* dot = Sprite::create(i == CurrentPage ? "common/page_c.png" : "common/page_n.png");
    if (!dot || !dot->hasPicture()) return;
    pageDots->addChild(dot);
    dot->setScale(small);
    Size s = dot->contentSize();
    float spacing = s.width * 0.5f * 3 * dot->scaleX();
    dot->setPosition((width - spacing * MaxPage) * 0.5f + (i - 1) * spacing, s.height * 0.25f * 3 * dot->scaleY());
  }
  if (LastPage != CurrentPage) {
    LastPage = CurrentPage;
    onDecodePage();
  }
}

#include "kit/RuvoDropView.h"

#include <cstring>

#include "engine/Actions.h"
#include "engine/MotionStreak.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

RuvoDropView::~RuvoDropView() {
  // The copy and the streak live on the effect layer; without their view
  // nobody would ever take them off again.
  if (DropingView) DropingView->removeFromParent();
  removeStreak();
}

void RuvoDropView::onExit() {
  if (DropingView) onRemoveDropView(true);
  removeStreak();
  RuvoBaseView::onExit();
}

void RuvoDropView::onDropEndCallBack(Touch*) {}

void RuvoDropView::setDropNode(Node* node) {
  // Null counts as a different source, so clearing the source in mid-drag lands the drag too.
  // Landing resets DropNode, which is why it must come before the new source is stored.
  if (DropingView && node != DropNode.get()) onRemoveDropView(true);
  DropNode.reset(node);
}

void RuvoDropView::setDropingView(Sprite* sprite) { DropingView.reset(sprite); }

void RuvoDropView::removeStreak() {
  if (!streak) return;
  streak->removeFromParent();
  streak.reset();
}

bool RuvoDropView::dropingViewLost() {
  // After a true result DropingView is already null, so callers must return without using it.
  if (!DropingView || DropingView->parent()) return false;
  onRemoveDropView(true);
  removeStreak();
  return true;
}

void RuvoDropView::onDropBegin(Touch* touch, const char* imageName, bool keepSourceVisible, bool withStreak) {
  // Same source again while its copy is still out (or no source was set):
  // the new copy replaces the old one, which must not stay behind.
  if (DropingView) {
    DropingView->removeFromParent();
    DropingView.reset();
  }
  Node* source = DropNode.get();
  // With a streak the source keeps its present visibility, yet its shadows are still hidden below
  // when keepSourceVisible is false.
  if (!withStreak && source) source->setVisible(keepSourceVisible);
  if (!keepSourceVisible && source && source->parent() && UINode && UINode->childByName("tool")) {
    for (Node* sibling : source->parent()->children()) {
      if (sibling->name() == "yingzi" && sibling->tag() == source->tag()) sibling->setVisible(false);
    }
  }

  Sprite* copy = nullptr;
  if (imageName && std::strlen(imageName) > 0) {
    copy = Sprite::create(imageName);
  } else if (auto* picture = dynamic_cast<Sprite*>(source)) {
    copy = picture->hasPicture() ? Sprite::create(picture->texture(), picture->textureRect()) : Sprite::create();
  }
  if (!copy || !touch) return;
  RuvoEffectLayer* effects = RuvoEffectLayer::getInstance();
  DropingView.reset(copy);
  effects->addChild(copy);
  copy->setTag(kDropingTag);
  copy->setScale(ScreenFit::smallScale() * kDropingScale);
  copy->setPosition(effects->toLocal(touch->location));

  removeStreak();
  if (withStreak) {
    float small = ScreenFit::smallScale();
    MotionStreak* trail = MotionStreak::create(1.0f, 1.0f, 10 * small, Color3B::white(), "common/streak.png");
    if (trail) {
      streak.reset(trail);
      trail->setPosition(copy->position());
      effects->addChild(trail, -1);
    }
  }
}

void RuvoDropView::onDropMove(Touch* touch) {
  // The lost check also guarantees the parent that the next line converts through.
  if (!touch || !DropingView || dropingViewLost()) return;
  DropingView->setPosition(DropingView->parent()->toLocal(touch->location));
  if (streak) streak->setPosition(DropingView->position());
}

void RuvoDropView::onDropEnd(Touch* touch) {
  if (!DropingView || dropingViewLost()) return;
  onDropEndCallBack(touch);
  // The call-back may have removed the copy or started its fly-back. The streak goes in both
  // cases, so a returning copy draws no trail.
  removeStreak();
}

void RuvoDropView::onDropEndViewFlyEffect(bool keepSourceHidden) {
  if (!DropingView) return;
  Node* source = DropNode.get();
  if (!keepSourceHidden && source) source->setVisible(true);
  Sprite* copy = DropingView.get();
  Vec2 home = copy->position();
  if (source && copy->parent()) home = copy->parent()->toLocal(source->parentToWorld(source->position()));
  // The finger has let go: the copy on its way home is no longer dragged,
  // so the effect layer stops swallowing touches and the bar and the tray
  // answer at once (a new drag lands this one first).
  copy->setTag(kFlyingTag);
  // The copy's actions stop when it is removed (landing, a new drag, this
  // view leaving), so the call-back never outlives this view.
  copy->runAction(Sequence::create({
      MoveTo::create(0.5, home),
      CallBack::create([this] { onRemoveDropView(true); }),
  }));
}

void RuvoDropView::onRemoveDropView(bool restore) {
  Strong<Node> source = DropNode;
  if (restore && source && UINode) {
    if (Node* tool = UINode->childByName("tool")) {
      for (Node* page : tool->children()) {
        for (Node* child : page->children()) {
          if (child->name() == "yingzi" && child->tag() == source->tag()) child->setVisible(true);
        }
      }
    }
  }
  if (source && UINode) onDropRemoved(source.get());
  if (DropingView) {
    Strong<Sprite> copy = DropingView;
    DropingView.reset();
    copy->removeFromParent();
  }
  if (source) source->setVisible(restore);
  DropNode.reset();
}

bool RuvoDropView::keepsOwnVisibility(const Node*) const { return false; }
void RuvoDropView::onShadowsBack() {}
void RuvoDropView::onDropRemoved(Node*) {}

void RuvoDropView::onYingzi(Node* tool, bool delayed) {
  if (!tool || !tool->parent()) return;
  Node* page = tool->parent();
  for (std::size_t i = 0; i < page->childCount(); ++i) {
    Node* child = page->children()[i];
    bool shadow = child->name() == "yingzi";
    if (!delayed && shadow) child->setVisible(true);
    if (shadow && child->tag() == tool->tag()) child->setVisible(false);
    if (delayed && !keepsOwnVisibility(child)) {
      Strong<Node> keep(child);
      runAction(Sequence::create({
          Delay::create(0.5),
          CallBack::create([this, keep] {
            keep->setVisible(true);
            onShadowsBack();
          }),
      }));
    }
  }
}

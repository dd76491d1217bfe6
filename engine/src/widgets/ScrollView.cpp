/*
 * Scrolls a container node inside a fixed view by moving the container's position, which serves as
 * the content offset. Dragging, gliding and timed animation all end in moveContent, which tells
 * the delegate about real changes. A touch stops any motion; its release starts either a glide or
 * a bounce back inside the limits, and update carries both on. The touch listener is installed
 * only while the node is running and touch is enabled.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"

namespace engine {
namespace {
// Negative, infinite and NaN lengths all become 0, so the limits computed from sizes stay finite.
float side(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
constexpr float kTolerance = 1e-3f;
}  // namespace

ScrollView* ScrollView::create(Size viewSize) {
  ScrollView* v = makeObject<ScrollView>();
  if (!v) return nullptr;
  v->setViewSize(viewSize);
  v->setContainerSize(viewSize);
  return v;
}

ScrollView::~ScrollView() { removeListener(); }

bool ScrollView::init() {
  Node* c = Node::create();
  if (!c) return false;
  container_ = c;
  addChild(c);
  return true;
}

void ScrollView::onEnter() {
  Node::onEnter();
  scheduleUpdate();
  if (touchEnabled_) installListener();
}

void ScrollView::onExit() {
  removeListener();
  touching_ = dragging_ = false;
  Node::onExit();
}

void ScrollView::installListener() {
  // Can be called repeatedly: a second listener is never added, and before the node runs nothing
  // happens, since onEnter calls this again.
  if (listener_ || !running()) return;
  TouchListener* l = makeForwardingListener(this);
  if (!l) return;
  listener_.reset(l);
  Director::instance().input().addTouchListener(l, this);
}

void ScrollView::removeListener() {
  if (!listener_) return;
  Director::instance().input().removeTouchListener(listener_.get());
  listener_.reset();
}

void ScrollView::setTouchEnabled(bool on) {
  touchEnabled_ = on;
  if (on) {
    installListener();
  } else {
    removeListener();
  }
}

// ---- geometry ----

void ScrollView::setViewSize(Size size) {
  setContentSize({side(size.width), side(size.height)});
  // A new size moves the limits, so the current offset is clamped again.
  moveContent(clampOffset(contentOffset()));
}

void ScrollView::setContainerSize(Size size) {
  container_->setContentSize({side(size.width), side(size.height)});
  moveContent(clampOffset(contentOffset()));
}

Size ScrollView::containerSize() const { return container_->contentSize(); }

Vec2 ScrollView::contentOffset() const { return container_->position(); }

Vec2 ScrollView::maxContainerOffset() const { return {0, 0}; }

Vec2 ScrollView::minContainerOffset() const {
  Size view = viewSize();
  Size content = containerSize();
  // Offsets run from this value up to 0. A view 100 wide over content 300 wide gives -200; content
  // smaller than the view gives 0 and cannot scroll.
  return {std::min(0.0f, view.width - content.width * container_->scaleX()),
          std::min(0.0f, view.height - content.height * container_->scaleY())};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  // A coordinate that is not finite keeps its current value, while the other one still takes
  // effect.
  if (!std::isfinite(o.x)) o.x = contentOffset().x;
  if (!std::isfinite(o.y)) o.y = contentOffset().y;
  return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

void ScrollView::moveContent(Vec2 offset) {
  // An unchanged offset returns early, so the delegate hears of actual moves alone.
  if (offset == container_->position()) return;
  container_->setPosition(offset);
  offsetChanged();
  if (delegate_) delegate_->didScroll(this);
}

// Jumps at once and cancels any glide or animation, which would otherwise overwrite the new offset
// in the next update.
void ScrollView::setContentOffset(Vec2 offset) {
  animating_ = decelerating_ = false;
  velocity_ = {0, 0};
  moveContent(clampOffset(offset));
}

void ScrollView::setContentOffset(Vec2 offset, float seconds) {
  if (!(seconds > 0)) {
    setContentOffset(offset);
    return;
  }
  decelerating_ = false;
  velocity_ = {0, 0};
  animateTo(clampOffset(offset), seconds);
}

void ScrollView::animateTo(Vec2 target, float seconds) {
  animFrom_ = contentOffset();
  animTo_ = target;
  animElapsed_ = 0;
  animDuration_ = seconds;
  animating_ = true;
}

Vec2 ScrollView::restrict(Vec2 d) const {
  if (direction_ == Direction::Vertical) d.x = 0;
  if (direction_ == Direction::Horizontal) d.y = 0;
  return d;
}

void ScrollView::startBounceIfNeeded() {
  Vec2 now = contentOffset();
  Vec2 inside = clampOffset(now);
  // Distances within the tolerance are closed in one move, without an animation nobody would see.
  if (std::fabs(inside.x - now.x) > kTolerance || std::fabs(inside.y - now.y) > kTolerance) {
    animateTo(inside, kBounceSeconds);
  } else if (inside != now) {
    moveContent(inside);
  }
}

// ---- time ----

void ScrollView::update(float dtIn) {
  const double dt = dtIn > 0 ? dtIn : 0;
  if (animating_) {
    animElapsed_ += dt;
    // The small addition lets rounding in the summed time still reach the end in the expected
    // frame.
    double t = animDuration_ > 0 ? std::min(1.0, (animElapsed_ + 1e-6) / animDuration_) : 1.0;
    if (t >= 1.0) {
      animating_ = false;
      moveContent(animTo_);
    } else {
      moveContent(animFrom_ + (animTo_ - animFrom_) * static_cast<float>(t));
    }
    return;
  }
  if (!decelerating_) return;
  // Velocity is distance per 1/60 second, so a step of 1/30 second counts as two frames.
  const float frames = static_cast<float>(dt * 60.0);
  Vec2 now = contentOffset() + velocity_ * frames;
  Vec2 inside = clampOffset(now);
  bool beyond = inside != now;
  if (beyond && !bounceable_) {
    now = inside;
    velocity_ = {0, 0};
  }
  moveContent(now);
  // Raising to the power of the frame count makes the slowdown depend on time, not on the update
  // rate.
  float keep = std::pow(kDeceleration, frames);
  // Past a limit the speed also halves with each 1/60 second, so a glide soon stops and bounces
  // back.
  if (beyond) keep *= std::pow(0.5f, frames);
  velocity_ = velocity_ * keep;
  if (velocity_.length() < kStopSpeed) {
    decelerating_ = false;
    velocity_ = {0, 0};
    startBounceIfNeeded();
  }
}

// ---- touches ----

bool ScrollView::touchBegan(Touch& touch) {
  // One finger at a time: a new touch means the last one is over, even if
  // its end never reached us.
  touching_ = dragging_ = false;
  if (!visibleInTree()) return false;
  Vec2 p = toLocal(touch.location);
  Size v = viewSize();
  if (!Rect(0, 0, v.width, v.height).contains(p)) return false;
  touching_ = true;
  dragging_ = false;
  touchStart_ = touchLast_ = p;
  velocity_ = {0, 0};
  animating_ = decelerating_ = false;
  return true;
}

void ScrollView::touchMoved(Touch& touch) {
  if (!touching_) return;
  Vec2 p = toLocal(touch.location);
  if (!p.valid()) return;
  if (!dragging_) {
    // Small movements do not scroll. touchLast_ still holds the starting point then, so the first
    // real drag includes the distance covered so far.
    if (p.distance(touchStart_) <= kDragThreshold) return;
    dragging_ = true;
  }
  Vec2 delta = restrict(p - touchLast_);
  touchLast_ = p;
  const Vec2 current = contentOffset();
  Vec2 target = current + delta;
  if (bounceable_) {
    // Beyond a limit the content follows at half the finger's speed, and
    // only there: a move that crosses a limit (either way) is split at it.
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    auto follow = [](float at, float by, float low, float high) {
      // Recovers where the finger would be without resistance, moves it, then applies the
      // resistance again. With a high limit of 0, moving 30 from -10 reaches 20 and shows as 10.
      float finger = at > high ? high + (at - high) * 2 : at < low ? low + (at - low) * 2 : at;
      finger += by;
      return finger > high ? high + (finger - high) * 0.5f : finger < low ? low + (finger - low) * 0.5f : finger;
    };
    target = {follow(current.x, delta.x, lo.x, hi.x), follow(current.y, delta.y, lo.y, hi.y)};
  } else {
    target = clampOffset(target);
  }
  // The last move becomes the glide speed, taken as distance per 1/60 second.
  velocity_ = delta;
  moveContent(target);
}

void ScrollView::touchEnded(Touch&) { finishTouch(); }

void ScrollView::touchCancelled(Touch&) { finishTouch(); }

void ScrollView::finishTouch() {
  if (!touching_) return;
  touching_ = false;
  bool wasDragging = dragging_;
  dragging_ = false;
  // A quick release glides on; a slow one, or a tap, just returns the content to its limits.
  if (wasDragging && velocity_.length() >= kStopSpeed) {
    decelerating_ = true;
  } else {
    velocity_ = {0, 0};
    startBounceIfNeeded();
  }
}

// ---- drawing ----

void ScrollView::visit(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint) {
  if (!visible()) return;
  if (!clipping_) {
    Node::visit(renderer, parentWorld, parentTint);
    return;
  }
  Size v = viewSize();
  Rect clip = (parentWorld * localTransform()).applyToRect(Rect(0, 0, v.width, v.height));
  // Each push needs its matching pop, or the clip would also cut nodes drawn later.
  renderer.pushClip(clip);
  Node::visit(renderer, parentWorld, parentTint);
  renderer.popClip();
}

}  // namespace engine

// A window onto a larger content node that the finger drags.
//
// Geometry, in the scroll view's own space (y up): the view is the rectangle
// (0, 0)-(view width, view height) and clips what it draws to it. Its
// content hangs on the container node, whose lower-left corner sits at the
// content offset. The offset's limits are
//   max = (0, 0)
//   min = (min(0, view width - container width), min(0, view height - container height))
// so at min the container's top-right is at the view's top-right, at max its
// lower-left is at the view's lower-left. A vertical view changes only y, a
// horizontal one only x.
//
// Touches (the four hooks are public so that an owner with its own listener
// can drive the view; while in the running scene the view also listens by
// itself at scene-graph priority, swallowing, unless setTouchEnabled(false)):
//   - down inside the view's rectangle (and the view visible with all its
//     ancestors) claims the touch and stops any scrolling in progress;
//   - a move farther than kDragThreshold points from where the touch began
//     starts a drag; from then on every move shifts the offset by the
//     finger's movement (in the view's space). Beyond a limit the content
//     follows at half speed (bounceable) or stops at the limit;
//   - on release after a drag the content keeps the finger's last movement
//     per frame as its speed and slows by kDeceleration per 1/60 s until it
//     is below kStopSpeed; beyond a limit it slows twice as fast. Then, if
//     it lies beyond a limit, it bounces back in kBounceSeconds.
// Every change of the offset tells the delegate (didScroll).
#pragma once
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
  virtual ~ScrollViewDelegate() = default;
  // The content offset changed (drag, deceleration, bounce, animation or a
  // call of setContentOffset).
  virtual void didScroll(ScrollView* view) { (void)view; }
};

class ScrollView : public Node {
public:
  enum class Direction { Vertical, Horizontal, Both };

  static constexpr float kDragThreshold = 10;    // points, in the view's space
  static constexpr float kDeceleration = 0.95f;  // speed kept per 1/60 s
  static constexpr float kStopSpeed = 0.5f;      // points per 1/60 s
  static constexpr float kBounceSeconds = 0.15f;

  // A view of that size with an empty container of the same size. Negative
  // or non-finite sides count as 0. Returns a not-yet-owned view, or null.
  static ScrollView* create(Size viewSize);

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void visit(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint) override;
  bool clipsChildren() const override { return clipping_; }

  // ---- geometry ----
  void setViewSize(Size size);
  Size viewSize() const { return contentSize(); }
  // The node that holds the content (owned by the view).
  Node* container() const { return container_; }
  // Sets the container's content size; the offset is brought within limits.
  void setContainerSize(Size size);
  Size containerSize() const;
  void setDirection(Direction d) { direction_ = d; }
  Direction direction() const { return direction_; }
  void setBounceable(bool on) { bounceable_ = on; }
  bool bounceable() const { return bounceable_; }
  void setClipping(bool on) { clipping_ = on; }
  bool clipping() const { return clipping_; }

  // ---- offset ----
  Vec2 contentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  // Moves the content at once, clamped to the limits. Stops any drag
  // momentum, bounce or animation in progress.
  void setContentOffset(Vec2 offset);
  // Moves the content there (clamped) linearly over `seconds` (<= 0: at once).
  void setContentOffset(Vec2 offset, float seconds);
  // True while an animation, deceleration or bounce is running.
  bool scrolling() const { return animating_ || decelerating_; }

  // ---- touches ----
  // Owners that forward touches call these; true from touchBegan claims.
  virtual bool touchBegan(Touch& touch);
  virtual void touchMoved(Touch& touch);
  virtual void touchEnded(Touch& touch);
  virtual void touchCancelled(Touch& touch);
  // True between touchBegan (claimed) and touchEnded / touchCancelled.
  bool touching() const { return touching_; }
  // True once the current touch moved beyond kDragThreshold.
  bool dragging() const { return dragging_; }
  // Whether the view listens to touches by itself while in the scene.
  void setTouchEnabled(bool on);
  bool touchEnabled() const { return touchEnabled_; }

  // Not owned; must outlive the view or be reset to null.
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* delegate() const { return delegate_; }

protected:
  ~ScrollView() override;
  // Called after every change of the offset, before the delegate.
  virtual void offsetChanged() {}
  Vec2 clampOffset(Vec2 offset) const;
  // Sets the offset without clamping or stopping anything.
  void moveContent(Vec2 offset);

private:
  void finishTouch();
  void installListener();
  void removeListener();
  void startBounceIfNeeded();
  void animateTo(Vec2 target, float seconds);
  Vec2 restrict(Vec2 delta) const;

  Node* container_ = nullptr;
  Direction direction_ = Direction::Vertical;
  bool bounceable_ = true;
  bool clipping_ = true;
  bool touchEnabled_ = true;
  ScrollViewDelegate* delegate_ = nullptr;
  Strong<TouchListener> listener_;

  bool touching_ = false;
  bool dragging_ = false;
  Vec2 touchStart_;  // view space
  Vec2 touchLast_;
  Vec2 velocity_;  // points per 1/60 s

  bool decelerating_ = false;
  bool animating_ = false;
  Vec2 animFrom_, animTo_;
  double animElapsed_ = 0, animDuration_ = 0;
};

}  // namespace engine

// The concrete actions: timed changes of a node (move, jump, scale, rotate,
// fade, tint, wait), instant ones (call-back, show, hide), composites
// (sequence, spawn, repeat, repeat forever) and easing wrappers.
//
// Every create() returns a not-yet-owned action (released at the end of the
// frame unless a node runs it or a composite holds it), or null with one log
// line when it cannot be built. A duration that is not a finite number >= 0
// is logged and taken as 0 (the action still runs, instantly).
//
// Timed actions read the node's current value when they start (when run, or
// when a composite reaches them) and set the value at every step; t is the
// normalised time in [0, 1] (it may leave that range under easing). They set
// their property outright, so two actions driving the same property of one
// node in parallel do not add up: the one stepped last wins.
//
// Time is carried across steps exactly: a step that finishes an action hands
// the rest of dt to whatever follows (see Action.h), and instant actions use
// none of it, so a call-back after a wait fires on the frame the wait ends.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

// ---------------------------------------------------------------- timed ----

// position = start + (to - start) * t
class MoveTo : public TimedAction {
public:
  static MoveTo* create(double duration, Vec2 to);
  MoveTo(double duration, Vec2 to) : TimedAction(duration), to_(to) {}
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;

private:
  Vec2 to_;
  Vec2 from_;
};

// position = start + delta * t
class MoveBy : public TimedAction {
public:
  static MoveBy* create(double duration, Vec2 delta);
  MoveBy(double duration, Vec2 delta) : TimedAction(duration), delta_(delta) {}
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;

private:
  Vec2 delta_;
  Vec2 from_;
};

// Parabolic hops from the start to `to`:
//   position = start + (to - start) * t + (0, height * 4 * f * (1 - f)),
//   f = fractional part of (t * jumps)
// so each hop peaks at `height` above the straight line at its middle and the
// action ends exactly on `to`. jumps = 0 is a straight move; a negative
// count is logged and taken as 0.
class JumpTo : public TimedAction {
public:
  static JumpTo* create(double duration, Vec2 to, float height, int jumps);
  JumpTo(double duration, Vec2 to, float height, int jumps)
      : TimedAction(duration), to_(to), height_(height), jumps_(jumps) {}
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;

protected:
  Vec2 to_;
  float height_;
  int jumps_;
  Vec2 from_;
};

// The same hops, ending at start + delta.
class JumpBy : public JumpTo {
public:
  static JumpBy* create(double duration, Vec2 delta, float height, int jumps);
  JumpBy(double duration, Vec2 delta, float height, int jumps)
      : JumpTo(duration, delta, height, jumps), delta_(delta) {}
  void start(Node* target) override;

private:
  Vec2 delta_;
};

// scale x/y = start + (to - start) * t, per axis.
class ScaleTo : public TimedAction {
public:
  static ScaleTo* create(double duration, float scale);
  static ScaleTo* create(double duration, float scaleX, float scaleY);
  ScaleTo(double duration, float sx, float sy) : TimedAction(duration), toX_(sx), toY_(sy) {}
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;

protected:
  float toX_, toY_;
  float fromX_ = 1, fromY_ = 1;
};

// Scales to start * factor (per axis), linearly as ScaleTo.
class ScaleBy : public ScaleTo {
public:
  static ScaleBy* create(double duration, float factor);
  static ScaleBy* create(double duration, float factorX, float factorY);
  ScaleBy(double duration, float fx, float fy) : ScaleTo(duration, fx, fy), factorX_(fx), factorY_(fy) {}
  void start(Node* target) override;

private:
  float factorX_, factorY_;
};

// rotation = start + (to - start) * t, in degrees, positive clockwise.
// It turns through the plain difference and never wraps to a shorter way:
// from 0, rotate-to 180 then rotate-to 360 is one full clockwise turn, and
// from 10 a rotate-to -10 swings back 20 degrees.
class RotateTo : public TimedAction {
public:
  static RotateTo* create(double duration, float degrees);
  RotateTo(double duration, float degrees) : TimedAction(duration), to_(degrees) {}
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;

private:
  float to_;
  float from_ = 0;
};

// rotation = start + degrees * t (360 = one clockwise turn).
class RotateBy : public TimedAction {
public:
  static RotateBy* create(double duration, float degrees);
  RotateBy(double duration, float degrees) : TimedAction(duration), delta_(degrees) {}
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;

private:
  float delta_;
  float from_ = 0;
};

// opacity = round(start + (to - start) * t), rounded to nearest and clamped
// to 0..255; the last step sets `to` exactly. A target outside 0..255 is
// logged and clamped.
class FadeTo : public TimedAction {
public:
  static FadeTo* create(double duration, int opacity);
  FadeTo(double duration, uint8_t opacity) : TimedAction(duration), to_(opacity) {}
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;

private:
  uint8_t to_;
  uint8_t from_ = 255;
};

// FadeTo 255 from the current opacity (a half-visible node does not flash).
class FadeIn : public FadeTo {
public:
  static FadeIn* create(double duration);
  explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

// FadeTo 0 from the current opacity.
class FadeOut : public FadeTo {
public:
  static FadeOut* create(double duration);
  explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

// Each channel = round(start + (to - start) * t), clamped to 0..255.
class TintTo : public TimedAction {
public:
  static TintTo* create(double duration, Color3B to);
  TintTo(double duration, Color3B to) : TimedAction(duration), to_(to) {}
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;

private:
  Color3B to_;
  Color3B from_;
};

// Waits; changes nothing.
class Delay : public TimedAction {
public:
  static Delay* create(double duration);
  explicit Delay(double duration) : TimedAction(duration) {}
  bool init() { return true; }
  void update(float) override {}
};

// -------------------------------------------------------------- instant ----

// Takes no time: the first step does the work once and hands back all of dt.
class InstantAction : public Action {
public:
  void start(Node* target) override;
  double step(double dt) override;
  bool done() const override { return done_; }
  double duration() const override { return 0; }
  bool init() { return true; }

protected:
  InstantAction() = default;
  // The work; the target is set.
  virtual void perform() = 0;

private:
  bool done_ = false;
};

// Calls fn once. fn may stop this node's actions or remove (even release)
// the node: the composite around it then stops at once, and nothing after
// it runs. An empty fn is allowed and does nothing.
class CallBack : public InstantAction {
public:
  static CallBack* create(std::function<void()> fn);
  explicit CallBack(std::function<void()> fn) : fn_(std::move(fn)) {}

protected:
  void perform() override;

private:
  std::function<void()> fn_;
};

// setVisible(true).
class Show : public InstantAction {
public:
  static Show* create();

protected:
  void perform() override;
};

// setVisible(false).
class Hide : public InstantAction {
public:
  static Hide* create();

protected:
  void perform() override;
};

// ----------------------------------------------------------- composites ----
// A composite retains its parts. One action object belongs to one composite
// or one node at a time. A null part is refused: create() logs and returns
// null. Once the composite is stopped (its node's actions stopped or the node
// removed, possibly by one of its own call-backs) no further part runs.

// One after the other; each part starts when the previous one ends and gets
// the time it left over. Duration = sum (-1 when a part is endless). An empty
// sequence ends at its first step.
class Sequence : public Action {
public:
  static Sequence* create(const std::vector<Action*>& actions);
  bool init() { return true; }
  void start(Node* target) override;
  double step(double dt) override;
  bool done() const override { return index_ >= actions_.size(); }
  void stop() override;
  double duration() const override;

private:
  std::vector<Strong<Action>> actions_;
  std::size_t index_ = 0;
};

// All at once; ends when the longest part ends. Duration = the longest
// (-1 when a part is endless).
class Spawn : public Action {
public:
  static Spawn* create(const std::vector<Action*>& actions);
  bool init() { return true; }
  void start(Node* target) override;
  double step(double dt) override;
  bool done() const override { return done_; }
  void stop() override;
  double duration() const override;

private:
  std::vector<Strong<Action>> actions_;
  std::vector<bool> finished_;
  bool done_ = false;
};

// The inner action `times` times back to back, each run restarted (so it
// reads the node's values afresh) and handed the previous run's leftover.
// Duration = times * inner. times <= 0 ends at once (negative is logged).
class Repeat : public Action {
public:
  static Repeat* create(Action* inner, int times);
  bool init() { return true; }
  void start(Node* target) override;
  double step(double dt) override;
  bool done() const override { return count_ >= times_; }
  void stop() override;
  double duration() const override;

private:
  Strong<Action> inner_;
  int times_ = 0;
  int count_ = 0;
};

// The inner action over and over until stopped; never done, duration -1.
// Runs that take no time (an instant inner action, a zero-length wait) run
// once per step and not again until the next one, so a frame always ends.
class RepeatForever : public Action {
public:
  static RepeatForever* create(Action* inner);
  bool init() { return true; }
  void start(Node* target) override;
  double step(double dt) override;
  bool done() const override { return false; }
  void stop() override;
  double duration() const override { return -1; }

private:
  Strong<Action> inner_;
  double cycleTime_ = 0;
};

// -------------------------------------------------------------- easing ----
// A wrapper runs the inner timed action over the same duration with the
// normalised time passed through ease(t). ease(0) = 0 and ease(1) = 1.

class EasedAction : public TimedAction {
public:
  bool init() { return true; }
  void start(Node* target) override;
  void update(float t) override;
  void stop() override;
  virtual float ease(float t) const = 0;

protected:
  explicit EasedAction(TimedAction* inner);
  Strong<TimedAction> inner_;
};

// ease(t) = t^2 * ((s + 1) * t - s), s = 1.70158: first pulls back below the
// start (about -0.1 near t = 0.42), then speeds to the end.
class BackIn : public EasedAction {
public:
  static BackIn* create(TimedAction* inner);
  explicit BackIn(TimedAction* inner) : EasedAction(inner) {}
  float ease(float t) const override;
};

// ease(t) = 1 + u^2 * ((s + 1) * u + s), u = t - 1, s = 1.70158: shoots past
// the end (about 1.1 near t = 0.58), then settles on it.
class BackOut : public EasedAction {
public:
  static BackOut* create(TimedAction* inner);
  explicit BackOut(TimedAction* inner) : EasedAction(inner) {}
  float ease(float t) const override;
};

}  // namespace engine

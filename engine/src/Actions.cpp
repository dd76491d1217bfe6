#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {
namespace {

// Same margin as the base time model: 1/60 s steps do not add up exactly.
constexpr double kEpsilon = 1e-6;
// Sets how far the back curves swing past their ends; 0 would leave a plain cubic.
constexpr float kBackOvershoot = 1.70158f;

// NaN and the infinities fail isfinite, negatives fail the second test. All of them become 0, so a
// bad duration still yields an action, one that takes no time.
double checkedDuration(const char* what, double duration) {
  if (std::isfinite(duration) && duration >= 0) return duration;
  logf("ACTION", "%s: duration %g is not a number of seconds >= 0; using 0", what, duration);
  return 0;
}

// Clamps before converting, because a float outside the range of uint8_t has no defined
// conversion. Halves round away from zero, so 127.5 gives 128, and an overshoot to 280.5 gives
// 255.
uint8_t roundChannel(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 255) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

// Exact at both ends (t = 0 gives a, t = 1 gives b) and linear beyond them,
// so eased overshoot extrapolates.
float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }

// Builds the list of parts of a composite; false (and a log line) when one
// of them is null.
bool collectParts(const char* what, const std::vector<Action*>& in, std::vector<Strong<Action>>* out) {
  // The whole list is checked before the first reference is taken, so a null near the end leaves
  // out empty.
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (!in[i]) {
      logf("ACTION", "%s: action %zu of %zu is null; not built", what, i + 1, in.size());
      return false;
    }
  }
  for (Action* a : in) out->emplace_back(a);
  return true;
}

// One part with a negative duration, meaning no end, makes the whole endless (-1). Otherwise parts
// of 1, 2 and 3 s give 3 in parallel and 6 in a row; an empty list gives 0.
double composedDuration(const std::vector<Strong<Action>>& parts, bool parallel) {
  double total = 0;
  for (const auto& a : parts) {
    double d = a->duration();
    if (d < 0) return -1;
    total = parallel ? std::max(total, d) : total + d;
  }
  return total;
}

}  // namespace

// ---------------------------------------------------------------- timed ----

MoveTo* MoveTo::create(double duration, Vec2 to) {
  return makeObject<MoveTo>(checkedDuration("move-to", duration), to);
}

// The start point is read here and not in create, so the move departs from wherever the node is
// when its turn comes, also on each run of a repeat.
void MoveTo::start(Node* target) {
  TimedAction::start(target);
  if (target) from_ = target->position();
}

void MoveTo::update(float t) {
  if (!target_) return;
  target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

MoveBy* MoveBy::create(double duration, Vec2 delta) {
  return makeObject<MoveBy>(checkedDuration("move-by", duration), delta);
}

void MoveBy::start(Node* target) {
  TimedAction::start(target);
  if (target) from_ = target->position();
}

// Sets an absolute position computed from from_. Moves made by other code while this runs are
// overwritten, not added to. A repeated run goes on by another delta_, since start reads the
// position anew.
void MoveBy::update(float t) {
  if (!target_) return;
  target_->setPosition(from_.x + delta_.x * t, from_.y + delta_.y * t);
}

JumpTo* JumpTo::create(double duration, Vec2 to, float height, int jumps) {
  if (jumps < 0) {
    logf("ACTION", "jump-to: %d jumps; using 0", jumps);
    jumps = 0;
  }
  return makeObject<JumpTo>(checkedDuration("jump-to", duration), to, height, jumps);
}

void JumpTo::start(Node* target) {
  TimedAction::start(target);
  if (target) from_ = target->position();
}

void JumpTo::update(float t) {
  if (!target_) return;
  float x = lerp(from_.x, to_.x, t);
  float y = lerp(from_.y, to_.y, t);
  // The arc is added strictly between the ends, so the node lands exactly on to_. f is the
  // progress within the current jump, and 4f(1 - f) peaks at 1 halfway: with 2 jumps, t = 0.25
  // gives f = 0.5 and the full height_, while t = 0.5 gives f = 0, back on the straight line.
  if (jumps_ > 0 && t > 0 && t < 1) {
    double f = std::fmod(static_cast<double>(t) * jumps_, 1.0);
    y += static_cast<float>(height_ * 4.0 * f * (1.0 - f));
  }
  target_->setPosition(x, y);
}

JumpBy* JumpBy::create(double duration, Vec2 delta, float height, int jumps) {
  if (jumps < 0) {
    logf("ACTION", "jump-by: %d jumps; using 0", jumps);
    jumps = 0;
  }
  return makeObject<JumpBy>(checkedDuration("jump-by", duration), delta, height, jumps);
}

// The end point needs from_, so JumpTo::start has to run first. After that the jump has an
// absolute goal like any JumpTo.
void JumpBy::start(Node* target) {
  JumpTo::start(target);
  to_ = from_ + delta_;
}

ScaleTo* ScaleTo::create(double duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(double duration, float scaleX, float scaleY) {
  return makeObject<ScaleTo>(checkedDuration("scale-to", duration), scaleX, scaleY);
}

void ScaleTo::start(Node* target) {
  TimedAction::start(target);
  if (!target) return;
  fromX_ = target->scaleX();
  fromY_ = target->scaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

ScaleBy* ScaleBy::create(double duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(double duration, float factorX, float factorY) {
  return makeObject<ScaleBy>(checkedDuration("scale-by", duration), factorX, factorY);
}

// The factors apply to the scale found at start, so repeats compound: factor 1.5 takes a scale of
// 2 to 3, and the next run takes it to 4.5.
void ScaleBy::start(Node* target) {
  ScaleTo::start(target);
  toX_ = fromX_ * factorX_;
  toY_ = fromY_ * factorY_;
}

RotateTo* RotateTo::create(double duration, float degrees) {
  return makeObject<RotateTo>(checkedDuration("rotate-to", duration), degrees);
}

void RotateTo::start(Node* target) {
  TimedAction::start(target);
  if (target) from_ = target->rotation();
}

// The angle is interpolated as a plain number, without seeking the shorter way round: from 350 to
// 10 it runs back through 180.
void RotateTo::update(float t) {
  if (!target_) return;
  target_->setRotation(lerp(from_, to_, t));
}

RotateBy* RotateBy::create(double duration, float degrees) {
  return makeObject<RotateBy>(checkedDuration("rotate-by", duration), degrees);
}

void RotateBy::start(Node* target) {
  TimedAction::start(target);
  if (target) from_ = target->rotation();
}

void RotateBy::update(float t) {
  if (!target_) return;
  target_->setRotation(from_ + delta_ * t);
}

FadeTo* FadeTo::create(double duration, int opacity) {
  // Checked while still an int: the narrowing below would wrap 256 to 0.
  if (opacity < 0 || opacity > 255) {
    logf("ACTION", "fade-to: opacity %d is outside 0..255; clamped", opacity);
    opacity = std::clamp(opacity, 0, 255);
  }
  return makeObject<FadeTo>(checkedDuration("fade-to", duration), static_cast<uint8_t>(opacity));
}

void FadeTo::start(Node* target) {
  TimedAction::start(target);
  if (target) from_ = target->opacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  target_->setOpacity(roundChannel(lerp(from_, to_, t)));
}

FadeIn* FadeIn::create(double duration) { return makeObject<FadeIn>(checkedDuration("fade-in", duration)); }

FadeOut* FadeOut::create(double duration) { return makeObject<FadeOut>(checkedDuration("fade-out", duration)); }

TintTo* TintTo::create(double duration, Color3B to) {
  return makeObject<TintTo>(checkedDuration("tint-to", duration), to);
}

void TintTo::start(Node* target) {
  TimedAction::start(target);
  if (target) from_ = target->color();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor({roundChannel(lerp(from_.r, to_.r, t)), roundChannel(lerp(from_.g, to_.g, t)),
                     roundChannel(lerp(from_.b, to_.b, t))});
}

Delay* Delay::create(double duration) { return makeObject<Delay>(checkedDuration("delay", duration)); }

// -------------------------------------------------------------- instant ----

void InstantAction::start(Node* target) {
  Action::start(target);
  done_ = false;
}

// Uses no time: the full dt comes back, so a sequence goes on to its next part in the same frame.
double InstantAction::step(double dt) {
  if (done_) return dt;
  // Set before perform, so that a step made from inside the hook does not fire it again, and a
  // restart from there is not undone afterwards.
  done_ = true;
  if (target_) perform();
  return dt;
}

CallBack* CallBack::create(std::function<void()> fn) { return makeObject<CallBack>(std::move(fn)); }

void CallBack::perform() {
  if (!fn_) return;
  // fn may drop the last other reference to this action (by stopping it or
  // removing its node); stay alive until it returns.
  Strong<Action> keep(this);
  fn_();
}

Show* Show::create() { return makeObject<Show>(); }
// target_ needs no check here, since step calls perform only when there is a target.
void Show::perform() { target_->setVisible(true); }

Hide* Hide::create() { return makeObject<Hide>(); }
void Hide::perform() { target_->setVisible(false); }

// ----------------------------------------------------------- composites ----

Sequence* Sequence::create(const std::vector<Action*>& actions) {
  std::vector<Strong<Action>> parts;
  if (!collectParts("sequence", actions, &parts)) return nullptr;
  Sequence* s = makeObject<Sequence>();
  if (s) s->actions_ = std::move(parts);
  return s;
}

// Starts the first part only. Later parts are started by step when their turn comes, so they read
// the node as the earlier ones left it. An empty sequence is past its end at once and hands back
// all its time.
void Sequence::start(Node* target) {
  Action::start(target);
  index_ = 0;
  if (!actions_.empty()) actions_[0]->start(target);
}

double Sequence::step(double dt) {
  while (index_ < actions_.size()) {
    // A part may stop this sequence (or release its node) while it runs:
    // keep the part alive and look at target_ before going on.
    Strong<Action> part = actions_[index_];
    // With dt = 0.4 and a first part that needs 0.3, left is 0.1; the loop then starts the second
    // part and steps it by that 0.1.
    double left = part->step(dt);
    if (!target_) return 0;
    if (!part->done()) return 0;
    // The finished part is stopped before index_ moves on, so index_ stays on the part that stop()
    // would have to end.
    part->stop();
    ++index_;
    if (index_ < actions_.size()) actions_[index_]->start(target_);
    dt = left;
  }
  return dt;
}

// Only the current part is running: earlier ones were stopped by step and later ones have not been
// started.
void Sequence::stop() {
  if (index_ < actions_.size()) actions_[index_]->stop();
  Action::stop();
}

double Sequence::duration() const { return composedDuration(actions_, false); }

Spawn* Spawn::create(const std::vector<Action*>& actions) {
  std::vector<Strong<Action>> parts;
  if (!collectParts("spawn", actions, &parts)) return nullptr;
  Spawn* s = makeObject<Spawn>();
  if (s) {
    s->actions_ = std::move(parts);
    s->finished_.assign(s->actions_.size(), false);
  }
  return s;
}

void Spawn::start(Node* target) {
  Action::start(target);
  done_ = false;
  // finished_ runs parallel to actions_ and got its size in create; here the flags are only
  // lowered for a new run.
  std::fill(finished_.begin(), finished_.end(), false);
  for (auto& a : actions_) a->start(target);
}

double Spawn::step(double dt) {
  if (done_) return dt;
  // The leftover of the whole is that of the part that needed the most of
  // this step (the one that ends last).
  double leftover = dt;
  // With no parts at all this stays true, and the untouched dt is returned as leftover.
  bool all = true;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    Strong<Action> part = actions_[i];
    double left = part->step(dt);
    if (!target_) return 0;
    if (part->done()) {
      finished_[i] = true;
      part->stop();
      // With dt = 0.5 and parts that need 0.2 and 0.4, the leftovers are 0.3 and 0.1, and 0.1 is
      // what the group returns. Parts that ended in an earlier step no longer count.
      leftover = std::min(leftover, left);
    } else {
      all = false;
    }
  }
  // While one part is still running, it has used the whole step.
  if (!all) return 0;
  done_ = true;
  return leftover;
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    // Finished parts were already stopped by step and are not stopped twice.
    if (!finished_[i]) actions_[i]->stop();
  }
  Action::stop();
}

double Spawn::duration() const { return composedDuration(actions_, true); }

Repeat* Repeat::create(Action* inner, int times) {
  if (!inner) {
    logf("ACTION", "repeat: the repeated action is null; not built");
    return nullptr;
  }
  if (times < 0) {
    logf("ACTION", "repeat: %d times; using 0", times);
    times = 0;
  }
  Repeat* r = makeObject<Repeat>();
  if (r) {
    r->inner_.reset(inner);
    r->times_ = times;
  }
  return r;
}

void Repeat::start(Node* target) {
  Action::start(target);
  count_ = 0;
  // With 0 times the inner action is never started; step then returns its time unused and stop
  // leaves the inner action alone.
  if (times_ > 0) inner_->start(target);
}

double Repeat::step(double dt) {
  while (count_ < times_) {
    double left = inner_->step(dt);
    if (!target_) return 0;
    if (!inner_->done()) return 0;
    inner_->stop();
    // After the last run the inner action is stopped and not restarted, so count_ == times_ also
    // tells stop() that nothing is running. With 3 times 0.2 s and dt = 0.5, two runs end here and
    // the third gets the last 0.1.
    if (++count_ >= times_) return left;
    inner_->start(target_);
    dt = left;
  }
  return dt;
}

void Repeat::stop() {
  if (count_ < times_) inner_->stop();
  Action::stop();
}

double Repeat::duration() const {
  double d = inner_->duration();
  return d < 0 ? -1 : d * times_;
}

RepeatForever* RepeatForever::create(Action* inner) {
  if (!inner) {
    logf("ACTION", "repeat-forever: the repeated action is null; not built");
    return nullptr;
  }
  RepeatForever* r = makeObject<RepeatForever>();
  if (r) r->inner_.reset(inner);
  return r;
}

void RepeatForever::start(Node* target) {
  Action::start(target);
  cycleTime_ = 0;
  inner_->start(target);
}

double RepeatForever::step(double dt) {
  if (!target_) return 0;
  for (;;) {
    double left = inner_->step(dt);
    if (!target_) return 0;
    if (!inner_->done()) {
      cycleTime_ += dt;
      return 0;
    }
    // The length of a run is summed over all its steps: cycleTime_ = 0.4, dt = 0.3 and left = 0.2
    // give 0.5. Looking at this step alone, a run that ended right at its beginning would seem to
    // take no time.
    double cycle = cycleTime_ + (dt - left);
    inner_->stop();
    inner_->start(target_);
    cycleTime_ = 0;
    // A run that took no time would repeat without end inside this step.
    if (cycle <= kEpsilon) return 0;
    dt = left;
  }
}

void RepeatForever::stop() {
  // The inner action is restarted as soon as it ends, so between start and stop there is a run to
  // end.
  inner_->stop();
  Action::stop();
}

// -------------------------------------------------------------- easing ----

EasedAction::EasedAction(TimedAction* inner) : TimedAction(inner ? inner->duration() : 0), inner_(inner) {}

// The inner action is started but never stepped. This action keeps the time, with the duration
// copied in the constructor, and feeds eased progress straight to the inner update.
void EasedAction::start(Node* target) {
  TimedAction::start(target);
  if (inner_) inner_->start(target);
}

void EasedAction::update(float t) {
  if (inner_ && target_) inner_->update(ease(t));
}

void EasedAction::stop() {
  if (inner_) inner_->stop();
  TimedAction::stop();
}

BackIn* BackIn::create(TimedAction* inner) {
  if (!inner) {
    logf("ACTION", "back-in: the eased action is null; not built");
    return nullptr;
  }
  return makeObject<BackIn>(inner);
}

// The ends are returned exactly, so the inner action begins and finishes on its own values. In
// between the curve first dips below 0: t = 0.5 gives about -0.088, a small move backwards.
float BackIn::ease(float t) const {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = kBackOvershoot;
  return t * t * ((s + 1) * t - s);
}

BackOut* BackOut::create(TimedAction* inner) {
  if (!inner) {
    logf("ACTION", "back-out: the eased action is null; not built");
    return nullptr;
  }
  return makeObject<BackOut>(inner);
}

float BackOut::ease(float t) const {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = kBackOvershoot;
  float u = t - 1;
  return 1 + u * u * ((s + 1) * u + s);
}

}  // namespace engine

#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {
namespace {
// Fixed steps of 1/60 s do not add up exactly; a firing time reached within
// this margin counts as reached.
constexpr double kEpsilon = 1e-6;
}  // namespace

std::shared_ptr<Scheduler::Timer> Scheduler::findTimer(Node* target, const std::string& key, bool isUpdate) const {
  auto hit = byTarget_.find(target);
  if (hit == byTarget_.end()) return nullptr;
  for (const auto& t : hit->second) {
    if (t->isUpdate == isUpdate && (isUpdate || t->key == key)) return t;
  }
  return nullptr;
}

void Scheduler::kill(Timer& t) {
  if (t.dead) return;
  t.dead = true;
  ++dead_;
  auto hit = byTarget_.find(t.target);
  if (hit != byTarget_.end()) {
    auto& list = hit->second;
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &t; }));
    if (list.empty()) byTarget_.erase(hit);
  }
  // What the callback holds goes with the timer; during a tick the timer
  // may be running it right now, and the sweep after the tick frees it.
  if (!ticking_) {
    Callback gone;
    gone.swap(t.fn);
  }
}

void Scheduler::schedule(Node* target, const std::string& key, Callback fn, float interval, int repeat, float delay) {
  if (!fn) return;
  if (auto existing = findTimer(target, key, false)) {
    existing->interval = std::max(0.0f, interval);
    return;
  }
  auto t = std::make_shared<Timer>();
  t->target = target;
  t->key = key;
  t->fn = std::move(fn);
  t->interval = std::max(0.0f, interval);
  t->repeatsLeft = repeat < 0 ? -1 : repeat;
  t->delay = std::max(0.0f, delay);
  t->paused = isTargetPaused(target);
  t->fresh = ticking_;
  byTarget_[target].push_back(t);
  timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  if (auto t = findTimer(target, key, false)) kill(*t);
  sweepIfSparse();
}

void Scheduler::forget(Node* target) {
  auto hit = byTarget_.find(target);
  if (hit == byTarget_.end()) return;
  // A copy: kill() edits the target's list.
  std::vector<std::shared_ptr<Timer>> list = hit->second;
  for (auto& t : list) kill(*t);
}

void Scheduler::unscheduleAll(Node* target) {
  forget(target);
  pausedTargets_.erase(target);
  sweepIfSparse();
}

bool Scheduler::isScheduled(Node* target, const std::string& key) const {
  return findTimer(target, key, false) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target) {
  if (!target || findTimer(target, "", true)) return;
  auto t = std::make_shared<Timer>();
  t->target = target;
  t->isUpdate = true;
  t->paused = isTargetPaused(target);
  t->fresh = ticking_;
  byTarget_[target].push_back(t);
  timers_.push_back(std::move(t));
}

void Scheduler::unscheduleUpdate(Node* target) {
  if (auto t = findTimer(target, "", true)) kill(*t);
  sweepIfSparse();
}

void Scheduler::pauseTarget(Node* target) {
  pausedTargets_.insert(target);
  auto hit = byTarget_.find(target);
  if (hit == byTarget_.end()) return;
  for (auto& t : hit->second) t->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
  pausedTargets_.erase(target);
  auto hit = byTarget_.find(target);
  if (hit == byTarget_.end()) return;
  for (auto& t : hit->second) t->paused = false;
}

bool Scheduler::isTargetPaused(Node* target) const { return target && pausedTargets_.count(target) != 0; }

void Scheduler::tick(float dt) {
  ticking_ = true;
  // Updates first, then timers; the snapshot keeps each timer alive while it
  // runs even if it is unscheduled from inside its own call.
  std::vector<std::shared_ptr<Timer>> snapshot = timers_;
  std::stable_partition(snapshot.begin(), snapshot.end(), [](const auto& t) { return t->isUpdate; });
  for (auto& t : snapshot) {
    if (t->dead || t->paused || t->fresh) continue;
    Strong<Node> keep(t->target);
    if (t->isUpdate) {
      t->target->update(dt);
      continue;
    }
    t->elapsed += dt;
    if (t->interval <= 0 && (t->firstDone || t->delay <= 0)) {
      // Every frame.
      t->firstDone = true;
      t->elapsed = 0;
      Callback fn = t->fn;
      if (t->repeatsLeft == 0)
        kill(*t);
      else if (t->repeatsLeft > 0)
        --t->repeatsLeft;
      fn(dt);
      continue;
    }
    while (!t->dead && !t->paused) {
      double due = (!t->firstDone && t->delay > 0) ? t->delay : t->interval;
      if (t->elapsed + kEpsilon < due) break;
      t->elapsed -= due;
      if (t->elapsed < 0) t->elapsed = 0;
      t->firstDone = true;
      // repeatsLeft counts the calls still owed after this one.
      if (t->repeatsLeft == 0)
        kill(*t);
      else if (t->repeatsLeft > 0)
        --t->repeatsLeft;
      Callback fn = t->fn;
      fn(static_cast<float>(due > 0 ? due : dt));
      if (t->interval <= 0) break;
    }
  }
  for (auto& t : timers_) t->fresh = false;
  ticking_ = false;
  sweep();
}

void Scheduler::sweep() {
  if (dead_ == 0) return;
  std::vector<std::shared_ptr<Timer>> live, gone;
  live.reserve(timers_.size() - dead_);
  for (auto& t : timers_) (t->dead ? gone : live).push_back(std::move(t));
  timers_.swap(live);
  dead_ = 0;
  // `gone` is freed last: what the callbacks held may call back into a
  // scheduler that is consistent again.
}

void Scheduler::sweepIfSparse() {
  // Outside a tick only once the dead outnumber the live, so each removal
  // pays for its place once.
  if (!ticking_ && dead_ >= 64 && dead_ * 2 >= timers_.size()) sweep();
}

void Scheduler::clear() {
  std::vector<std::shared_ptr<Timer>> all = timers_;
  for (auto& t : all) kill(*t);
  pausedTargets_.clear();
  if (!ticking_) sweep();
}

std::size_t Scheduler::timerCount() const { return timers_.size() - dead_; }

}  // namespace engine

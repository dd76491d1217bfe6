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
  for (const auto& t : timers_) {
    if (!t->dead && t->target == target && t->isUpdate == isUpdate && (isUpdate || t->key == key)) return t;
  }
  return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, Callback fn, float interval, int repeat,
                         float delay) {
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
  timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  if (auto t = findTimer(target, key, false)) t->dead = true;
  if (!ticking_) sweep();
}

void Scheduler::unscheduleAll(Node* target) {
  for (auto& t : timers_) {
    if (t->target == target) t->dead = true;
  }
  pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
  if (!ticking_) sweep();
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
  timers_.push_back(std::move(t));
}

void Scheduler::unscheduleUpdate(Node* target) {
  if (auto t = findTimer(target, "", true)) t->dead = true;
  if (!ticking_) sweep();
}

void Scheduler::pauseTarget(Node* target) {
  if (!isTargetPaused(target)) pausedTargets_.push_back(target);
  for (auto& t : timers_) {
    if (t->target == target) t->paused = true;
  }
}

void Scheduler::resumeTarget(Node* target) {
  pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
  for (auto& t : timers_) {
    if (t->target == target) t->paused = false;
  }
}

bool Scheduler::isTargetPaused(Node* target) const {
  return target && std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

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
      if (t->repeatsLeft == 0) t->dead = true;
      else if (t->repeatsLeft > 0) --t->repeatsLeft;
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
      if (t->repeatsLeft == 0) t->dead = true;
      else if (t->repeatsLeft > 0) --t->repeatsLeft;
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
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
                timers_.end());
}

void Scheduler::clear() {
  for (auto& t : timers_) t->dead = true;
  pausedTargets_.clear();
  if (!ticking_) sweep();
}

std::size_t Scheduler::timerCount() const {
  std::size_t n = 0;
  for (const auto& t : timers_) n += t->dead ? 0 : 1;
  return n;
}

}  // namespace engine

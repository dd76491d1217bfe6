#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;
}

void Action::start(Node* target) { target_ = target; }

void TimedAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
  done_ = false;
}

double TimedAction::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  if (elapsed_ + kEpsilon >= duration_) {
    double leftover = elapsed_ - duration_;
    elapsed_ = duration_;
    done_ = true;
    update(1.0f);
    return leftover > 0 ? leftover : 0;
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

void ActionManager::add(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  action->retain();
  entries_.push_back({action, target, paused, false, ticking_});
  action->start(target);
}

void ActionManager::remove(Action* action) {
  for (auto& e : entries_) {
    if (e.action == action && !e.dead) {
      e.dead = true;
    }
  }
  if (!ticking_) sweep();
}

void ActionManager::removeAll(Node* target) {
  for (auto& e : entries_) {
    if (e.target == target) e.dead = true;
  }
  if (!ticking_) sweep();
}

void ActionManager::removeByTag(Node* target, int tag) {
  for (auto& e : entries_) {
    if (e.target == target && !e.dead && e.action->tag() == tag) e.dead = true;
  }
  if (!ticking_) sweep();
}

Action* ActionManager::byTag(Node* target, int tag) const {
  for (const auto& e : entries_) {
    if (e.target == target && !e.dead && e.action->tag() == tag) return e.action;
  }
  return nullptr;
}

std::size_t ActionManager::count(Node* target) const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += (e.target == target && !e.dead) ? 1 : 0;
  return n;
}

std::size_t ActionManager::total() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += e.dead ? 0 : 1;
  return n;
}

void ActionManager::pause(Node* target) {
  for (auto& e : entries_) {
    if (e.target == target) e.paused = true;
  }
}

void ActionManager::resume(Node* target) {
  for (auto& e : entries_) {
    if (e.target == target) e.paused = false;
  }
}

void ActionManager::tick(double dt) {
  ticking_ = true;
  // Index loop: entries added during the tick are appended and skipped
  // (fresh); entries are only erased after the loop.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].dead || entries_[i].paused || entries_[i].fresh) continue;
    Action* action = entries_[i].action;
    Strong<Node> keepTarget(entries_[i].target);
    Strong<Action> keepAction(action);
    action->step(dt);
    // The step may have removed the action (or everything of the target).
    if (!entries_[i].dead && action->done()) entries_[i].dead = true;
  }
  for (auto& e : entries_) e.fresh = false;
  ticking_ = false;
  sweep();
}

void ActionManager::sweep() {
  // Releasing can run destructors that touch the manager; detach first.
  std::vector<Action*> finished;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) {
                                  if (e.dead) finished.push_back(e.action);
                                  return e.dead;
                                }),
                 entries_.end());
  for (Action* a : finished) {
    a->stop();
    a->release();
  }
}

void ActionManager::clear() {
  for (auto& e : entries_) e.dead = true;
  if (!ticking_) sweep();
}

}  // namespace engine

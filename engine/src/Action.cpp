#include "engine/Action.h"

#include <algorithm>

#include "engine/Log.h"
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
  for (const auto& e : entries_) {
    if (e.action == action && !e.dead) {
      // Two entries would step one state twice per frame, and the second
      // start would steal the target from the first node.
      logf("ACTION", "cannot run an action that is already running (node \"%s\")", target->name().c_str());
      return;
    }
  }
  action->retain();
  entries_.push_back({action, target, paused, false, ticking_});
  action->start(target);
}

void ActionManager::kill(Entry& e) {
  if (e.dead) return;
  e.dead = true;
  // Stop at once, even in the middle of a tick: a composite whose own part
  // stopped it (a call-back removing its node) sees it and runs nothing more.
  // Callers index entries_ instead of holding references: stop() may run
  // code that adds actions.
  Action* action = e.action;
  action->stop();
}

void ActionManager::remove(Action* action) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].action == action) kill(entries_[i]);
  }
  if (!ticking_) sweep();
}

void ActionManager::removeAll(Node* target) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].target == target) kill(entries_[i]);
  }
  if (!ticking_) sweep();
}

void ActionManager::removeByTag(Node* target, int tag) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].target == target && entries_[i].action->tag() == tag) kill(entries_[i]);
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
    if (!entries_[i].dead && action->done()) kill(entries_[i]);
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
  // Every entry was stopped when it died.
  for (Action* a : finished) a->release();
}

void ActionManager::clear() {
  for (std::size_t i = 0; i < entries_.size(); ++i) kill(entries_[i]);
  if (!ticking_) sweep();
}

}  // namespace engine

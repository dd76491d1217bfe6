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
  if (byAction_.count(action)) {
    // Two entries would step one state twice per frame, and the second
    // start would steal the target from the first node.
    logf("ACTION", "cannot run an action that is already running (node \"%s\")", target->name().c_str());
    return;
  }
  action->retain();
  std::size_t slot = entries_.size();
  entries_.push_back({action, target, paused, ticking_});
  byNode_[target].push_back(slot);
  byAction_[action] = slot;
  action->start(target);
}

void ActionManager::kill(std::size_t slot) {
  Entry& e = entries_[slot];
  Action* action = e.action;
  if (!action) return;
  e.action = nullptr;
  ++holes_;
  byAction_.erase(action);
  auto node = byNode_.find(e.target);
  if (node != byNode_.end()) {
    std::vector<std::size_t>& slots = node->second;
    slots.erase(std::find(slots.begin(), slots.end(), slot));
    if (slots.empty()) byNode_.erase(node);
  }
  removed_.push_back(action);
  // Stop at once, even in the middle of a tick: a composite whose own part
  // stopped it (a call-back removing its node) sees it and runs nothing more.
  // The indexes are already up to date: stop() may run code that adds or
  // removes actions.
  action->stop();
}

void ActionManager::killAll(std::vector<std::size_t> slots) {
  // Slot numbers stay valid while this runs: compaction waits for the
  // outermost call (removing_).
  ++removing_;
  for (std::size_t slot : slots) kill(slot);
  --removing_;
  releaseRemoved();
}

void ActionManager::releaseRemoved() {
  if (ticking_) return;
  // Releasing can run destructors that touch the manager (and add to
  // removed_ again).
  while (!removed_.empty()) {
    std::vector<Action*> batch;
    batch.swap(removed_);
    for (Action* a : batch) a->release();
  }
  if (removing_ == 0) compact();
}

void ActionManager::compact() {
  // Only once the holes outnumber the live entries, so each removal pays
  // for its hole once.
  if (holes_ < 64 || holes_ * 2 < entries_.size()) return;
  std::vector<Entry> live;
  live.reserve(entries_.size() - holes_);
  for (const Entry& e : entries_) {
    if (e.action) live.push_back(e);
  }
  entries_.swap(live);
  holes_ = 0;
  for (auto& node : byNode_) node.second.clear();
  for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
    byNode_[entries_[slot].target].push_back(slot);
    byAction_[entries_[slot].action] = slot;
  }
}

void ActionManager::remove(Action* action) {
  auto hit = byAction_.find(action);
  if (hit != byAction_.end()) killAll({hit->second});
}

void ActionManager::removeAll(Node* target) {
  auto node = byNode_.find(target);
  if (node != byNode_.end()) killAll(node->second);
}

void ActionManager::removeByTag(Node* target, int tag) {
  auto node = byNode_.find(target);
  if (node == byNode_.end()) return;
  std::vector<std::size_t> tagged;
  for (std::size_t slot : node->second) {
    if (entries_[slot].action->tag() == tag) tagged.push_back(slot);
  }
  if (!tagged.empty()) killAll(std::move(tagged));
}

Action* ActionManager::byTag(Node* target, int tag) const {
  auto node = byNode_.find(target);
  if (node == byNode_.end()) return nullptr;
  for (std::size_t slot : node->second) {
    if (entries_[slot].action->tag() == tag) return entries_[slot].action;
  }
  return nullptr;
}

std::size_t ActionManager::count(Node* target) const {
  auto node = byNode_.find(target);
  return node == byNode_.end() ? 0 : node->second.size();
}

void ActionManager::pause(Node* target) {
  auto node = byNode_.find(target);
  if (node == byNode_.end()) return;
  for (std::size_t slot : node->second) entries_[slot].paused = true;
}

void ActionManager::resume(Node* target) {
  auto node = byNode_.find(target);
  if (node == byNode_.end()) return;
  for (std::size_t slot : node->second) entries_[slot].paused = false;
}

void ActionManager::tick(double dt) {
  ticking_ = true;
  // Index loop: entries added during the tick are appended and skipped
  // (fresh); no slot moves before the loop ends.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Action* action = entries_[i].action;
    if (!action || entries_[i].paused || entries_[i].fresh) continue;
    Strong<Node> keepTarget(entries_[i].target);
    Strong<Action> keepAction(action);
    action->step(dt);
    // The step may have removed the action (or everything of the target).
    if (entries_[i].action == action && action->done()) kill(i);
  }
  for (auto& e : entries_) e.fresh = false;
  ticking_ = false;
  releaseRemoved();
}

void ActionManager::clear() {
  std::vector<std::size_t> all;
  all.reserve(byAction_.size());
  for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
    if (entries_[slot].action) all.push_back(slot);
  }
  killAll(std::move(all));
}

}  // namespace engine

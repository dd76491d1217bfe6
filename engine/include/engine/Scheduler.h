// Timers and per-frame updates, keyed by (target, key).
//
// A timer with interval I, repeat R and delay D fires first when D seconds
// have passed (D > 0) or else after I seconds, then every I seconds, R more
// times (R = -1: until unscheduled). Leftover time is carried over, so a
// timer of 0.05 s under 1/60 s frames fires on frames 3, 6, 9, ... exactly.
// An interval of 0 fires once every frame with that frame's dt.
//
// Safe during dispatch: a callback may unschedule itself or any other timer,
// or schedule new ones; an unscheduled timer is never called again, and a new
// timer first runs in the next frame.
//
// Timers are indexed by target, so scheduling, pausing, resuming and
// unscheduling cost time in proportion to the target's own timers: tearing
// down a tree is linear in its size.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
  using Callback = std::function<void(float)>;

  // Target may be null for global timers. A repeat of -1 is forever.
  void schedule(Node* target, const std::string& key, Callback fn, float interval, int repeat, float delay);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAll(Node* target);
  bool isScheduled(Node* target, const std::string& key) const;
  // Per-frame update(dt) calls for a node, run before the timers.
  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(Node* target) const;

  // One frame: per-frame updates, then timers, in the order they were added.
  void tick(float dt);
  // Drops everything (tests, shutdown).
  void clear();
  std::size_t timerCount() const;

private:
  struct Timer {
    Node* target = nullptr;
    std::string key;
    Callback fn;
    double interval = 0;
    int repeatsLeft = -1;
    double delay = 0;
    double elapsed = 0;
    bool firstDone = false;
    bool dead = false;
    bool paused = false;
    bool fresh = true;  // added during this tick: waits for the next one
    bool isUpdate = false;
  };
  std::shared_ptr<Timer> findTimer(Node* target, const std::string& key, bool isUpdate) const;
  // Marks the timer dead; outside a tick its callback goes at once.
  void kill(Timer& t);
  void forget(Node* target);
  void sweep();
  void sweepIfSparse();

  std::vector<std::shared_ptr<Timer>> timers_;  // in the order of adding; dead ones until a sweep
  std::unordered_map<Node*, std::vector<std::shared_ptr<Timer>>> byTarget_;  // live timers
  std::unordered_set<Node*> pausedTargets_;
  std::size_t dead_ = 0;
  bool ticking_ = false;
};

}  // namespace engine

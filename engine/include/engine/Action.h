// The base of every action and the manager that steps them.
//
// Time model: an action is started on a target, then stepped once per frame
// with that frame's dt. step() returns the part of dt it did not need, so a
// sequence hands the leftover of a finished step to the next one and chained
// waits of 0.2 + 0.3 + 0.5 + 0.1 s finish on the frame that reaches 1.1 s.
// A duration reached within 1e-6 s counts as reached (1/60 steps do not add
// up exactly). Instant actions take no time: their first step does their work
// and hands back all of dt.
//
// The concrete actions live in Actions.h.
#pragma once
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
  static constexpr int kNoTag = -1;

  // Binds to the target and resets progress. The action does not retain the
  // target; the action manager keeps it alive while stepping.
  virtual void start(Node* target);
  // Advances by dt; returns the time left over once finished (0 while still
  // running).
  virtual double step(double dt) = 0;
  virtual bool done() const = 0;
  // Called once when the action is removed before or after finishing, at the
  // moment it is removed (possibly from inside its own step).
  virtual void stop() { target_ = nullptr; }
  // Seconds the action takes (0 for instant actions, -1 for endless ones).
  virtual double duration() const = 0;

  Node* target() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }

protected:
  Action() = default;
  Node* target_ = nullptr;

private:
  int tag_ = kNoTag;
};

// An action with a fixed duration whose effect is a function of the
// normalised time t in [0, 1] (update(t)).
class TimedAction : public Action {
public:
  void start(Node* target) override;
  double step(double dt) override;
  bool done() const override { return done_; }
  double duration() const override { return duration_; }
  double elapsed() const { return elapsed_; }
  // Applies the effect at normalised time t (0 = start, 1 = end).
  virtual void update(float t) = 0;

protected:
  explicit TimedAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
  double duration_;
  double elapsed_ = 0;
  bool done_ = false;
};

// Steps the actions of every node. One per director.
//
// Actions are indexed by node and by action, so adding, pausing, resuming
// and removing cost time in proportion to the node's own actions, never to
// all running ones: tearing down a tree is linear in its size.
class ActionManager {
public:
  // Retains the action and starts it on the target. Actions added while the
  // manager is stepping wait for the next frame. An action that is already
  // running is refused with a log line.
  void add(Action* action, Node* target, bool paused);
  void remove(Action* action);
  void removeAll(Node* target);
  void removeByTag(Node* target, int tag);
  Action* byTag(Node* target, int tag) const;
  std::size_t count(Node* target) const;
  void pause(Node* target);
  void resume(Node* target);

  // One frame for every running action, in the order they were added.
  void tick(double dt);
  void clear();
  std::size_t total() const { return byAction_.size(); }

private:
  // A removed entry keeps its slot (action null) until the next compaction,
  // so slot numbers stay valid during a tick.
  struct Entry {
    Action* action;
    Node* target;
    bool paused;
    bool fresh;
  };
  // Removes the entry and stops its action right away; the action is
  // released once nothing is being iterated (see releaseRemoved).
  void kill(std::size_t slot);
  void killAll(std::vector<std::size_t> slots);
  void releaseRemoved();
  void compact();

  std::vector<Entry> entries_;                                  // in the order of adding
  std::unordered_map<Node*, std::vector<std::size_t>> byNode_;  // live slots, in order
  std::unordered_map<const Action*, std::size_t> byAction_;     // live slot of each action
  std::vector<Action*> removed_;                                // stopped, not yet released
  std::size_t holes_ = 0;                                       // removed slots still in entries_
  int removing_ = 0;                                            // removal loops in progress
  bool ticking_ = false;
};

}  // namespace engine

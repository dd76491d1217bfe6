// Touch and key input: listeners, their order, and dispatch.
//
// One finger at a time: while a touch is down, further touches are ignored.
// Locations are window pixels, origin at the lower-left corner.
//
// Order in which listeners are asked on touch-down:
//   1. fixed-priority listeners with priority < 0, lowest value first;
//   2. scene-graph listeners (bound to a node), the visually topmost node
//      first (reverse drawing order of the running scene: the last node drawn
//      is asked first; a node's children with z >= 0 come before it, its
//      children with z < 0 after it);
//   3. fixed-priority listeners with priority > 0, lowest value first.
// Equal priorities, and several listeners on one node, keep the order in
// which they were added. Visibility plays no part: hit tests are the
// listener's business.
// A listener whose began hook returns true claims the touch and receives its
// moves and its end or cancel; if it swallows, nobody after it is asked. A
// listener without a began hook never claims.
// Skipped (on touch-down and afterwards): disabled listeners, and listeners of
// nodes outside the running scene or paused (Node::pause, or having left the
// scene). A claimant that is removed, disabled or whose node leaves the scene
// or is paused gets no further events of that touch.
//
// Safe during dispatch: a hook may remove any listener or node (a removed
// listener is never called again), add listeners (they take part from the
// next touch on, also when a removed listener is added back), or change the
// tree; nodes and listeners stay alive until the dispatch returns.
//
// Key listeners are asked in the order they were added, for presses and
// releases alike, under the same rules for disabled, paused and out-of-scene
// nodes; there is no claiming or swallowing for keys.
#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Node;

struct Touch {
  int id = 0;             // new for every touch-down, counting from 1
  Vec2 location;          // now
  Vec2 previousLocation;  // at the previous event of this touch
  Vec2 startLocation;     // at touch-down
};

class TouchListener : public Ref {
public:
  // Returns a not-yet-owned listener, or null.
  static TouchListener* create();
  TouchListener() = default;
  bool init() { return true; }

  // Returns true to claim the touch. Unset = never claims.
  std::function<bool(Touch&)> onBegan;
  std::function<void(Touch&)> onMoved;
  std::function<void(Touch&)> onEnded;
  // The system took the touch. Unset = a cancelled touch ends silently for
  // this listener (onEnded is not called in its place).
  std::function<void(Touch&)> onCancelled;
  // When it claims a touch, nobody after it is asked.
  bool swallow = false;
  // A disabled listener is skipped as if it were not there.
  bool enabled = true;

  // The node it is bound to while registered at scene-graph priority, else null.
  Node* node() const { return node_; }
  int priority() const { return priority_; }
  bool registered() const { return registered_; }

private:
  friend class Input;
  Node* node_ = nullptr;  // scene-graph listener when set
  int priority_ = 0;      // fixed priority otherwise
  bool registered_ = false;
  // Changes at every registration: a listener removed and added back inside a
  // dispatch is a new listener for that dispatch.
  uint64_t registration_ = 0;
};

// A swallowing listener (not yet owned; null on failure) whose four hooks
// call the owner's member functions `began`, `moved`, `ended`, `cancelled`,
// which take the touch either as Touch& or as Touch* (virtual ones dispatch
// as usual). The owner must outlive its registration.
template <class Owner, class Class, class Arg>
TouchListener* makeForwardingListener(Owner* owner, bool (Class::*began)(Arg), void (Class::*moved)(Arg),
                                      void (Class::*ended)(Arg), void (Class::*cancelled)(Arg)) {
  static_assert(std::is_same_v<Arg, Touch&> || std::is_same_v<Arg, Touch*>, "touch hooks take Touch& or Touch*");
  static_assert(std::is_base_of_v<Class, Owner>, "the hooks must be the owner's");
  TouchListener* l = TouchListener::create();
  if (!l) return nullptr;
  auto pass = [](Touch& t) -> Arg {
    if constexpr (std::is_pointer_v<Arg>) {
      return &t;
    } else {
      return t;
    }
  };
  l->swallow = true;
  l->onBegan = [owner, began, pass](Touch& t) { return (owner->*began)(pass(t)); };
  l->onMoved = [owner, moved, pass](Touch& t) { (owner->*moved)(pass(t)); };
  l->onEnded = [owner, ended, pass](Touch& t) { (owner->*ended)(pass(t)); };
  l->onCancelled = [owner, cancelled, pass](Touch& t) { (owner->*cancelled)(pass(t)); };
  return l;
}

// The same for an owner whose hooks are touchBegan / touchMoved /
// touchEnded / touchCancelled (Touch&).
template <class Owner>
TouchListener* makeForwardingListener(Owner* owner) {
  return makeForwardingListener(owner, &Owner::touchBegan, &Owner::touchMoved, &Owner::touchEnded,
                                &Owner::touchCancelled);
}

enum class Key { Unknown, Back, Menu, Enter, Space, Left, Right, Up, Down, Other };

class KeyListener : public Ref {
public:
  // Returns a not-yet-owned listener, or null.
  static KeyListener* create();
  KeyListener() = default;
  bool init() { return true; }

  std::function<void(Key)> onPressed;
  std::function<void(Key)> onReleased;
  bool enabled = true;

  // The node it is bound to while registered, else null.
  Node* node() const { return node_; }
  bool registered() const { return registered_; }

private:
  friend class Input;
  Node* node_ = nullptr;
  bool registered_ = false;
  uint64_t registration_ = 0;
};

class Input {
public:
  // Scene-graph priority: asked in visual order of `node`. Retains the
  // listener until it is removed or the node is cleaned up or destroyed.
  // A null listener or node, or a listener already registered, is refused
  // with a log line.
  void addTouchListener(TouchListener* listener, Node* node);
  // Fixed priority (not 0). Retains the listener until removed. Priority 0,
  // a null listener or one already registered is refused with a log line.
  void addTouchListener(TouchListener* listener, int priority);
  // Retains the listener until it is removed or the node is cleaned up or
  // destroyed. Null arguments or a registered listener: refused, logged.
  void addKeyListener(KeyListener* listener, Node* node);
  // Releases the listener; unknown or null listeners are ignored.
  void removeTouchListener(TouchListener* listener);
  void removeKeyListener(KeyListener* listener);
  // Removes (and releases) every touch and key listener bound to this node
  // and forgets that the node was paused.
  void removeListenersFor(Node* node);
  // Listeners of a paused node are skipped until it is resumed.
  void pauseFor(Node* node);
  void resumeFor(Node* node);

  // Events from the platform layer (or a test). A touch-down while a touch is
  // active, and moves / ups / cancels without one, are ignored.
  void touchDown(Vec2 windowPoint);
  void touchMove(Vec2 windowPoint);
  void touchUp(Vec2 windowPoint);
  // The system took the touch (a call, the notification shade): claimants get
  // onCancelled (those without one get nothing) and the touch ends.
  void touchCancel();
  void keyDown(Key key);
  void keyUp(Key key);

  bool touchActive() const { return active_; }
  // The active touch, or the last one after it ended.
  const Touch& currentTouch() const { return touch_; }
  // Registered touch listeners, of both kinds.
  std::size_t touchListenerCount() const;
  std::size_t keyListenerCount() const { return keyListeners_.size(); }
  // Drops every listener and any touch in progress (tests, shutdown); a touch
  // in progress gets no further events; touch ids count from 1 again.
  void clear();

private:
  // A claimant of the active touch (retained) and the registration it
  // claimed under.
  struct Claim {
    TouchListener* listener;
    uint64_t registration;
  };
  enum class Phase { Moved, Ended, Cancelled };
  bool nodeListening(const Node* node) const;
  bool touchListenerLive(const TouchListener* listener, uint64_t registration) const;
  std::vector<TouchListener*> touchDownOrder() const;
  void deliver(Phase phase);
  void deliverKey(Key key, bool pressed);
  void endTouch();

  std::vector<TouchListener*> touchListeners_;  // retained, in order of adding
  std::vector<KeyListener*> keyListeners_;      // retained, in order of adding
  std::unordered_set<const Node*> pausedNodes_;
  std::vector<Claim> claimants_;
  Touch touch_;
  bool active_ = false;
  int nextTouchId_ = 0;
  uint64_t nextRegistration_ = 0;
};

}  // namespace engine

// Touch and key input: listeners, their order, and dispatch.
//
// One finger at a time: while a touch is down, further touches are ignored.
// Locations are window pixels, origin at the lower-left corner.
//
// Order in which listeners are asked on touch-down:
//   1. fixed-priority listeners with priority < 0, lowest value first;
//   2. scene-graph listeners (bound to a node), the visually topmost node
//      first (reverse drawing order of the running scene);
//   3. fixed-priority listeners with priority > 0, lowest value first.
// A listener whose began hook returns true claims the touch and receives its
// moves and its end or cancel; if it swallows, nobody after it is asked.
// Listeners of nodes outside the running scene (or paused nodes) are skipped.
//
// Safe during dispatch: a hook may remove any listener or node (a removed
// listener is never called again), add listeners (they take part from the
// next touch on), or change the tree; nodes and listeners stay alive until
// the hook returns.
#pragma once
#include <functional>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Node;

struct Touch {
  int id = 0;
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

  std::function<bool(Touch&)> onBegan;
  std::function<void(Touch&)> onMoved;
  std::function<void(Touch&)> onEnded;
  std::function<void(Touch&)> onCancelled;
  bool swallow = false;
  bool enabled = true;

  Node* node() const { return node_; }
  int priority() const { return priority_; }
  bool registered() const { return registered_; }

private:
  friend class Input;
  Node* node_ = nullptr;  // scene-graph listener when set
  int priority_ = 0;      // fixed priority otherwise
  bool registered_ = false;
};

enum class Key { Unknown, Back, Menu, Enter, Space, Left, Right, Up, Down, Other };

class KeyListener : public Ref {
public:
  static KeyListener* create();
  KeyListener() = default;
  bool init() { return true; }

  std::function<void(Key)> onPressed;
  std::function<void(Key)> onReleased;
  bool enabled = true;

  Node* node() const { return node_; }

private:
  friend class Input;
  Node* node_ = nullptr;
  bool registered_ = false;
};

class Input {
public:
  // Scene-graph priority: asked in visual order of `node`. Retains the
  // listener until it is removed or the node is cleaned up or destroyed.
  void addTouchListener(TouchListener* listener, Node* node);
  // Fixed priority (not 0). Retains the listener until removed.
  void addTouchListener(TouchListener* listener, int priority);
  // Key listeners are asked in the order they were added; those of nodes
  // outside the running scene are skipped.
  void addKeyListener(KeyListener* listener, Node* node);
  void removeTouchListener(TouchListener* listener);
  void removeKeyListener(KeyListener* listener);
  // Every listener bound to this node.
  void removeListenersFor(Node* node);
  void pauseFor(Node* node);
  void resumeFor(Node* node);

  // Events from the platform layer (or a test).
  void touchDown(Vec2 windowPoint);
  void touchMove(Vec2 windowPoint);
  void touchUp(Vec2 windowPoint);
  // The system took the touch (a call, the notification shade).
  void touchCancel();
  void keyDown(Key key);
  void keyUp(Key key);

  bool touchActive() const { return active_; }
  const Touch& currentTouch() const { return touch_; }
  std::size_t touchListenerCount() const;
  // Drops every listener and any touch in progress (tests, shutdown).
  void clear();

private:
  struct Entry;
  void deliver(int phase);
  std::vector<TouchListener*> orderedTouchListeners() const;

  std::vector<TouchListener*> touchListeners_;
  std::vector<KeyListener*> keyListeners_;
  std::vector<Node*> pausedNodes_;
  std::vector<TouchListener*> claimants_;
  Touch touch_;
  bool active_ = false;
  int nextTouchId_ = 0;
};

}  // namespace engine

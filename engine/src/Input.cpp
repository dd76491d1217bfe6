#include "engine/Input.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {
namespace {

// What a dispatch holds on to while it calls hooks: the listener and its node
// stay alive whatever the hooks remove, and the registration tells whether the
// listener is still the one that was asked for.
template <class L>
struct Held {
  Strong<L> listener;
  Strong<Node> node;
  uint64_t registration;
};

template <class L>
Held<L> hold(L* listener, uint64_t registration) {
  return {Strong<L>(listener), Strong<Node>(listener->node()), registration};
}

// Appends, in drawing order, the nodes of the subtree that have listeners:
// the children with z < 0, the node itself, then the other children.
void collectInDrawingOrder(const Node* node, const std::unordered_map<const Node*, std::vector<TouchListener*>>& bound,
                           std::vector<const Node*>& out) {
  const auto& kids = node->children();
  // Both loops share i and rely on the children being sorted by z: the first stops at the first
  // child with z >= 0, the second takes the rest.
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) collectInDrawingOrder(kids[i], bound, out);
  if (bound.count(node)) out.push_back(node);
  for (; i < kids.size(); ++i) collectInDrawingOrder(kids[i], bound, out);
}

const char* nameOf(const Node* node) { return node ? node->name().c_str() : ""; }

}  // namespace

TouchListener* TouchListener::create() { return makeObject<TouchListener>(); }
KeyListener* KeyListener::create() { return makeObject<KeyListener>(); }

// ---- registration ----

void Input::addTouchListener(TouchListener* listener, Node* node) {
  if (!listener || !node) {
    logf("INPUT", "cannot add a touch listener: %s is null", listener ? "the node" : "the listener");
    return;
  }
  // Node, priority and number are stored in the listener itself, so a second registration would
  // overwrite the first.
  if (listener->registered_) {
    logf("INPUT", "cannot add a touch listener to \"%s\": it is already registered", nameOf(node));
    return;
  }
  // The list holds plain pointers; this is its reference, given back on removal.
  listener->retain();
  listener->registered_ = true;
  listener->node_ = node;
  listener->priority_ = 0;
  // A fresh number each time lets a dispatch tell a listener that was removed and added again from
  // the registration it held.
  listener->registration_ = ++nextRegistration_;
  touchListeners_.push_back(listener);
}

void Input::addTouchListener(TouchListener* listener, int priority) {
  if (!listener) {
    logf("INPUT", "cannot add a touch listener: the listener is null");
    return;
  }
  if (priority == 0) {
    logf("INPUT", "cannot add a touch listener at fixed priority 0: 0 is the scene graph's own");
    return;
  }
  if (listener->registered_) {
    logf("INPUT", "cannot add a touch listener at priority %d: it is already registered", priority);
    return;
  }
  listener->retain();
  listener->registered_ = true;
  listener->node_ = nullptr;
  listener->priority_ = priority;
  listener->registration_ = ++nextRegistration_;
  touchListeners_.push_back(listener);
}

void Input::addKeyListener(KeyListener* listener, Node* node) {
  if (!listener || !node) {
    logf("INPUT", "cannot add a key listener: %s is null", listener ? "the node" : "the listener");
    return;
  }
  if (listener->registered_) {
    logf("INPUT", "cannot add a key listener to \"%s\": it is already registered", nameOf(node));
    return;
  }
  listener->retain();
  listener->registered_ = true;
  listener->node_ = node;
  listener->registration_ = ++nextRegistration_;
  keyListeners_.push_back(listener);
}

// Removal always detaches first and releases last: a release can run a
// destructor (of the listener's captures, of a node) that calls back into
// this object, which must then find consistent lists.

void Input::removeTouchListener(TouchListener* listener) {
  if (!listener || !listener->registered_) return;
  auto it = std::find(touchListeners_.begin(), touchListeners_.end(), listener);
  if (it == touchListeners_.end()) return;
  touchListeners_.erase(it);
  listener->registered_ = false;
  listener->node_ = nullptr;
  std::size_t claims = claimants_.size();
  claimants_.erase(
      std::remove_if(claimants_.begin(), claimants_.end(), [&](const Claim& c) { return c.listener == listener; }),
      claimants_.end());
  claims -= claimants_.size();
  for (std::size_t i = 0; i < claims; ++i) listener->release();
  listener->release();
}

void Input::removeKeyListener(KeyListener* listener) {
  if (!listener || !listener->registered_) return;
  auto it = std::find(keyListeners_.begin(), keyListeners_.end(), listener);
  if (it == keyListeners_.end()) return;
  keyListeners_.erase(it);
  listener->registered_ = false;
  listener->node_ = nullptr;
  listener->release();
}

void Input::removeListenersFor(Node* node) {
  if (!node) return;
  // The set stores bare addresses; a later node at the same address would otherwise begin paused.
  pausedNodes_.erase(node);
  std::vector<Ref*> toRelease;
  touchListeners_.erase(std::remove_if(touchListeners_.begin(), touchListeners_.end(),
                                       [&](TouchListener* l) {
                                         if (l->node_ != node) return false;
                                         l->registered_ = false;
                                         l->node_ = nullptr;
                                         toRelease.push_back(l);
                                         return true;
                                       }),
                        touchListeners_.end());
  // Finds the claims by the registered_ flag that the pass above has just cleared. A listener that
  // was also a claimant enters toRelease twice, once for each reference.
  claimants_.erase(std::remove_if(claimants_.begin(), claimants_.end(),
                                  [&](const Claim& c) {
                                    if (c.listener->registered_) return false;
                                    toRelease.push_back(c.listener);
                                    return true;
                                  }),
                   claimants_.end());
  keyListeners_.erase(std::remove_if(keyListeners_.begin(), keyListeners_.end(),
                                     [&](KeyListener* l) {
                                       if (l->node_ != node) return false;
                                       l->registered_ = false;
                                       l->node_ = nullptr;
                                       toRelease.push_back(l);
                                       return true;
                                     }),
                      keyListeners_.end());
  for (Ref* r : toRelease) r->release();
}

// The node is not retained. The pause lasts until resumeFor, removeListenersFor or clear.
void Input::pauseFor(Node* node) {
  if (node) pausedNodes_.insert(node);
}

void Input::resumeFor(Node* node) { pausedNodes_.erase(node); }

std::size_t Input::touchListenerCount() const { return touchListeners_.size(); }

void Input::clear() {
  std::vector<TouchListener*> touches;
  std::vector<KeyListener*> keys;
  std::vector<Claim> claims;
  // All lists are emptied and all flags lowered before the first release, for the same reason as
  // in removal. nextRegistration_ runs on, so a number held by a dispatch in progress cannot match
  // a later registration.
  touches.swap(touchListeners_);
  keys.swap(keyListeners_);
  claims.swap(claimants_);
  pausedNodes_.clear();
  active_ = false;
  touch_ = Touch();
  nextTouchId_ = 0;
  for (TouchListener* l : touches) {
    l->registered_ = false;
    l->node_ = nullptr;
  }
  for (KeyListener* l : keys) {
    l->registered_ = false;
    l->node_ = nullptr;
  }
  for (const Claim& c : claims) c.listener->release();
  for (TouchListener* l : touches) l->release();
  for (KeyListener* l : keys) l->release();
}

// ---- who is listening ----

bool Input::nodeListening(const Node* node) const {
  // Only the node's own entry in pausedNodes_ is looked up, not those of its parents.
  if (!node || !node->running()) return false;
  if (pausedNodes_.count(node)) return false;
  const Node* root = node;
  while (root->parent()) root = root->parent();
  // A node in a detached tree, or in a scene that is not the running one, hears nothing.
  return root == Director::instance().runningScene();
}

bool Input::touchListenerLive(const TouchListener* listener, uint64_t registration) const {
  // Checked right before each hook, as an earlier hook may have disabled, removed or re-registered
  // this listener. Without a node, being registered and enabled is enough.
  if (!listener->registered_ || listener->registration_ != registration || !listener->enabled) return false;
  return !listener->node_ || nodeListening(listener->node_);
}

std::vector<TouchListener*> Input::touchDownOrder() const {
  std::vector<TouchListener*> before, after;
  std::unordered_map<const Node*, std::vector<TouchListener*>> bound;
  for (TouchListener* l : touchListeners_) {
    if (!l->enabled) continue;
    if (l->node_) {
      if (nodeListening(l->node_)) bound[l->node_].push_back(l);
    } else {
      (l->priority_ < 0 ? before : after).push_back(l);
    }
  }
  auto byPriority = [](const TouchListener* a, const TouchListener* b) { return a->priority_ < b->priority_; };
  // Stable, so equal priorities keep the order in which they were added. Priorities 3, -1 and -5
  // are asked as -5, -1, then the nodes, then 3.
  std::stable_sort(before.begin(), before.end(), byPriority);
  std::stable_sort(after.begin(), after.end(), byPriority);

  std::vector<TouchListener*> order = std::move(before);
  if (!bound.empty()) {
    if (const Node* scene = Director::instance().runningScene()) {
      std::vector<const Node*> drawn;
      collectInDrawingOrder(scene, bound, drawn);
      // Last drawn is on top and is asked first.
      for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        // The lookup cannot throw, since only nodes with an entry in bound were collected.
        // Listeners on the same node keep the order in which they were added.
        const auto& mine = bound.at(*it);
        order.insert(order.end(), mine.begin(), mine.end());
      }
    }
  }
  order.insert(order.end(), after.begin(), after.end());
  return order;
}

// ---- touch dispatch ----

void Input::touchDown(Vec2 windowPoint) {
  if (active_) return;  // one finger at a time
  active_ = true;
  touch_.id = ++nextTouchId_;
  touch_.location = touch_.previousLocation = touch_.startLocation = windowPoint;
  // A hook may end this touch and begin another, which makes active_ true again; only the id shows
  // the difference.
  const int id = touch_.id;

  std::vector<Held<TouchListener>> asked;
  // All are held before the first hook runs, so none can be destroyed while it waits its turn.
  for (TouchListener* l : touchDownOrder()) asked.push_back(hold(l, l->registration_));

  for (auto& h : asked) {
    // A hook may have ended this touch (cancel, clear) or removed listeners.
    if (!active_ || touch_.id != id) break;
    TouchListener* l = h.listener.get();
    if (!touchListenerLive(l, h.registration) || !l->onBegan) continue;
    auto began = l->onBegan;  // the hook may reassign its own std::function
    // The hook gets a copy, so changes it makes do not reach touch_ or the other listeners.
    Touch t = touch_;
    if (!began(t)) continue;
    // If the hook ended the touch itself, a claim added now would outlive it and pass to the next
    // touch.
    if (!active_ || touch_.id != id) break;
    // A hook can accept the touch and still remove its own listener; that makes no claim.
    if (touchListenerLive(l, h.registration)) {
      l->retain();
      claimants_.push_back({l, h.registration});
    }
    // Reached only by a listener that accepted: swallow keeps the touch from those further down,
    // while refusing lets it through.
    if (l->swallow) break;
  }
}

void Input::deliver(Phase phase) {
  const int id = touch_.id;
  std::vector<Held<TouchListener>> held;
  for (const Claim& c : claimants_) held.push_back(hold(c.listener, c.registration));
  for (auto& h : held) {
    if (!active_ || touch_.id != id) break;
    TouchListener* l = h.listener.get();
    if (!touchListenerLive(l, h.registration)) continue;
    std::function<void(Touch&)> hook = phase == Phase::Moved   ? l->onMoved
                                       : phase == Phase::Ended ? l->onEnded
                                                               : l->onCancelled;
    if (!hook) continue;
    Touch t = touch_;
    hook(t);
  }
}

void Input::endTouch() {
  // The touch is over and the claims are out of the member before the first release, since a
  // destructor may call back in here.
  active_ = false;
  std::vector<Claim> claims;
  claims.swap(claimants_);
  for (const Claim& c : claims) c.listener->release();
}

void Input::touchMove(Vec2 windowPoint) {
  if (!active_) return;
  touch_.previousLocation = touch_.location;
  touch_.location = windowPoint;
  deliver(Phase::Moved);
}

void Input::touchUp(Vec2 windowPoint) {
  if (!active_) return;
  touch_.previousLocation = touch_.location;
  touch_.location = windowPoint;
  const int id = touch_.id;
  deliver(Phase::Ended);
  // A hook may have ended the touch already and begun a new one; ending again would drop the
  // claims of the new one.
  if (active_ && touch_.id == id) endTouch();
}

// Leaves the location as it was, so onCancelled sees the last known point.
void Input::touchCancel() {
  if (!active_) return;
  const int id = touch_.id;
  deliver(Phase::Cancelled);
  if (active_ && touch_.id == id) endTouch();
}

// ---- keys ----

void Input::deliverKey(Key key, bool pressed) {
  std::vector<Held<KeyListener>> held;
  // Keys have no order by drawing and no swallowing: every listener still live when its turn comes
  // gets the key, in the order of registration.
  for (KeyListener* l : keyListeners_) held.push_back(hold(l, l->registration_));
  for (auto& h : held) {
    KeyListener* l = h.listener.get();
    if (!l->registered_ || l->registration_ != h.registration || !l->enabled || !nodeListening(l->node_)) continue;
    std::function<void(Key)> hook = pressed ? l->onPressed : l->onReleased;
    if (hook) hook(key);
  }
}

void Input::keyDown(Key key) { deliverKey(key, true); }
void Input::keyUp(Key key) { deliverKey(key, false); }

}  // namespace engine

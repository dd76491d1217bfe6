#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

Node::Node() = default;

Node::~Node() {
  // Children were retained by us; they leave without clean-up of this node's
  // services, but their own services go with them.
  for (Node* child : children_) {
    // A child that someone else also retains lives on, so it must not keep a pointer to this dying
    // parent.
    child->setParent(nullptr);
    child->release();
  }
  children_.clear();
  // The scheduler files timers under this pointer, so they have to go before the memory does.
  Director& d = Director::instance();
  d.actions().removeAll(this);
  d.scheduler().unscheduleAll(this);
  d.input().removeListenersFor(this);
}

Node* Node::create() { return makeObject<Node>(); }

// ---- tree ----

void Node::insertChild(Node* child, int z) {
  child->z_ = z;
  // upper_bound places the child after those with an equal z, so equals draw in the order they
  // were added: adding z 0 to a list of 0, 0, 1 puts it at index 2.
  auto pos = std::upper_bound(children_.begin(), children_.end(), child,
                              [](const Node* a, const Node* b) { return a->z_ < b->z_; });
  children_.insert(pos, child);
}

bool Node::refusesChild(const Node* child) const {
  if (child->parent_) {
    logf("NODE", "cannot add \"%s\" to \"%s\": it already has a parent", child->name_.c_str(), name_.c_str());
    return true;
  }
  if (child == this || child->isAncestorOf(this)) {
    logf("NODE", "cannot add \"%s\" to \"%s\": it would contain itself", child->name_.c_str(), name_.c_str());
    return true;
  }
  return false;
}

void Node::addChild(Node* child, int z) {
  if (!child || refusesChild(child)) return;
  // This reference belongs to the list; detachChild() or the destructor gives it back.
  child->retain();
  insertChild(child, z);
  child->setParent(this);
  // Comes last, so the child's handler already sees its parent. If this node is not running, the
  // child waits for this node's onEnter().
  if (running_) child->onEnter();
}

// A refused child keeps its tag and name: it may still be found by them in
// the parent it already has.
void Node::addChild(Node* child, int z, int tag) {
  if (!child || refusesChild(child)) return;
  child->setTag(tag);
  addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
  if (!child || refusesChild(child)) return;
  child->setName(name);
  addChild(child, z);
}

// The caller has already taken the child out of children_ but not given up its reference, which
// keeps the child alive through the handlers; release() comes last because it may destroy it.
// Without clean-up, the child's timers stay paused from onExit() and go on when it enters a tree
// again.
void Node::detachChild(Node* child, bool doCleanup) {
  if (child->running_) child->onExit();
  if (doCleanup) child->cleanup();
  child->setParent(nullptr);
  onChildRemoved(child);
  child->release();
}

void Node::removeChild(Node* child, bool doCleanup) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Erased before the exit handlers run, so a handler that removes the same child again finds
  // nothing and cannot release it twice.
  children_.erase(it);
  detachChild(child, doCleanup);
}

// If the parent held the last reference, this node is gone when the call returns.
void Node::removeFromParent(bool doCleanup) {
  if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) { removeChild(childByTag(tag), doCleanup); }

void Node::removeChildByName(const std::string& name, bool doCleanup) { removeChild(childByName(name), doCleanup); }

void Node::removeAllChildren(bool doCleanup) {
  // Detach the whole list first: exit handlers may look at (or change) the
  // children of this node.
  std::vector<Node*> old;
  old.swap(children_);
  // A child added by a handler goes into the emptied children_ and stays.
  for (Node* child : old) detachChild(child, doCleanup);
}

// With duplicate names the first in z order wins.
Node* Node::childByName(const std::string& name) const {
  for (Node* c : children_) {
    if (c->name_ == name) return c;
  }
  return nullptr;
}

Node* Node::childByTag(int tag) const {
  for (Node* c : children_) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

// Searches depth first: a child's whole subtree is tried before its next sibling, so a deep match
// can win over a shallower one further along.
Node* Node::findDescendant(const std::string& name) const {
  for (Node* c : children_) {
    if (c->name_ == name) return c;
    if (Node* found = c->findDescendant(name)) return found;
  }
  return nullptr;
}

// Starts at the parent, so a node is not its own ancestor; refusesChild() tests that case
// separately.
bool Node::isAncestorOf(const Node* other) const {
  for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_) {
    if (p == this) return true;
  }
  return false;
}

void Node::setLocalZOrder(int z) {
  // Setting the same z again keeps the node's place among its equals, while a real change puts it
  // behind them.
  if (z == z_) return;
  if (!parent_) {
    z_ = z;
    return;
  }
  auto& siblings = parent_->children_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) {
    // Its parent is removing it (exit handlers run then): it is no longer in
    // the list, so only the value changes.
    z_ = z;
    return;
  }
  // Only the place in the list moves: the parent's reference is kept and no enter or exit handler
  // runs.
  siblings.erase(it);
  parent_->insertChild(this, z);
}

// ---- geometry ----

void Node::setPosition(Vec2 p) {
  if (p == position_) return;
  position_ = p;
  markTransformDirty();
}

void Node::setAnchor(Vec2 a) {
  if (a == anchor_) return;
  anchor_ = a;
  markTransformDirty();
}

// The offset, in unscaled local units, of the point that position_ pins down: a 200 by 100 node
// with anchor (0.5, 0.5) gives (100, 50).
Vec2 Node::anchorInPoints() const {
  if (ignoreAnchor_) return {0, 0};
  return {anchor_.x * size_.width, anchor_.y * size_.height};
}

void Node::setIgnoreAnchor(bool ignore) {
  if (ignore == ignoreAnchor_) return;
  ignoreAnchor_ = ignore;
  markTransformDirty();
}

void Node::setContentSize(Size s) {
  if (s == size_) return;
  size_ = s;
  markTransformDirty();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  markTransformDirty();
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  markTransformDirty();
}

// Rebuilt only after a setter has marked it dirty. The returned reference is to the cache, so its
// contents change with the next rebuild.
const Affine& Node::localTransform() const {
  if (transformDirty_) {
    // Clockwise on screen in a y-up space is a negative mathematical angle.
    double rad = -static_cast<double>(rotation_) * M_PI / 180.0;
    float cs = static_cast<float>(std::cos(rad));
    float sn = static_cast<float>(std::sin(rad));
    // Gives an unrotated node exact values; the negated angle would otherwise leave a negative
    // zero in sn.
    if (rotation_ == 0) {
      cs = 1;
      sn = 0;
    }
    Vec2 ap = anchorInPoints();
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Chosen so that the anchor point lands on position_: with scale 2, no rotation, anchor point
    // (50, 25) and position (100, 100), the translation is (0, 50), and (50, 25) maps to (100,
    // 100).
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    local_ = t;
    transformDirty_ = false;
  }
  return local_;
}

Affine Node::worldTransform() const {
  Affine t = localTransform();
  // Each ancestor multiplies from the left, so the node's own transform applies first and the
  // root's last.
  for (const Node* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

Rect Node::boundsInParent() const {
  Rect content(0, 0, size_.width, size_.height);
  // A zero scale on either axis reports an empty rectangle at the point where the content's origin
  // lands, even if the other axis still has length.
  if (scaleX_ == 0 || scaleY_ == 0) {
    Vec2 at = localTransform().apply({0, 0});
    return {at.x, at.y, 0, 0};
  }
  return localTransform().applyToRect(content);
}

Vec2 Node::toWorld(Vec2 local) const { return worldTransform().apply(local); }

Vec2 Node::toLocal(Vec2 world) const {
  Affine t = worldTransform();
  // A zero scale on this node or an ancestor flattens the matrix, so no single local point exists;
  // callers must be ready for Vec2::none().
  if (!t.invertible()) return Vec2::none();
  Vec2 p = t.inverse().apply(world);
  return p.valid() ? p : Vec2::none();
}

Vec2 Node::parentToWorld(Vec2 p) const { return parent_ ? parent_->toWorld(p) : p; }

// For a node without a parent, parent space and world space are the same.
Vec2 Node::worldToParent(Vec2 world) const { return parent_ ? parent_->toLocal(world) : world; }

// ---- look ----

bool Node::visibleInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

// Worked out from the top down, exactly as visit() hands the tint on, so that
// what is reported is what is drawn (rounding included): each node's value is
// its own times its parent's displayed value when the parent cascades.
uint8_t Node::displayedOpacity() const {
  unsigned inherited = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity() : 255;
  // Integer division rounds down: 128 under a parent showing 128 gives 16384 / 255 = 64.
  return static_cast<uint8_t>(static_cast<unsigned>(opacity_) * inherited / 255);
}

Color3B Node::displayedColor() const {
  Color3B inherited = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor() : Color3B::white();
  return {static_cast<uint8_t>(color_.r * inherited.r / 255), static_cast<uint8_t>(color_.g * inherited.g / 255),
          static_cast<uint8_t>(color_.b * inherited.b / 255)};
}

// ---- lifecycle ----

void Node::onEnter() {
  // Set before the children are entered, so a child added by one of their handlers is entered by
  // addChild() itself; the copied list below does not contain it.
  running_ = true;
  resume();
  // Hold every child first: an enter handler may remove (and so destroy) a
  // sibling that is still ahead in the loop.
  std::vector<Strong<Node>> kids(children_.begin(), children_.end());
  for (auto& c : kids) {
    // Skips a child that an earlier handler moved away, and one that is already running, which
    // would otherwise enter twice.
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
}

void Node::onExit() {
  pause();
  // Cleared before the children exit, so a child added by an exit handler is not entered.
  running_ = false;
  std::vector<Strong<Node>> kids(children_.begin(), children_.end());
  for (auto& c : kids) {
    if (c->parent_ == this && c->running_) c->onExit();
  }
}

void Node::cleanup() {
  Director& d = Director::instance();
  d.actions().removeAll(this);
  d.scheduler().unscheduleAll(this);
  d.input().removeListenersFor(this);
  // Releasing listeners can run destructors that change the tree.
  std::vector<Strong<Node>> kids(children_.begin(), children_.end());
  // There is no parent check here, so a child detached during the loop is still cleaned up.
  for (auto& c : kids) c->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  Director::instance().actions().add(action, this, !running_);
  return action;
}

void Node::stopAllActions() { Director::instance().actions().removeAll(this); }
void Node::stopAction(Action* action) { Director::instance().actions().remove(action); }
void Node::stopActionsByTag(int tag) { Director::instance().actions().removeByTag(this, tag); }
Action* Node::actionByTag(int tag) const { return Director::instance().actions().byTag(const_cast<Node*>(this), tag); }
std::size_t Node::runningActionCount() const { return Director::instance().actions().count(const_cast<Node*>(this)); }

// Covers this node alone; its children are paused only when onExit() passes down to them.
void Node::pause() {
  Director& d = Director::instance();
  d.actions().pause(this);
  d.scheduler().pauseTarget(this);
  d.input().pauseFor(this);
}

void Node::resume() {
  Director& d = Director::instance();
  d.actions().resume(this);
  d.scheduler().resumeTarget(this);
  d.input().resumeFor(this);
}

// ---- timers ----

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval, int repeat, float delay) {
  Scheduler& s = Director::instance().scheduler();
  // A node that has never entered has no paused mark, and unscheduleAll() erases an existing one,
  // so it is set again here. Without it the timer would run before onEnter().
  if (!running_) s.pauseTarget(this);
  s.schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
  // Zero or negative delays become 1e-7, which takes the scheduler's delay path: the timer fires
  // on the first tick that runs it, and the callback receives the delay, not the frame time.
  schedule(key, std::move(fn), 0, 0, delay > 0 ? delay : 1e-7f);
}

void Node::unschedule(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }
void Node::unscheduleAll() { Director::instance().scheduler().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const {
  return Director::instance().scheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::scheduleUpdate() {
  Scheduler& s = Director::instance().scheduler();
  if (!running_) s.pauseTarget(this);
  s.scheduleUpdate(this);
}

void Node::unscheduleUpdate() { Director::instance().scheduler().unscheduleUpdate(this); }

// ---- drawing ----

namespace {
// While a scene is drawn into the frame's output: the node whose drawing
// covers the output and its ancestors. Until the walk reaches its draw,
// every other subtree and every draw is passed over.
struct Covered {
  const Node* cover = nullptr;
  // What is passed over is prepared for the frame that uncovers it.
  bool prepare = false;
  std::vector<const Node*> path;
  bool holds(const Node* node) const { return std::find(path.begin(), path.end(), node) != path.end(); }
};
Covered covered;
}  // namespace

void Node::drawLook(const Affine& parentWorld, const Tint& parentTint, Affine* world, Tint* mine, Tint* down) const {
  *world = parentWorld * localTransform();
  mine->opacity = static_cast<uint8_t>(static_cast<unsigned>(opacity_) * parentTint.opacity / 255);
  mine->color = {static_cast<uint8_t>(color_.r * parentTint.color.r / 255),
                 static_cast<uint8_t>(color_.g * parentTint.color.g / 255),
                 static_cast<uint8_t>(color_.b * parentTint.color.b / 255)};
  down->opacity = cascadeOpacity_ ? mine->opacity : 255;
  down->color = cascadeColor_ ? mine->color : Color3B::white();
}

void Node::visit(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint) {
  if (!visible_) return;
  // Drawn into a render texture meanwhile, everything counts.
  const bool passing = covered.cover && !renderer.currentTarget();
  if (passing && !covered.holds(this)) {
    if (covered.prepare) prepareHidden(renderer, parentWorld, parentTint);
    return;
  }
  Affine world;
  Tint mine, down;
  drawLook(parentWorld, parentTint, &world, &mine, &down);
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world, down);
  if (covered.cover == this) covered.cover = nullptr;
  if (!covered.cover || renderer.currentTarget()) {
    draw(renderer, world, mine);
  } else if (covered.prepare) {
    prepare(renderer, world, mine);
  }
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, down);
}

void Node::prepareHidden(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint) {
  if (!visible_) return;
  Affine world;
  Tint mine, down;
  drawLook(parentWorld, parentTint, &world, &mine, &down);
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->prepareHidden(renderer, world, down);
  prepare(renderer, world, mine);
  for (; i < children_.size(); ++i) children_[i]->prepareHidden(renderer, world, down);
}

const Node* Node::lastCover(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint,
                            const Node* last) const {
  if (!visible_) return last;
  Affine world;
  Tint mine, down;
  drawLook(parentWorld, parentTint, &world, &mine, &down);
  const bool inside = !clipsChildren();
  std::size_t i = 0;
  for (; inside && i < children_.size() && children_[i]->z_ < 0; ++i)
    last = children_[i]->lastCover(renderer, world, down, last);
  if (coversOutput(renderer, world, mine)) last = this;
  for (; inside && i < children_.size(); ++i) last = children_[i]->lastCover(renderer, world, down, last);
  return last;
}

// A plain node draws nothing itself and serves to group its children.
void Node::draw(Renderer&, const Affine&, const Tint&) {}

bool Node::coversOutput(Renderer&, const Affine&, const Tint&) const { return false; }

void Node::prepare(Renderer&, const Affine&, const Tint&) {}

// ---- scene and layer ----

Scene* Scene::create() { return makeObject<Scene>(); }

bool Scene::init() {
  // The window size is read once, here. With the anchor ignored, position (0, 0) puts the scene's
  // corner at its parent's origin.
  setContentSize(Director::instance().windowSize());
  setIgnoreAnchor(true);
  return true;
}

void Scene::visit(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint) {
  // Drawn from a node's drawing (into a render texture), a scene leaves the
  // outer walk's state as it was.
  Covered outer = std::move(covered);
  covered = Covered();
  // Only the software output's shortcuts can find a covering picture: the
  // walk for one is not made where none can be found.
  const bool canCover = renderer.softwareShortcuts() && renderer.skipCovered() && !renderer.currentTarget();
  const Node* cover = canCover ? lastCover(renderer, parentWorld, parentTint, nullptr) : nullptr;
  if (cover && cover != this) {
    for (const Node* n = cover; n; n = n->parent()) covered.path.push_back(n);
    covered.cover = cover;
    // Only in a frame drawn (not a look at whether one is needed).
    covered.prepare = renderer.prepareHidden() && renderer.inFrame();
  }
  Node::visit(renderer, parentWorld, parentTint);
  covered = std::move(outer);
}

Layer* Layer::create() { return makeObject<Layer>(); }

bool Layer::init() {
  setContentSize(Director::instance().windowSize());
  setIgnoreAnchor(true);
  return true;
}

}  // namespace engine

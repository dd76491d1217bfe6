// The scene graph's node: a transform, a look (visibility, opacity, colour),
// children ordered by local z, actions, timers and touch listeners.
//
// Ownership: a parent retains its children. Everything else (listeners,
// timers, game objects) points at nodes without owning them; removing a node
// with clean-up stops its actions and timers and drops its listeners.
//
// Geometry: y-up, in the parent's space. The local transform maps a point of
// the node's content rectangle (0,0)-(width,height) into the parent:
//   parent = position + Rotate(-rotation) * Scale(sx, sy) * (p - anchor * size)
// where rotation is in degrees and turns clockwise on screen. A node that
// ignores its anchor (layers) uses anchor (0,0) for all of this.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class Renderer;
class Scene;

// Colour and opacity handed down while drawing.
struct Tint {
  Color3B color;
  uint8_t opacity = 255;
};

class Node : public Ref {
public:
  static constexpr int kNoTag = -1;
  static constexpr int kRepeatForever = -1;

  // Returns a not-yet-owned empty node, or null.
  static Node* create();
  virtual bool init() { return true; }

  // ---- tree ----
  // Adds a child (retained). A child that already has a parent is refused with
  // a log line. Children with equal z keep the order they were added in.
  void addChild(Node* child, int z = 0);
  void addChild(Node* child, int z, int tag);
  void addChild(Node* child, int z, const std::string& name);
  // Removes a child; with clean-up its actions, timers and listeners (and
  // those of its subtree) are dropped. Unknown children are ignored.
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);

  Node* parent() const { return parent_; }
  // In drawing order: ascending z, then order of adding.
  const std::vector<Node*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  // First direct child with that name / tag, or null.
  Node* childByName(const std::string& name) const;
  Node* childByTag(int tag) const;
  // First node of that name in the subtree, depth first (this node excluded).
  Node* findDescendant(const std::string& name) const;
  bool isAncestorOf(const Node* other) const;

  void setLocalZOrder(int z);
  int localZOrder() const { return z_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& name() const { return name_; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }

  // True between onEnter and onExit: the node is in the running scene.
  bool running() const { return running_; }

  // ---- geometry ----
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 position() const { return position_; }
  // Normalised: (0,0) lower-left, (1,1) upper-right of the content.
  void setAnchor(Vec2 a);
  Vec2 anchor() const { return anchor_; }
  Vec2 anchorInPoints() const;
  void setIgnoreAnchor(bool ignore);
  bool ignoresAnchor() const { return ignoreAnchor_; }
  virtual void setContentSize(Size s);
  Size contentSize() const { return size_; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  // The uniform scale; with different x and y scales, the x scale.
  float scale() const { return scaleX_; }
  // Degrees, positive clockwise on screen.
  void setRotation(float degrees);
  float rotation() const { return rotation_; }

  // Content space -> parent space.
  const Affine& localTransform() const;
  // Content space -> world (window pixels).
  Affine worldTransform() const;
  // The content rectangle's box in the parent's space. Empty (and so
  // containing no point) when the node is scaled to 0 on either axis.
  Rect boundsInParent() const;
  // Content space -> world.
  Vec2 toWorld(Vec2 local) const;
  // World -> content space. Vec2::none() when the node or an ancestor is
  // scaled to 0: such a point lies in no rectangle.
  Vec2 toLocal(Vec2 world) const;
  // Parent space of this node -> world, and back (same rule for scale 0).
  Vec2 parentToWorld(Vec2 p) const;
  Vec2 worldToParent(Vec2 world) const;

  // ---- look ----
  void setVisible(bool v) { visible_ = v; }
  bool visible() const { return visible_; }
  // True when this node and all its ancestors are visible.
  bool visibleInTree() const;
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t opacity() const { return opacity_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B color() const { return color_; }
  // When on, this node's opacity / colour multiply into its children's.
  void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
  bool cascadeOpacity() const { return cascadeOpacity_; }
  void setCascadeColor(bool on) { cascadeColor_ = on; }
  bool cascadeColor() const { return cascadeColor_; }
  // Opacity and colour as drawn, after the ancestors' cascades.
  uint8_t displayedOpacity() const;
  Color3B displayedColor() const;

  // ---- lifecycle ----
  // Called when the node (or an ancestor) joins / leaves the running scene.
  // Overrides must call the base: it resumes / pauses actions, timers and
  // listeners and recurses into the children.
  virtual void onEnter();
  virtual void onExit();
  // Stops actions, timers and listeners of this node and its subtree.
  virtual void cleanup();

  // ---- actions ----
  // Starts the action on this node (retained by the action manager until it
  // finishes or is stopped). Returns the action.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionsByTag(int tag);
  Action* actionByTag(int tag) const;
  std::size_t runningActionCount() const;
  // Pauses / resumes this node's actions, timers and listeners (not children).
  void pause();
  void resume();

  // ---- timers ----
  // Calls fn every `interval` seconds (0 = every frame), `repeat` more times
  // after the first call (kRepeatForever = until stopped), the first call
  // `delay` seconds after scheduling when delay > 0, else after one interval.
  // Scheduling a key that is already scheduled only changes its interval.
  void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0, int repeat = kRepeatForever,
                float delay = 0);
  void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
  void unschedule(const std::string& key);
  void unscheduleAll();
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }

  // ---- drawing ----
  // Draws this subtree: skips it when invisible, else draws the children with
  // negative z, then itself, then the rest.
  virtual void visit(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint);
  // Draws this node alone with its world transform and displayed tint.
  virtual void draw(Renderer& renderer, const Affine& world, const Tint& tint);
  // True when draw() with these arguments would now replace every pixel of
  // the frame's output with opaque ones (Renderer::pictureCoversOutput), so
  // that nothing drawn before it can show. A class whose draw() does other
  // than its base class's answers for itself.
  virtual bool coversOutput(Renderer& renderer, const Affine& world, const Tint& tint) const;
  // Makes ready, drawing nothing, what draw() with these arguments will ask
  // of the renderer when it is drawn (Renderer::prepareImage): called in
  // place of draw() for a node hidden under a picture that covers the
  // output. Nothing by default.
  virtual void prepare(Renderer& renderer, const Affine& world, const Tint& tint);
  // True when what the children draw is clipped (nothing below can then
  // cover the output).
  virtual bool clipsChildren() const { return false; }

  Node();

protected:
  ~Node() override;
  void markTransformDirty() { transformDirty_ = true; }
  // Called after a child has left this node (it is still alive here). Owners
  // that remember a child override it to forget it.
  virtual void onChildRemoved(Node* child) { (void)child; }

private:
  friend class Scene;
  // The transform and tints visit() draws this node (mine) and its
  // children (down) with.
  void drawLook(const Affine& parentWorld, const Tint& parentTint, Affine* world, Tint* mine, Tint* down) const;
  // The subtree walked in drawing order as visit() walks it, drawing
  // nothing: the last node in it whose draw() covers the output, or `last`.
  const Node* lastCover(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint, const Node* last) const;
  // The subtree walked as visit() walks it, drawing nothing: each visible
  // node's prepare().
  void prepareHidden(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint);
  void insertChild(Node* child, int z);
  // Logs and returns true when `child` cannot be added here.
  bool refusesChild(const Node* child) const;
  // Lets go of a child already taken out of children_: exit, clean-up,
  // onChildRemoved, release.
  void detachChild(Node* child, bool cleanup);
  void setParent(Node* p) { parent_ = p; }

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  std::string name_;
  int tag_ = kNoTag;
  int z_ = 0;
  bool running_ = false;

  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchor_ = false;
  mutable Affine local_;
  mutable bool transformDirty_ = true;

  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
};

// The root of what is drawn; window-sized.
class Scene : public Node {
public:
  static Scene* create();
  bool init() override;
  // Draws the scene. Into the frame's output, what lies under the last
  // picture that covers the whole output opaquely (Node::coversOutput) is
  // left out, since none of it can show: a full-screen game over a screen
  // costs one screen.
  void visit(Renderer& renderer, const Affine& parentWorld, const Tint& parentTint) override;
};

// A window-sized node that ignores its anchor (its position is its
// lower-left corner).
class Layer : public Node {
public:
  static Layer* create();
  bool init() override;
};

}  // namespace engine

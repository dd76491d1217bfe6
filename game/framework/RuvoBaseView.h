// Base of every view, dialog, tray, list and icon of the game.
//
// create() builds the view and runs onRun() at once, before the view has a
// parent. Entering the scene registers a swallowing single-touch listener at
// scene-graph priority that feeds the four touch hooks; the listener goes
// away with the view. The helpers below cover what the screens repeat: hit
// tests of named nodes, a grey-to-white highlight, a dimmed backdrop, fades
// and two looping hint animations.
#pragma once
#include <optional>
#include <string>

#include "engine/Input.h"
#include "engine/Node.h"

namespace engine {
class Action;
class ColorLayer;
class TouchListener;
struct Touch;
}  // namespace engine

class RuvoBaseView : public engine::Node {
public:
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Builds the content; runs inside create().
  virtual void onRun() {}
  // The screen manager calls it on a screen's view when the player leaves
  // that screen, whatever the route: a screen that keeps something for later
  // screens (a snapshot of what the child made) takes it here.
  virtual void onLeave() {}
  // Return true to take the touch (it is then swallowed).
  virtual bool onTouchBegan(engine::Touch* touch);
  virtual void onTouchMoved(engine::Touch* touch);
  virtual void onTouchEnded(engine::Touch* touch);
  virtual void onTouchCancelled(engine::Touch* touch);

  engine::Node* getClickNode() const { return ClickNode; }
  void setClickNode(engine::Node* node) { ClickNode = node; }
  engine::Node* getUINode() const { return UINode; }
  void setUINode(engine::Node* node) { UINode = node; }
  engine::Node* getUIBgNode() const { return UIBgNode; }
  void setUIBgNode(engine::Node* node) { UIBgNode = node; }

  // How a view names its main scene file in its log lines: the subsystem
  // tag, the file, and what goes on without a missing part ("the map").
  struct PartSource {
    const char* tag;
    const char* file;
    const char* whole;
  };
  // Set by a view before its first lookup (in its onRun).
  void setPartSource(const PartSource& source) { partSource = source; }
  // The UI node's child of that name, or null (also when there is no UI
  // node); "a/b" is the child "b" of the child "a". A required part that is
  // missing gets one log line:
  //   TAG: "file": no node "name"; <whole> goes on without it
  // Views ask for their required parts once, when they are built, and
  // look them up quietly afterwards.
  engine::Node* part(const char* name, bool required = false) const;

  // True when the node is shown (itself, opacity above 0, every ancestor)
  // and the world point lies in its box in its parent's space (edges in).
  bool getIsClickNode(engine::Node* node, engine::Vec2 point);
  // The same checks, then whether a finger-sized square of `size` parent
  // points around the point touches the node's box.
  bool getIsClickNodeRect(engine::Node* node, engine::Vec2 point, float size);

  // A full screen's background: the scene file centred and covering the
  // window (ALIGN_CENTER, SCALE_BIG), recorded as UIBgNode and handed to
  // the background layer. Null (nothing changed) when it cannot be loaded.
  engine::Node* addScreenBg(const char* path);

  // Grey (166,166,166), then a 0.5 s tint back to white; the same for the
  // node's direct children.
  void changeGRAYNodeToWhite(engine::Node* node);
  // A black layer of opacity 204, 1000 window widths wide and one window
  // high, added to parent at z 0 and remembered.
  void LayerColor(engine::Node* parent);
  void RemoveLayerColor();
  // The grey backdrop "common/hui.png" stretched over the window, at z 0.
  void addGrayLayer();
  void decodeNodeVisibleTrue(engine::Node* node);
  void decodeNodeVisibleFalse(engine::Node* node);

  // Two-frame tapping hand from "common/tishi%d_gongju.png", 0.2 s a frame,
  // three loops, then the original picture back.
  engine::Action* createAnimation();
  void ClickHint(engine::Node* node);
  void MoveHint(engine::Node* node, engine::Vec2 from, engine::Vec2 to);

protected:
  // Touches reach this view at that fixed priority (lower is asked first),
  // ahead of every scene-graph view, from entering the scene until leaving
  // it: the dialogs that claim every touch. Call before the view enters.
  void setFixedTouchPriority(int priority);

  engine::ColorLayer* colorLayer = nullptr;
  engine::Node* ClickNode = nullptr;
  engine::Node* UINode = nullptr;
  engine::Node* UIBgNode = nullptr;

private:
  PartSource partSource{"VIEW", "", "the view"};
  // Only to avoid a second registration when a view leaves without clean-up
  // and comes back: one touch must reach the hooks once.
  engine::Strong<engine::TouchListener> listener_;
  std::optional<int> fixedPriority_;
};

// The create() of every view: construct without throwing, init() (which
// runs onRun()), hand to the release pool; null on failure.
#define RUVO_CREATE_FUNC(Type) \
  static Type* create() { return engine::makeObject<Type>(); }

// Base of every view from which the player drags something: a floating copy
// of the dragged thing rides under the finger on the effect layer, and two
// standard endings put it away (fly back home, or drop on the spot). It also
// keeps the tools' shadows ("yingzi", paired with their tool by equal tag)
// in step with their tools.
//
// One drag, as the derived views drive it: setDropNode(source),
// onDropBegin(...), any number of onDropMove(touch), onDropEnd(touch). A drag
// is in progress exactly while getDropingView() is non-null, including the
// 0.5 s of a fly-back.
//
// Ownership: the copy (tag 10000) and the optional streak are children of
// the effect layer; this view also holds a reference to them and to the
// source, so none of them is used after being freed when someone else
// empties the effect layer or removes the source. Rules that keep the
// effect layer from being left with a copy (it swallows every new touch
// while one is there):
//   - a new source set during a fly-back lands the earlier drag at once
//     (source and shadow shown, copy removed); a new onDropBegin replaces
//     any copy still there;
//   - a copy taken off the effect layer by someone else (a screen change
//     empties it) ends the drag as landed at the next move or end, without
//     the end call-back;
//   - leaving the scene or being destroyed lands a drag in progress.
#pragma once
#include "engine/MotionStreak.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "framework/RuvoBaseView.h"

class RuvoDropView : public RuvoBaseView {
public:
  // The floating copy's tag; the effect layer's touch rule depends on it.
  static constexpr int kDropingTag = 10000;
  // The copy's tag while it flies home after the finger let go.
  static constexpr int kFlyingTag = 10001;
  // Copy scale = small screen scale x this.
  static constexpr float kDropingScale = 1.28f;

  void onExit() override;

  // Called by onDropEnd while a copy exists. Derived views choose the ending
  // here (onDropEndViewFlyEffect or onRemoveDropView). Base: nothing.
  virtual void onDropEndCallBack(engine::Touch* touch);
  // The source of the current drag (not owned by the caller).
  engine::Node* getDropNode() const { return DropNode.get(); }
  // Sets the source. During a fly-back of another source, that drag lands
  // first (see above).
  void setDropNode(engine::Node* node);
  // The floating copy, or null.
  engine::Sprite* getDropingView() const { return DropingView.get(); }
  void setDropingView(engine::Sprite* sprite);

  // Creates the copy under the finger:
  //  1. without a streak, the source's visibility becomes keepSourceVisible;
  //  2. when the source is hidden and the UI node has a child "tool", the
  //     source's same-tag "yingzi" siblings are hidden;
  //  3. the copy is a sprite of imageName, or of the source's own picture
  //     when imageName is empty (no copy when the source is not a sprite,
  //     nor without a touch);
  //  4. on the effect layer, tag 10000, scale small x 1.28, at the touch;
  //  5. an earlier streak is removed;
  //  6. withStreak: a white trail (1.0 s fade, segment 1, width 10 x small,
  //     "common/streak.png") under the copy at z -1.
  void onDropBegin(engine::Touch* touch, const char* imageName, bool keepSourceVisible, bool withStreak);
  // Moves the copy (and streak) to the finger. Nothing without a copy or touch.
  void onDropMove(engine::Touch* touch);
  // onDropEndCallBack(touch), then the streak goes. Nothing without a copy.
  void onDropEnd(engine::Touch* touch);
  // Shows the source at once unless keepSourceHidden; then moves the copy to
  // the source's place in 0.5 s and ends with onRemoveDropView(true). The
  // flying copy is tagged kFlyingTag: touches are no longer held back.
  void onDropEndViewFlyEffect(bool keepSourceHidden);
  // Ends the drag on the spot: with restore, the source's same-tag shadows on
  // every page under "tool" are shown; onDropRemoved(source); the copy goes;
  // the source's visibility becomes restore; the source is forgotten.
  void onRemoveDropView(bool restore);
  // Shadow bookkeeping on the tool's page. delayed false: every "yingzi" is
  // shown but the tool's own. Always: the tool's own shadow is hidden.
  // delayed true: 0.5 s later every child is shown again but those that
  // keep their own visibility, each followed by onShadowsBack(). Null tool:
  // nothing.
  void onYingzi(engine::Node* tool, bool delayed);

  // The rules of a screen's own tray nodes, which its tray fills in.
  // A child of a tool's page that the delayed shadow pass leaves as it is
  // (a box's open or closed frame). Base: none.
  virtual bool keepsOwnVisibility(const engine::Node* child) const;
  // After the delayed shadow pass showed a child again (a shadow that
  // follows its box). Base: nothing.
  virtual void onShadowsBack();
  // A drag of `source` ends on the spot, before its copy goes (a packet
  // that closes again). Base: nothing.
  virtual void onDropRemoved(engine::Node* source);

  // The streak of the current drag, or null.
  engine::MotionStreak* getStreak() const { return streak.get(); }

protected:
  ~RuvoDropView() override;

  engine::Strong<engine::MotionStreak> streak;
  engine::Strong<engine::Node> DropNode;
  engine::Strong<engine::Sprite> DropingView;

private:
  // True when the copy was taken off its layer by someone else; the drag is
  // then landed quietly.
  bool dropingViewLost();
  void removeStreak();
};

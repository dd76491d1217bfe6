// The tool tray of an activity screen, laid out in the tray's scene file:
// it finds the tool under the finger, tells a tap from a drag, hands both to
// the screen through virtual hooks, remembers every tool's home so hint
// animations can be undone, and rate-limits the sound of a rubbing tool.
//
// Names under the UI node: "tool" (the pages "tool1", "tool2", ... and on
// them the tools; "noclick", "yingzi" and "panzi" on a page are never
// tools), "next" (taps only), "bg" (claims touches for swiping, never tapped
// or dragged). A screen's tray may add switches (hit only while fully
// opaque) and a node of fixed tools that do not page, through the hooks
// below.
//
// Touch rules (s = small screen scale):
//   - a vertical pull of 60 x s points (truncated, absolute) offers a drag
//     to onToolDropBegan; once accepted the click node is null, moves go to
//     onToolDropMoved and the end to onToolDropEnded;
//   - an end within 50 points on both axes (unscaled) of the start, without
//     a drag and not on "bg", is a tap (onToolClick);
//   - a cancelled touch (the system took it) ends a drag exactly as a
//     release does and is never a tap.
#pragma once
#include <string>
#include <vector>

#include "kit/RuvoDropView.h"

// The home of one tool, recorded when the tray enters the scene.
struct TOOLPOSITION {
  std::string name;
  int tag = -1;
  engine::Vec2 position;  // in its page
};

class ToolView : public RuvoDropView {
public:
  // Tool sounds at most once per this many ticks of 0.05 s.
  static constexpr int kEffectTicks = 10;

  // Schedules the effect tick every 0.05 s, installs the touch listener and
  // records the tool homes (every child of every page, in child order, and
  // apart from them every fixed tool).
  void onEnter() override;
  void onExit() override;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // Base: one more tick since the last tool sound.
  virtual void updateEffect(float dt);
  // A drag of the click node may start; true accepts it. Base: false.
  virtual bool onToolDropBegan(engine::Touch* touch);
  virtual void onToolDropMoved(engine::Touch* touch);
  virtual void onToolDropEnded(engine::Touch* touch);
  // A tap on the click node. Base: nothing.
  virtual void onToolClick(engine::Touch* touch);
  // Closes or opens the model's eyes (makeup screens). Base: nothing.
  virtual void onCloseEye(bool close);

  // What a screen's tray has beside its pages. Switches are asked for a
  // touch after the page tools, and take it only while fully opaque. Base:
  // none.
  virtual std::vector<engine::Node*> getSwitches() const;
  // The node whose children are tools that do not page: asked after the
  // switches, their homes kept apart from the page tools'. Base: none.
  virtual engine::Node* getFixedTools() const;

  // Plays the sound through the sound manager when more than 9 ticks passed
  // since the last one (the first call always sounds).
  void onPlayEffect(const std::string& name);
  // Stops every action on the tools of every page and the fixed ones, puts each
  // back at its recorded home (matched by name and tag) and shows the page
  // shadows whose tag matches a recorded page child.
  void onStopJumpTool();

  const std::vector<TOOLPOSITION>& getToolPositions() const { return toolPositions; }

protected:
  // Tool pages in child order (empty without "tool").
  std::vector<engine::Node*> getPages() const;

  int effectTick = 1000;
  engine::Vec2 touchStart;
  std::vector<TOOLPOSITION> toolPositions;
  // Homes of the fixed tools, kept apart so that a fixed tool never moves a
  // page tool of the same name and tag or the other way round.
  std::vector<TOOLPOSITION> fixedPositions;
};

// What the item lists and tool trays ask about locked things.
//
// The lists and trays call these at the moments the lock flow needs them
// (an icon gets its picture, a locked icon or tool is touched, a cell shows
// an icon that wears a badge). The game's lock registry (economy/) implements
// this interface and is installed at start-up; until then the default
// answers that nothing is locked and does nothing, so lists and trays work
// on their own.
#pragma once

namespace engine {
class Node;
}
class RuvoListIconView;

class LockRegistry {
public:
  virtual ~LockRegistry() = default;

  // The installed registry, or the default that locks nothing. Never null.
  static LockRegistry* getInstance();
  // Installs a registry (not owned; it must stay alive until replaced).
  // Null puts the default back.
  static void setInstance(LockRegistry* registry);

  // The icon has its picture: mark it locked and give it a badge when its
  // (IconName, IconNum) pair is locked.
  virtual void addIconLock(RuvoListIconView* icon) { (void)icon; }
  // A locked icon was tapped: start the opening flow instead of applying it.
  virtual void onClickIconLock(RuvoListIconView* icon) { (void)icon; }
  // A cell is about to show an icon wearing this badge ("lock_ad_buy"):
  // refresh its picture (video or coin).
  virtual void changeLockPng(engine::Node* badge) { (void)badge; }
  // Whether the tool (by its name and tag) is locked.
  virtual bool getNodeIsLock(engine::Node* node) {
    (void)node;
    return false;
  }
  // Gives a locked tool its badge.
  virtual void addNodeLock(engine::Node* node) { (void)node; }
  // A locked tool was touched: start the opening flow.
  virtual void onClickNodeLock(engine::Node* node) { (void)node; }
};

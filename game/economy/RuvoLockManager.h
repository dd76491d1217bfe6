// The lock registry: which items are locked, their badges, and how a locked
// item is opened (a reward video when one is ready, otherwise 10 coins).
//
// A locked thing is a pair: for a list icon its IconName and IconNum, for a
// tool node in a tray its name and tag. The table starts full at every launch,
// less the items bought with coins at earlier ones (kept in the record), and
// only shrinks. Items a reward video opened are open for the launch only.
#pragma once
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "kit/LockRegistry.h"

namespace engine {
class Node;
}
class LockView;

// One locked pair.
struct LOCK_TYPE {
  std::string itemName;  // list name or tool-node name
  int itemNumber = 0;    // icon number in that list, or the tool node's tag
};

class RuvoLockManager : public LockRegistry {
public:
  // What every locked item costs in coins.
  static constexpr int kPrice = 10;

  // Created, with its table filled, on first use.
  static RuvoLockManager* getInstance();

  // Fills the table (142 pairs, each at most once, in a fixed order).
  void onInitLock();
  // Takes out of the table the items the record says were bought with
  // coins (at every launch, once the record has been read).
  void onOpenBought();

  // Whether (node's name, node's tag) is locked; false for null.
  bool getNodeIsLock(engine::Node* node) override;
  // A badge at (width x 0.5, height x 0.2) of a locked tool.
  void addNodeLock(engine::Node* node) override;
  // A locked icon is marked locked and gets a badge at (width x 0.5,
  // height x 0.4).
  void addIconLock(RuvoListIconView* icon) override;
  // Unlocks the icon's pair if it is locked; in any case the icon is no
  // longer marked locked and loses its badge.
  void removeIconLock(RuvoListIconView* icon);
  // Unlocks the tool's pair; only if it was locked, the badge goes.
  void removeNodeLock(engine::Node* node);
  // The opening flow for a touched locked icon or tool: with a reward video
  // ready, the spinner and the video request (and, when the host cannot be
  // asked, straight on to coins); otherwise the purchase dialog at 10 coins.
  void onClickIconLock(RuvoListIconView* icon) override;
  void onClickNodeLock(engine::Node* node) override;
  // The list shows an icon wearing this badge: fresh picture.
  void changeLockPng(engine::Node* badge) override;
  // 0.2 s later, a fresh picture on every badge in the running scene
  // (nothing without badges).
  void changeLockIcon();
  // The host has closed the reward video: the spinner goes and the item
  // that waited for the video (taken and forgotten at once, so a second
  // call-back opens nothing) opens 0.2 s later. If the item has left the
  // scene meanwhile (its screen went away), it is unlocked all the same,
  // without stars or sound.
  void onRewardVideoClose();
  // The player gave up waiting for the video (the spinner's close button):
  // the spinner goes and the waiting item is forgotten, still locked; a
  // late "closed" call-back then opens nothing.
  void onRewardVideoGiveUp();

  bool getIsLock(const std::string& name, int number) const;
  // Whether a list icon's or a tool's pair is still locked; false for null.
  bool getItemIsLock(engine::Node* item) const;
  // The pairs still locked, in table order.
  const std::vector<LOCK_TYPE>& getLocks() const { return locks; }
  // The badges in the running scene, in the order they entered it (not
  // owned). Kept by the badges themselves.
  const std::vector<LockView*>& getLockViews() const { return lockViews; }
  void addLockView(LockView* badge);
  // Its first occurrence.
  void removeLockView(LockView* badge);

  // A full table, no badges, no item waiting for a video (tests and the
  // headless runner only).
  void resetForTests();

private:
  RuvoLockManager() { onInitLock(); }

  void addLock(const std::string& name, int number);
  // True when the pair was locked.
  bool removeLock(const LOCK_TYPE& pair);
  static LOCK_TYPE pairOf(engine::Node* item);
  void addBadge(engine::Node* item, float xFactor, float yFactor);
  void onClickLock(engine::Node* item);
  void onOfferCoins(engine::Node* item);
  // removeIconLock for a list icon, removeNodeLock for any other node.
  void unlockItem(engine::Node* item);
  // The item is open: badge off, stars, ding, saved.
  void onOpenItem(engine::Node* item);
  void forgetVideoItem();

  std::vector<LOCK_TYPE> locks;
  std::vector<LockView*> lockViews;
  // The item the running video opens, held so a screen change cannot free
  // it under the host's late call-back; RuvoData's OpenLock points at it.
  engine::Strong<engine::Node> videoItem;
};

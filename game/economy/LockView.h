// The lock badge on a locked item: an empty sprite named "lock_ad_buy" with
// one child "lock" that shows "lock_ad.png" while a reward video can be
// offered and "lock_coin.png" otherwise. While it is in the running scene it
// is on the lock registry's list of badges. Owned by the node it sits on.
#pragma once
#include "engine/Sprite.h"

class LockView : public engine::Sprite {
public:
  static LockView* create() { return engine::makeObject<LockView>(); }

  // Adds "lock" (at 0, 0) with the picture for the current video state and
  // names the badge "lock_ad_buy".
  void addLockPng();
  // Replaces "lock" by one with the picture for the current video state.
  void changeLockPng();

  // Registers with the lock registry, then enters.
  void onEnter() override;
  // Unregisters, then leaves.
  void onExit() override;
};

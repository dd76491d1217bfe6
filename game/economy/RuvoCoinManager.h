// Spending coins: checks the balance, asks for confirmation, takes the price
// off, saves and runs the one pending purchase.
#pragma once
#include <functional>

#include "engine/Ref.h"

namespace engine {
class Node;
}

class RuvoCoinManager {
public:
  static RuvoCoinManager* getInstance();

  // Not enough coins: the not-enough-coins dialog and the pending purchase
  // is forgotten. Otherwise the confirmation, whose "yes" takes `price` off
  // the balance it finds then, saves, runs the pending purchase and forgets
  // it. A purchase whose item has left the scene (a screen change took it)
  // is forgotten without a dialog and without a charge; so is one whose item
  // was opened another way before the "yes".
  void onBuy(int price);

  // The pending purchase, replacing any earlier one: what to run once paid,
  // and the locked thing it opens (held; null when it opens nothing on
  // screen).
  void setPurchase(std::function<void()> action, engine::Node* item);
  bool hasPurchase() const { return static_cast<bool>(pendingAction) || static_cast<bool>(pendingItem); }
  void clearPurchase();

private:
  RuvoCoinManager() = default;
  // When the pending purchase's item is no longer in the running scene, or
  // is open already: forgets the purchase (one log line) and returns true.
  bool dropIfItemGone();

  std::function<void()> pendingAction;
  engine::Strong<engine::Node> pendingItem;
};

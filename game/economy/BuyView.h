// The purchase dialog: the balance against the price, with a bar, and the
// buttons "buy", "minigame" and "close" ("ministore/buy.csb").
#pragma once
#include <functional>

#include "economy/RuvoDialogView.h"

class BuyView : public RuvoDialogView {
public:
  RUVO_CREATE_FUNC(BuyView)

  void onRun() override;
  // Sets the price; "num" shows the balance, "max" the price, "progress"
  // balance / price x 100 percent (full at 100 and above).
  void addCoinNum(int price);

  int getCoinNum() const { return CoinNum; }
  void setCoinNum(int price) { CoinNum = price; }
  // What to do once the coins have been spent. Set before the dialog is shown.
  void setSuccessAction(std::function<void()> action) { successAction = std::move(action); }
  // The locked thing being bought (held while the dialog lives): if it has
  // left the scene by the time the player pays, nothing is charged.
  void setItem(engine::Node* node) { item.reset(node); }

protected:
  std::vector<engine::Node*> getButtons() override;
  // "buy": the success action becomes the pending purchase and the coin
  // manager asks for confirmation; "minigame": the mini-game chooser;
  // either way, and on "close", the dialog closes.
  void onButton(const std::string& name) override;

private:
  std::function<void()> successAction;
  int CoinNum = 0;
  engine::Strong<engine::Node> item;
};

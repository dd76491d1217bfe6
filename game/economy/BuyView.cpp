#include "economy/BuyView.h"

#include <string>

#include "economy/RuvoCoinManager.h"
#include "economy/RuvoEconomy.h"
#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "state/RuvoData.h"

using namespace engine;

void BuyView::onRun() { addDialogFile("ministore/buy.csb"); }

void BuyView::addCoinNum(int price) {
  setCoinNum(price);
  const int balance = RuvoData::getInstance()->getCoinNum();
  if (auto* num = dynamic_cast<Label*>(part("buy/num"))) num->setText(std::to_string(balance));
  if (auto* max = dynamic_cast<Label*>(part("buy/max"))) max->setText(std::to_string(price));
  if (auto* bar = dynamic_cast<ProgressBar*>(part("buy/progress"))) {
    // Every price is positive; a price of nothing is paid in full.
    float percent = price > 0 ? static_cast<float>(balance) / static_cast<float>(price) * 100.0f : 100.0f;
    // A balance of 50 against a price of 200 gives 25; 300 against 200 gives 150, cut to 100.
    bar->setPercent(percent > 100.0f ? 100.0f : percent);
  }
}

std::vector<Node*> BuyView::getButtons() { return {part("buy/buy"), part("buy/minigame"), part("buy/close")}; }

void BuyView::onButton(const std::string& name) {
  if (name == "buy") {
    RuvoCoinManager* coins = RuvoCoinManager::getInstance();
    // Must come before onBuy, which checks the pending item at once and may drop the purchase.
    coins->setPurchase(successAction, item.get());
    coins->onBuy(getCoinNum());
  } else if (name == "minigame") {
    RuvoEconomy::onOpenGameChooser();
  }
  onClose();
}

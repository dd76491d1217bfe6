#include "economy/BuyFailView.h"

#include "economy/RuvoEconomy.h"

using namespace engine;

void BuyFailView::onRun() { addDialogFile("ministore/buyfail.csb"); }

std::vector<Node*> BuyFailView::getButtons() { return {part("close"), part("minigame")}; }

void BuyFailView::onButton(const std::string& name) {
  if (name == "minigame") RuvoEconomy::onOpenGameChooser();
  onClose();
}

#include "economy/BuyConfirmView.h"

using namespace engine;

void BuyConfirmView::onRun() {
  addDialogFile("ministore/buyconfim.csb");
}

std::vector<Node*> BuyConfirmView::getButtons() { return {part("yes"), part("no")}; }

void BuyConfirmView::onButton(const std::string& name) {
  if (name == "yes" && confirmAction) {
    // A copy: the action may open another dialog or close this one.
    std::function<void()> action = confirmAction;
    action();
  }
  onClose();
}

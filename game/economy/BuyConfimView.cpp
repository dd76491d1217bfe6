#include "economy/BuyConfimView.h"

using namespace engine;

void BuyConfimView::onRun() { addDialogFile("ministore/buyconfim.csb"); }

std::vector<Node*> BuyConfimView::getButtons() { return {part("yes"), part("no")}; }

void BuyConfimView::onButton(const std::string& name) {
  if (name == "yes" && confirmAction) {
    // A copy: the action may open another dialog or close this one.
    std::function<void()> action = confirmAction;
    action();
  }
  onClose();
}

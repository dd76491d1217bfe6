#include "screens/common/AfreshView.h"

#include "framework/RuvoScreenManager.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

void AfreshView::onRun() {
  setPartSource({"AFRESH", "gate/afresh.csb", "the afresh dialog"});
  if (!addDialogFile("gate/afresh.csb")) return;
  for (const char* name : {"looks", "all", "close"}) part(name, true);
}

std::vector<Node*> AfreshView::getButtons() {
  std::vector<Node*> buttons;
  for (const char* name : {"looks", "all", "close"}) {
    if (Node* b = part(name)) buttons.push_back(b);
  }
  return buttons;
}

void AfreshView::onButton(const std::string& name) {
  if (name == "close") {
    onClose();
    return;
  }
  const bool everything = name == "all";
  // The screen is left first: leaving a screen keeps what it shows, which
  // is exactly what is being forgotten. The change empties the layer this
  // dialog is on, so nothing of it is used after.
  RuvoScreenManager* screens = RuvoScreenManager::getInstance();
  onClose();
  screens->changeScene(screens->getCurrentScene());
  RuvoLocalManager::getInstance()->onStartAfresh(everything);
}

// Not enough coins: "close", and "minigame" to go and earn some
// ("ministore/buyfail.csb").
#pragma once
#include "economy/RuvoDialogView.h"

class BuyFailView : public RuvoDialogView {
public:
  RUVO_CREATE_FUNC(BuyFailView)

  void onRun() override;

protected:
  std::vector<engine::Node*> getButtons() override;
  void onButton(const std::string& name) override;
};

// The confirmation of a coin purchase: "yes" and "no"
// ("ministore/buyconfim.csb").
#pragma once
#include <functional>

#include "economy/RuvoDialogView.h"

class BuyConfimView : public RuvoDialogView {
public:
  RUVO_CREATE_FUNC(BuyConfimView)

  void onRun() override;
  // Run by "yes" (nothing by "no"); empty at creation.
  void setConfirmAction(std::function<void()> action) { confirmAction = std::move(action); }

protected:
  std::vector<engine::Node*> getButtons() override;
  void onButton(const std::string& name) override;

private:
  std::function<void()> confirmAction;
};

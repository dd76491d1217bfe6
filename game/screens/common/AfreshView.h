// Start afresh, for a grown-up who has passed the gate (the bar's afresh
// button): "looks" forgets what the child made (colours, clothes, the
// painted face, the necklace), "all" also the coins and the map's progress,
// "close" changes nothing. Either choice builds the screen again from the
// fresh state.
//
// File: "gate/afresh.csb" (buttons "looks", "all", "close").
#pragma once
#include "economy/RuvoDialogView.h"

class AfreshView : public RuvoDialogView {
public:
  RUVO_CREATE_FUNC(AfreshView)

  void onRun() override;

protected:
  std::vector<engine::Node*> getButtons() override;
  void onButton(const std::string& name) override;
};

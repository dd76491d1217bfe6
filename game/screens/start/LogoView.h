// The maker's logo for half a second, then the title screen.
#pragma once
#include "framework/RuvoBaseView.h"

class LogoView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(LogoView)
  void onRun() override;
};

// The loading picture shown over everything during a screen change; it
// preloads the common effects and declines every touch.
#pragma once
#include "framework/RuvoBaseView.h"

class LoadingView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(LoadingView)
  void onRun() override;
  void onPreloadMusic();
};

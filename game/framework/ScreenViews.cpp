#include "framework/ScreenViews.h"

#include "screens/start/LogoView.h"

engine::Node* ScreenViews::create(CURRENTSCENE scene) {
  switch (scene) {
    case SCENE_LOGO: return LogoView::create();
    default: return nullptr;  // screens still to come build nothing yet
  }
}

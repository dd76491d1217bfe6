/*
 * Turns a screen id into a newly created view through a fixed switch.
 */
#include "framework/ScreenViews.h"

#include "screens/map/MapView.h"
#include "screens/skincare/MaskView.h"
#include "screens/start/HomeView.h"
#include "screens/start/LogoView.h"

engine::Node* ScreenViews::create(CURRENTSCENE scene) {
  switch (scene) {
    case SCENE_LOGO: return LogoView::create();
    case SCENE_HOME: return HomeView::create();
    case SCENE_MAP: return MapView::create();
    case SCENE_MASK: return MaskView::create();
    // Null is thus a normal result here, as well as a possible creation failure.
    default: return nullptr;  // screens still to come build nothing yet
  }
}

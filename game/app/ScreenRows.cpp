// The screen table. Adding a screen: its folder under screens/, its view's
// include below, and its factory in its row (`&viewOf<TheView>`); a null
// factory is a screen whose view does not exist yet.
#include "app/ScreenRows.h"

#include "screens/dress/DressView.h"
#include "screens/makeup/BabyMakeUpView.h"
#include "screens/makeup/MakeUpView.h"
#include "screens/map/MapView.h"
#include "screens/play/PlayView.h"
#include "screens/show/ShowView.h"
#include "screens/skincare/MaskView.h"
#include "screens/start/HomeView.h"
#include "screens/start/LogoView.h"

namespace {
constexpr Interstitial kNone = Interstitial::None;
constexpr Interstitial kChartBoost = Interstitial::ChartBoost;
constexpr Interstitial kAdMob = Interstitial::AdMob;

// The bar's buttons: shown, next, back, map. The skin-care and play
// screens reveal next themselves when their work is done.
constexpr BarButtons kBarHidden{false, false, false, true};
constexpr BarButtons kBarMap{true, false, false, false};
constexpr BarButtons kBarWithMap{true, false, false, true};
constexpr BarButtons kBarWithNext{true, true, false, true};
}  // namespace

std::vector<ScreenRow> screenRows() {
  return {
      // screen           view                 banner  interstitial music         stars  bar
      {SCENE_LOGO,        &viewOf<LogoView>,   false,  kNone,       nullptr,      false, kBarHidden},
      {SCENE_HOME,        &viewOf<HomeView>,   true,   kChartBoost, "sound/bg.mp3", true, kBarHidden},
      {SCENE_MAP,         &viewOf<MapView>,    true,   kChartBoost, nullptr,      false, kBarMap},
      {SCENE_MASK,        &viewOf<MaskView>,   true,   kAdMob,      nullptr,      false, kBarWithMap},
      {SCENE_PLAY,        &viewOf<PlayView>,   true,   kAdMob,      nullptr,      false, kBarWithMap},
      {SCENE_MAKEUP,      &viewOf<MakeUpView>, true,   kChartBoost, nullptr,      false, kBarWithNext},
      {SCENE_BABY_MAKEUP, &viewOf<BabyMakeUpView>, true, kChartBoost, nullptr,    false, kBarWithNext},
      {SCENE_DRESS,       &viewOf<DressView>,  true,   kAdMob,      nullptr,      true,  kBarWithNext},
      {SCENE_SHOW,        &viewOf<ShowView>,   true,   kNone,       nullptr,      true,  kBarWithMap},
  };
}

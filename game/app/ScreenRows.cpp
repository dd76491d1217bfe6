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

// The title has its own piece; the map and every activity share one, which
// goes on from screen to screen. The mini-games play theirs over the map.
constexpr const char* kTitleMusic = "sound/bg.mp3";
constexpr const char* kActivityMusic = "sound/activities.mp3";

// The bar's buttons: shown, next, back, map. The skin-care and play
// screens reveal next themselves when their work is done.
constexpr BarButtons kBarHidden{false, false, false, true};
constexpr BarButtons kBarMap{true, false, false, false};
constexpr BarButtons kBarWithMap{true, false, false, true};
constexpr BarButtons kBarWithNext{true, true, false, true};
}  // namespace

std::vector<ScreenRow> screenRows() {
  return {
      // screen           view                 banner  interstitial music           stars  bar
      {SCENE_LOGO,        &viewOf<LogoView>,   false,  kNone,       nullptr,        false, kBarHidden},
      {SCENE_HOME,        &viewOf<HomeView>,   true,   kChartBoost, kTitleMusic,    true,  kBarHidden},
      {SCENE_MAP,         &viewOf<MapView>,    true,   kChartBoost, kActivityMusic, false, kBarMap},
      {SCENE_MASK,        &viewOf<MaskView>,   true,   kAdMob,      kActivityMusic, false, kBarWithMap},
      {SCENE_PLAY,        &viewOf<PlayView>,   true,   kAdMob,      kActivityMusic, false, kBarWithMap},
      {SCENE_MAKEUP,      &viewOf<MakeUpView>, true,   kChartBoost, kActivityMusic, false, kBarWithNext},
      {SCENE_BABY_MAKEUP, &viewOf<BabyMakeUpView>, true, kChartBoost, kActivityMusic, false, kBarWithNext},
      {SCENE_DRESS,       &viewOf<DressView>,  true,   kAdMob,      kActivityMusic, true,  kBarWithNext},
      {SCENE_SHOW,        &viewOf<ShowView>,   true,   kNone,       kActivityMusic, true,  kBarWithMap},
  };
}

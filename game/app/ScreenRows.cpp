// The screen table. Adding a screen: its folder under screens/, its view's
// include below, and its row (docs/architecture.md, "Adding a screen"); a
// null factory is a screen whose view does not exist yet.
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
constexpr NextStep kToMap = NextStep::ToMap;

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
  // Then: name; progress (step, key, when, after, celebrates); map place
  // (node, lock, opened by, own file); next.
  return {
      // screen           view                 banner  interstitial music           stars  bar
      // clang-format off
      {SCENE_LOGO,        &viewOf<LogoView>,   false,  kNone,       nullptr,        false, kBarHidden,
       "logo", kNoProgress, kNoPlace, kToMap},
      {SCENE_HOME,        &viewOf<HomeView>,   true,   kChartBoost, kTitleMusic,    true,  kBarHidden,
       "title", kNoProgress, kNoPlace, kToMap},
      {SCENE_MAP,         &viewOf<MapView>,    true,   kChartBoost, kActivityMusic, false, kBarMap,
       "map", kNoProgress, kNoPlace, kToMap},
      {SCENE_MASK,        &viewOf<MaskView>,   true,   kAdMob,      kActivityMusic, false, kBarWithMap,
       "skin care", {"MapMask", "mapStep1", Reach::WhenDone, kNoScreen, true},
       {"Spa", nullptr, kNoScreen, nullptr}, NextStep::Celebrate},
      {SCENE_PLAY,        &viewOf<PlayView>,   true,   kAdMob,      kActivityMusic, false, kBarWithMap,
       "play", {"MapPlay", "mapPlay", Reach::OnEnter, kNoScreen, true},
       {"Play", "play_suo", SCENE_MASK, nullptr}, kToMap},
      {SCENE_MAKEUP,      &viewOf<MakeUpView>, true,   kChartBoost, kActivityMusic, false, kBarWithNext,
       "mother makeup", {"MapMomMakeup", "mapMomMakeup", Reach::OnEnter, SCENE_MASK, true},
       {"MomMakeUp", "makeuo_suo2", SCENE_PLAY, nullptr}, kToMap},
      {SCENE_BABY_MAKEUP, &viewOf<BabyMakeUpView>, true, kChartBoost, kActivityMusic, false, kBarWithNext,
       "baby makeup", {"MapBabyMakeup", "mapBabyMakeup", Reach::OnEnter, SCENE_MAKEUP, true},
       {"BabyMakeUp", "makup_suo", SCENE_MAKEUP, nullptr}, kToMap},
      {SCENE_DRESS,       &viewOf<DressView>,  true,   kAdMob,      kActivityMusic, true,  kBarWithNext,
       "dress up", {"MapDress", "mapStep3", Reach::OnEnter, SCENE_BABY_MAKEUP, true},
       {"DressUp", "dressup_suo", SCENE_BABY_MAKEUP, nullptr}, kToMap},
      {SCENE_SHOW,        &viewOf<ShowView>,   true,   kNone,       kActivityMusic, true,  kBarWithMap,
       "show", kNoProgress, {"Show", "show_suo", SCENE_DRESS, nullptr}, kToMap},
      // clang-format on
  };
}

std::vector<ScreenRow>& addedScreenRows() {
  static std::vector<ScreenRow> added;
  return added;
}

std::vector<ScreenRow> allScreenRows() {
  std::vector<ScreenRow> rows = screenRows();
  rows.insert(rows.end(), addedScreenRows().begin(), addedScreenRows().end());
  return rows;
}

const std::vector<ScreenRow>& installedScreenRows() {
  if (ScreenTable::rows().empty()) ScreenTable::install(allScreenRows());
  return ScreenTable::rows();
}

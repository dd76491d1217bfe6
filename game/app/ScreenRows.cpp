// The screen table. Adding a screen: its folder under screens/, its view's
// include below, and its row (docs/architecture.md, "Adding a screen"); a
// null factory is a screen whose view does not exist yet.
#include "app/ScreenRows.h"

#include "screens/dress/DressView.h"
#include "screens/dress/DressWear.h"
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

// Pictures the shared layers put on a screen as it is built, for the rows'
// loads: the star shower's star, the hint hand, a list's page dots and its
// items' locks (either, as the host offers videos or not), the show's
// balloons and its sparkles' star, the coin balance's digits. The loading
// test fails when a row misses one its screen reads.
constexpr const char* kStarShower = "xingxing.png";
constexpr const char* kHintHand = "head1.png";
constexpr const char* kPagerNow = "common/page_c.png";
constexpr const char* kPager = "common/page_n.png";
constexpr const char* kCoinLock = "lock_coin.png";
constexpr const char* kVideoLock = "lock_ad.png";
constexpr const char* kBalloon1 = "common/qiu1.png";
constexpr const char* kBalloon2 = "common/qiu2.png";
constexpr const char* kBalloon3 = "common/qiu3.png";
constexpr const char* kBalloon4 = "common/qiu4.png";
constexpr const char* kSparkle = "daxing.png";
constexpr const char* kCoinDigits = "minigame/shuzi.png";
// The screenshot dialog, opened over the show as its picture is taken: the
// frame that opens it draws a second whole render besides.
constexpr const char* kScreenshotDialog = "printscreen/printscreen.csb";
constexpr const char* kScreenshotBackdrop = "printscreen/printscreen_alpha_bg.png";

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
  // (node, lock, opened by, own file); next; what the view reads, and what
  // it reads of the child's choices.
  return {
      // screen           view                 banner  interstitial music           stars  bar
      // clang-format off
      {SCENE_LOGO,        &viewOf<LogoView>,   false,  kNone,       nullptr,        false, kBarHidden,
       "logo", kNoProgress, kNoPlace, kToMap,
       {}, nullptr},
      {SCENE_HOME,        &viewOf<HomeView>,   true,   kChartBoost, kTitleMusic,    true,  kBarHidden,
       "title", kNoProgress, kNoPlace, kToMap,
       {"kaichang_bj.csb", "kaichang.csb", "yuyou.csb", "yu.csb", kStarShower}, nullptr},
      {SCENE_MAP,         &viewOf<MapView>,    true,   kChartBoost, kActivityMusic, false, kBarMap,
       "map", kNoProgress, kNoPlace, kToMap,
       {"ditu_bj.csb", "ditu.csb", "yuyou1.csb", "yu.csb", "minigame/minigame.csb", kCoinDigits, kHintHand}, nullptr},
      {SCENE_MASK,        &viewOf<MaskView>,   true,   kAdMob,      kActivityMusic, false, kBarWithMap,
       "skin care", {"MapMask", "mapStep1", Reach::WhenDone, kNoScreen, true},
       {"Spa", nullptr, kNoScreen, nullptr}, NextStep::Celebrate,
       {"1_bj.csb", "1.csb", "1_ui.csb", kPagerNow, kPager, kCoinLock, kVideoLock}, nullptr},
      {SCENE_PLAY,        &viewOf<PlayView>,   true,   kAdMob,      kActivityMusic, false, kBarWithMap,
       "play", {"MapPlay", "mapPlay", Reach::OnEnter, kNoScreen, true},
       {"Play", "play_suo", SCENE_MASK, nullptr}, kToMap,
       {"2_bj.csb", "2.csb", "2_ui.csb", "yuyou.csb"}, nullptr},
      {SCENE_MAKEUP,      &viewOf<MakeUpView>, true,   kChartBoost, kActivityMusic, false, kBarWithNext,
       "mother makeup", {"MapMomMakeup", "mapMomMakeup", Reach::OnEnter, SCENE_MASK, true},
       {"MomMakeUp", "makeuo_suo2", SCENE_PLAY, nullptr}, kToMap,
       {"3_bj.csb", "3.csb", "frame_list.csb", "3_ui.csb", kPagerNow, kPager, kCoinLock, kVideoLock}, nullptr},
      {SCENE_BABY_MAKEUP, &viewOf<BabyMakeUpView>, true, kChartBoost, kActivityMusic, false, kBarWithNext,
       "baby makeup", {"MapBabyMakeup", "mapBabyMakeup", Reach::OnEnter, SCENE_MAKEUP, true},
       {"BabyMakeUp", "makup_suo", SCENE_MAKEUP, nullptr}, kToMap,
       {"4_bj.csb", "4.csb", "frame_list.csb", "4_ui.csb", kPagerNow, kPager, kCoinLock, kVideoLock}, nullptr},
      {SCENE_DRESS,       &viewOf<DressView>,  true,   kAdMob,      kActivityMusic, true,  kBarWithNext,
       "dress up", {"MapDress", "mapStep3", Reach::OnEnter, SCENE_BABY_MAKEUP, true},
       {"DressUp", "dressup_suo", SCENE_BABY_MAKEUP, nullptr}, kToMap,
       {"5_bj.csb", "5.csb", "5_ui.csb", "frame_list.csb", kPagerNow, kPager, kCoinLock, kVideoLock, kStarShower},
       &picturesWornNow},
      {SCENE_SHOW,        &viewOf<ShowView>,   true,   kNone,       kActivityMusic, true,  kBarWithMap,
       "show", kNoProgress, {"Show", "show_suo", SCENE_DRESS, nullptr}, kToMap,
       {"5_bj.csb", "show.csb", "yuyou.csb", "yu.csb", kStarShower, kBalloon1, kBalloon2, kBalloon3, kBalloon4,
        kSparkle, kScreenshotDialog, kScreenshotBackdrop}, &picturesWornNow},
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

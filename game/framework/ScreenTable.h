// The screen table: for each screen, in one row, how its view is made, what
// the loading sequence asks of the host before it is built, whether the star
// shower runs, which buttons the bar shows, and its music. The screen
// manager, the button bar and the loading sequence read it; start-up
// installs the rows (they live in app/, which alone sees every screen).
#pragma once
#include <vector>

namespace engine {
class Node;
}

enum CURRENTSCENE {
  SCENE_LOGO = 1,
  SCENE_HOME = 2,
  SCENE_MAP = 3,
  SCENE_MASK = 4,
  SCENE_PLAY = 5,
  SCENE_MAKEUP = 6,
  SCENE_BABY_MAKEUP = 7,
  SCENE_DRESS = 8,
  SCENE_SHOW = 9,
};

// The full-screen advert shown before a screen is built.
enum class Interstitial { None, ChartBoost, AdMob };

// The bar's buttons on a screen. A hidden bar leaves its next and back
// buttons as they were (they are out of sight with it).
struct BarButtons {
  bool shown;
  bool next;
  bool back;
  bool map;
};

struct ScreenRow {
  CURRENTSCENE screen;
  // A new view (not yet owned), or null when it fails; a null factory marks
  // a screen whose view does not exist yet: the change clears the screen and
  // builds nothing.
  engine::Node* (*makeView)();
  // showBanner() before the view is made.
  bool banner;
  Interstitial interstitial;
  // The screen's background music (the sound manager lets a piece that is
  // already playing go on); null: whatever plays goes on.
  const char* music;
  // The effect layer's star shower while the screen is shown.
  bool stars;
  BarButtons bar;
};

// The factory of a row: the view class's create().
template <class View>
engine::Node* viewOf() {
  return View::create();
}

class ScreenTable {
public:
  // Replaces the rows (start-up installs them at every launch).
  static void install(std::vector<ScreenRow> rows);
  // The row of that screen, or null for a screen without one.
  static const ScreenRow* find(CURRENTSCENE screen);
};

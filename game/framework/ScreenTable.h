// The screen table: for each screen, in one row, how its view is made and
// what it reads, what
// the loading sequence asks of the host before it is built, whether the star
// shower runs, which buttons the bar shows, its music, its name, its part in
// the map's progress, its place on the map and what the bar's next button
// does there. The screen manager, the button bar, the loading sequence, the
// map, the saving and the desktop's tools read it; start-up installs the
// rows (they live in app/, which alone sees every screen).
#pragma once
#include <string>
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

// No screen (a column that names none).
constexpr CURRENTSCENE kNoScreen = static_cast<CURRENTSCENE>(0);

// When a screen reaches its progress step.
enum class Reach {
  Never,
  // Once its view is built (the screen manager).
  OnEnter,
  // When its work is done: the screen calls ScreenTable::reach.
  WhenDone,
};

// A screen's part in the map's progress (state/Progress.h).
struct ScreenProgress {
  // Its step's name (`set data`/`expect data`, the monkey) and the step's
  // key in the stored record; null: the screen reaches nothing.
  const char* step;
  const char* key;
  Reach when;
  // Reached only once this screen's step is (kNoScreen: at once).
  CURRENTSCENE after;
  // Whether the map's next visit celebrates the places the step opens.
  bool celebrates;
};

// A screen's place on the map: a node under the map's UI node, its lock, and
// the screen whose progress step opens it (the lock shows until then; no
// lock and kNoScreen: always open). A place that is not in the map's scene
// file brings its own: `file`, a scene file of the map's design size whose
// root's children (the place and its lock) are laid on the map. Null node:
// not on the map.
struct MapPlace {
  const char* node;
  const char* lock;
  CURRENTSCENE openedBy;
  const char* file;
};

// What the bar's next button does there.
enum class NextStep {
  // Changes to the map.
  ToMap,
  // Balloons and a fanfare first, then the map 3 s later.
  Celebrate,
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
  // What the terminal, the script player and the monkey call it ("map").
  const char* name;
  ScreenProgress progress;
  MapPlace place;
  NextStep next;
  // What its view reads as it is built: scene files (standing for the
  // pictures they name) and pictures its code names. They are decoded
  // while the loading picture shows, so the frame that builds the screen
  // finds them ready.
  std::vector<const char*> loads;
  // What else it reads that depends on the child's choices (the figures'
  // worn items), as picture names; null: nothing.
  std::vector<std::string> (*loadsChosen)();
};

constexpr ScreenProgress kNoProgress{nullptr, nullptr, Reach::Never, kNoScreen, false};
constexpr MapPlace kNoPlace{nullptr, nullptr, kNoScreen, nullptr};

// The factory of a row: the view class's create().
template <class View>
engine::Node* viewOf() {
  return View::create();
}

class ScreenTable {
public:
  // Replaces the rows and declares their progress steps, in row order
  // (start-up installs them at every launch, before the record is read).
  static void install(std::vector<ScreenRow> rows);
  static const std::vector<ScreenRow>& rows();
  // The row of that screen, or null for a screen without one.
  static const ScreenRow* find(CURRENTSCENE screen);
  // The row's name, or "screen N" for a number without a row.
  static std::string name(int screen);

  // The screen reaches its progress step if the step it comes after is
  // reached (nothing for a screen without a step).
  static void reach(CURRENTSCENE screen);
  // The screen manager, once the screen's view is built: reach() for a
  // screen that reaches its step on entering.
  static void onBuilt(const ScreenRow& row);
  // The progress step that opens that screen's place, or null (the place is
  // always open).
  static const char* opener(CURRENTSCENE screen);
  // Whether that screen's map place is open.
  static bool isOpen(CURRENTSCENE screen);
  // Whether it opened since the map last showed it (its opener's mark).
  static bool justOpened(CURRENTSCENE screen);
  // The map has shown the opening: the mark goes.
  static void clearJustOpened(CURRENTSCENE screen);
};

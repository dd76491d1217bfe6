// The activity map: a place under the sea for each activity (the screen
// rows say which, where and what opens each), opened one after another.
// Skin care ("Spa") is always open; each later place opens when the step of
// the activity that opens it has been reached and carries a lock until then. A place opened
// since the last visit loses its lock with a sparkle and a ding, once. A
// hand points at the place to play next; a locked place shakes when touched
// and the hand points at the place that opens it.
//
// Scene files: "ditu_bj.csb" (background, centred, covering), "yuyou1.csb"
// (fish under the map, looping), "ditu.csb" (main, centred, fitted inside;
// the six places and their five locks), "yu.csb" (bubbles behind the
// places, looping).
#pragma once
#include <vector>

#include "framework/RuvoBaseView.h"
#include "framework/RuvoScreenManager.h"

class MapView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(MapView)

  // One place of the map, in map order: the screen rows that have a place
  // (framework/ScreenTable.h), in row order.
  struct Place {
    const char* node;  // under the UI node
    const char* lock;  // null for a place that is always open
    const char* file;  // the place's own scene file, when "ditu.csb" lacks it
    CURRENTSCENE screen;
  };
  static std::vector<Place> places();

  void onRun() override;
  // Takes a touch on a place (open or not), tested in map order; declines
  // every touch once a choice was made.
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  // A touch the system took chooses nothing: the record is dropped, so the
  // next touch can still choose.
  void onTouchCancelled(engine::Touch* touch) override;

  // Hides the locks of open places; a place opened since the last visit
  // gets its lock shrunk away in 0.8 s with a sparkle and a ding instead,
  // and its first-visit flag is cleared at once.
  void onShowHui();
  // Acts on the place recorded at touch-down: a locked one wiggles
  // (onLockedPlace) and is forgotten; an open one clicks, sparkles, pops and
  // changes to its screen (the record stays, so no second choice is taken).
  void onSeleteScene();
  // A locked place, by its index in places(): it and its lock shake for
  // 0.4 s with a bonk, and the hand points at the place that opens it (the
  // nearest open place before it).
  void onLockedPlace(int index);
  // The hand points at the place to play next (frontier()): at once, or
  // once a lock shrinking away on this visit has gone. The last place gets
  // it only on the visit that opens it.
  void onShowWhereNext();

  // Whether the place of that node name is open now.
  static bool isOpen(const std::string& node);
  // The index of the open place just before the first locked one (the last
  // place when none is locked).
  static int frontier();
  // The index of the nearest open place before the locked place `locked`.
  static int opener(int locked);

  static constexpr double kUnlockSeconds = 0.8;
  static constexpr int kWiggleTag = 7401;
  // Over the map and its mini-game button, under the chooser that button
  // opens (it comes later, at the same z).
  static constexpr int kHandZ = 0;

  // The pointing hand, or null (a child of the map, so a mini-game laid over
  // the map covers it).
  engine::Node* getPointHand() const { return pointHand; }

private:
  // The hand moves to that place (null, or the chooser open: nothing
  // changes).
  void onPointAt(engine::Node* place);

  bool justOpened = false;  // a lock shrinks away on this visit
  engine::Node* pointHand = nullptr;
};

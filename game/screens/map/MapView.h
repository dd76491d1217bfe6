// The activity map: six places under the sea, opened one after another.
// Skin care ("Spa") is always open; each later place opens when the one
// before it has been reached and carries a lock until then. A place opened
// since the last visit loses its lock with a sparkle and a ding, once.
//
// Scene files: "ditu_bj.csb" (background, centred, covering), "yuyou1.csb"
// (fish under the map, looping), "ditu.csb" (main, centred, fitted inside;
// the six places and their five locks), "yu.csb" (bubbles behind the
// places, looping).
#pragma once
#include <vector>

#include "framework/RuvoBaseView.h"
#include "framework/RuvoScreenManager.h"

class RuvoData;

class MapView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(MapView)

  // One place of the map, in map order.
  struct Place {
    const char* node;  // in "ditu.csb"
    const char* lock;  // null for the place that is always open
    CURRENTSCENE screen;
    bool (RuvoData::*opened)() const;         // opens the place (null: always)
    bool (RuvoData::*firstVisit)() const;     // its lock still has to go
    void (RuvoData::*setFirstVisit)(bool);
  };
  static const std::vector<Place>& places();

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
  // Acts on the place recorded at touch-down: a locked one is forgotten
  // without any reaction; an open one clicks, sparkles, pops and changes to
  // its screen (the record stays, so no second choice is taken).
  void onSeleteScene();

  // Whether the place of that node name is open now.
  static bool isOpen(const std::string& node);
};

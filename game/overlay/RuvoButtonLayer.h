// Root layer 3: the navigation that stays over every screen.
//
// A settings button in the top-left corner unfolds a column (home, music
// switch with the sound-effects switch beside it, save, common page, more
// games, map; afresh beside home); a next button in the top-right
// corner leads to the map; a back button exists but is never shown. The
// screen manager reconfigures the bar before each new screen is built
// (changeScene()); the mini-games hide the whole layer while they run.
//
// Geometry, with s = small scale, B = big scale, W x H = window, margin = 10:
//   next at (W - (its width/2 + margin) * s, H - B * 180), back at
//   ((its width/2 + margin) * s, H - B * 180), both pulsing forever between
//   0.9 s and s (1.5 s each way); the settings menu at (back x, back y - s).
//   In the settings menu, with w x h the settings picture's content size and
//   d = (h + margin) * s, slot k is (0, -k * d), home unfolds to
//   ((w + margin) * s, 0) and the sound switch to ((w + margin) * s, -d).
#pragma once
#include "engine/Menu.h"
#include "engine/Node.h"
#include "framework/ScreenChangeListener.h"

class RuvoButtonLayer : public engine::Layer, public ScreenChangeListener {
public:
  // The bar, created on the first call. Its buttons are built when it first
  // enters the scene (start-up adds it at once), which folds the column and
  // plays one click.
  static RuvoButtonLayer* getInstance();
  static RuvoButtonLayer* create();

  void onEnter() override;

  // Shows, hides and fills the bar for the screen manager's current screen,
  // as its row of the screen table says; a screen without a row leaves the
  // bar as it is. The column's fold state is left as it is.
  void changeScene();
  // The screen manager's call before a new screen is built: changeScene().
  void onScreenBuilding(const ScreenRow* row) override;

  // Unfold: the settings button pops and hides, close appears after 0.3 s,
  // home slides right and the column slides down (0.3 s, back-out easing).
  void onSetOn(engine::Node* sender = nullptr);
  // Fold: close pops and hides, settings appears after 0.3 s, the column
  // slides back (0.3 s, back-in easing) leaving more at slot 1 and map at
  // slot 2.
  void onSetOff(engine::Node* sender = nullptr);
  void onHome(engine::Node* sender = nullptr);
  // The music switch (music only) and the sound switch (effects only).
  void onMusicOff(engine::Node* sender = nullptr);
  void onMusicOn(engine::Node* sender = nullptr);
  void onSoundOff(engine::Node* sender = nullptr);
  void onSoundOn(engine::Node* sender = nullptr);
  // Where the screen's row says NextStep::Celebrate (skin care): eight
  // balloons, a cheer, the map 3.0 s later; elsewhere the map at once.
  // Folds the column either way. Only one change
  // waits at a time: a press while it waits does nothing, and any other
  // screen change in between cancels it.
  void onNext(engine::Node* sender = nullptr);
  // True while a celebrating next's change to the map waits.
  bool getIsChangePending() const;
  void onLast(engine::Node* sender = nullptr);
  void onSave(engine::Node* sender = nullptr);
  void onMore(engine::Node* sender = nullptr);
  void onMap(engine::Node* sender = nullptr);
  void onCommon(engine::Node* sender = nullptr);
  // More, common (the rate page) and afresh ask the grown-ups' gate first:
  // the host is called, or the afresh dialog opened, only once it is
  // answered.
  void onAfresh(engine::Node* sender = nullptr);
  // Where the afresh dialog comes from (a higher folder's; start-up
  // installs it). Null: afresh only passes the gate.
  static void setAfreshFactory(engine::Node* (*factory)());

  // Slot k of the column, in settings-menu coordinates.
  engine::Vec2 columnSlot(int k) const;
  // Where home stands when the column is unfolded.
  engine::Vec2 homeUnfolded() const;
  // Where the sound switch stands when the column is unfolded.
  engine::Vec2 soundUnfolded() const;

  // Takes the bar out of the scene and drops its buttons; they are built
  // anew when it enters the next one (tests and the headless runner).
  void resetForTests();

  // Other parts of the game read and reveal these directly (the next button
  // when an activity is done, the close button's visibility). The layer owns
  // them through its menus.
  engine::ImageMenuItem* setOnButton = nullptr;
  engine::ImageMenuItem* setOffButton = nullptr;
  engine::ImageMenuItem* homeButton = nullptr;
  engine::ImageMenuItem* musicOnButton = nullptr;
  engine::ImageMenuItem* musicOffButton = nullptr;
  engine::ImageMenuItem* soundOnButton = nullptr;
  engine::ImageMenuItem* soundOffButton = nullptr;
  engine::ImageMenuItem* nextButton = nullptr;
  engine::ImageMenuItem* lastButton = nullptr;
  engine::ImageMenuItem* saveButton = nullptr;
  engine::ImageMenuItem* moreButton = nullptr;
  engine::ImageMenuItem* mapButton = nullptr;
  engine::ImageMenuItem* commonButton = nullptr;
  engine::ImageMenuItem* afreshButton = nullptr;
  engine::Menu* settingsMenu = nullptr;
  engine::Menu* navigationMenu = nullptr;
  float margin = 10.0f;

private:
  // Creates the buttons and menus, places them and folds the column.
  void onRun();
  // The balloons of the skin-care screen's next press.
  void onBalloons();
  void clearMembers();
  // Each switch's on or off picture, as the sound manager stands.
  void showSwitches();
  // The next and back buttons pulse only while shown, each from its own
  // size; checked every frame (their visibility is set from many places).
  void pulseWhileShown();

  float pulseBase[2] = {1, 1};
  bool foldingQuietly = false;

  bool built = false;
  // Carries the waiting change to the map. It lives on the effect layer,
  // which every screen change empties, so a change made meanwhile takes the
  // waiting one with it.
  engine::Strong<engine::Node> pendingChange;
};

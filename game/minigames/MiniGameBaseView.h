// What the two one-minute coin games share: a minute on the clock shown as
// mm:ss, the score, a pause button in the top-right corner, the pause and
// result dialogs, one coin per point paid once, and the button bar hidden
// while a game is open.
//
// A game is laid over the current screen as a plain child of the main layer;
// it removes itself when the player leaves it ("again" puts a fresh game in
// its place). Removing it takes its timers, actions and pending steps along.
//
// Timing, all on the engine's clock: the clock ticks every 1.0 s from 60; the
// tick that finds it below 0 ends the game, so a game lasts 61 ticks. The
// result dialog follows 0.1 s after the end.
#pragma once
#include <string>
#include <vector>

#include "framework/RuvoBaseView.h"
#include "framework/RuvoReaderManager.h"

namespace engine {
class Label;
}

class MiniGameOverView;
class MiniGamePauseView;

// How a game ended: the clock ran out, or a bomb went off.
enum class MiniGameEnding { TimeUp, Bomb };

// The files that make one game's frame.
struct MiniGameFiles {
  const char* background;  // centred, covering; the UI background node at z 0
  const char* playfield;   // fitted inside the window; the UI node at z 2
  ALIGNTYPE playfieldAlign;
  const char* pauseButton;  // picture of the pause button
  const char* timeUpSound;
};

// The node of that name directly under root, or null. A missing node is
// logged once, here, naming the file: the caller goes on without it.
engine::Node* miniGamePart(engine::Node* root, const std::string& file, const std::string& name);

class MiniGameBaseView : public RuvoBaseView {
public:
  static constexpr int kGameSeconds = 60;
  static constexpr int kDialogZ = 100;
  // Between the end and the result dialog: a moment after the clock runs
  // out; after a bomb, the time it takes to see it go off.
  static constexpr double kResultDelay = 0.1;
  static constexpr double kBombResultDelay = 1.0;
  static constexpr const char* kBoomPicture = "minigame/baozha.png";
  // Over the playfield and the pause button, under the dialogs.
  static constexpr int kBoomZ = 4;

  // Hides the button bar and starts the clock and the game's own timers.
  void onEnter() override;
  // Shows the button bar again and stops every timer of the game.
  void onExit() override;

  virtual void updateTimer(float dt);
  virtual void updateShow(float dt) = 0;
  int getScore() const { return Score; }
  void setScore(int score) { Score = score; }

  // "shijian" shows the time left as mm:ss; below 0 the time-up sound plays
  // and the game ends.
  void onChangeTimer();
  // "score" shows the score.
  void onChangeScore();
  // Freezes everything of the game (clock, spawns, falling and popping
  // things, marks and pending steps) and opens the pause dialog. Does
  // nothing once the game is over: the result dialog is on its way and must
  // not be cut off by leaving through the pause dialog.
  void onPause(engine::Node* sender = nullptr);
  // Undoes onPause's freeze (the pause dialog's buttons).
  void onResume();
  // Ends the game once (later calls do nothing): every timer stops, the
  // game's things stop where they are, and kResultDelay later (after a bomb
  // kBombResultDelay) the result dialog shows the ending and pays
  // getAward().
  void onGameOver(MiniGameEnding how = MiniGameEnding::TimeUp);
  // A bomb goes off at that window point: a burst that swells and fades
  // within kBombResultDelay, the playfield shakes, and the game ends as a
  // bomb ending. Nothing once the game is over (one bomb, one burst).
  void onBomb(engine::Vec2 at);
  // Back to the screen below: the game removes itself.
  void onLeave();
  // A fresh game of the same kind in this one's place.
  void onAgain();

  int getTimeLeft() const { return timeLeft; }
  bool getIsGameOver() const { return gameOver; }
  // Meaningful once the game is over.
  MiniGameEnding getEnding() const { return ending; }
  // What the result dialog shows and pays. The whack-a-mole game adds the
  // hits whose point is still on its way.
  virtual int getAward() const { return Score; }

  engine::Label* getTimeLabel() const { return timeLabel; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::Node* getPauseButton() const { return pauseButton; }

protected:
  explicit MiniGameBaseView(const MiniGameFiles& gameFiles) : files(gameFiles) {}

  // The frame: background, playfield, labels and the pause button. The games
  // call it first in their onRun.
  void onRunFrame();
  // The game's timers besides the clock.
  virtual void onScheduleGame() = 0;
  virtual void onUnscheduleGame() = 0;
  // At the end: the game's things stop where they are.
  virtual void onStopThings() = 0;
  virtual MiniGamePauseView* createPauseView() = 0;
  virtual MiniGameOverView* createGameOverView() = 0;
  virtual MiniGameBaseView* createNewGame() = 0;
  // A point mark of that picture in the playfield at `at` (playfield
  // points): it floats 100 points up while fading out in 0.5 s, then goes.
  void addPlusMark(const char* picture, engine::Vec2 at);

  const MiniGameFiles files;
  int timeLeft = kGameSeconds;
  bool gameOver = false;
  MiniGameEnding ending = MiniGameEnding::TimeUp;
  int Score = 0;

private:
  engine::Label* timeLabel = nullptr;
  engine::Label* scoreLabel = nullptr;
  engine::Node* pauseButton = nullptr;
};

// A dialog of the mini-games: the grey backdrop and one scene file (centred,
// fitted inside), every touch claimed, a button acted on (after a click) when
// the touch that started on it ends. A game's dialogs are added to the game.
// When the scene file cannot be loaded, any tap acts as the dialog's way out
// (its fallback button), so a player is never held by a dialog without
// buttons.
class MiniGameDialogView : public RuvoBaseView {
public:
  void onRun() override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // The game this dialog was added to, or null.
  MiniGameBaseView* getGame() const;

protected:
  MiniGameDialogView(std::string sceneFile, std::vector<std::string> names, std::string fallback)
      : file(std::move(sceneFile)), buttonNames(std::move(names)), fallbackButton(std::move(fallback)) {}
  virtual void onButton(const std::string& name) = 0;
  engine::Node* part(const std::string& name) const;

  const std::string file;

private:
  std::vector<std::string> buttonNames;
  std::vector<engine::Node*> buttons;
  const std::string fallbackButton;
  bool tapped = false;  // a touch began while the dialog has no buttons
};

// "back" leaves the game, "goon" goes on; both first undo the freeze.
class MiniGamePauseView : public MiniGameDialogView {
protected:
  explicit MiniGamePauseView(std::string sceneFile)
      : MiniGameDialogView(std::move(sceneFile), {"back", "goon"}, "goon") {}
  void onButton(const std::string& name) override;
};

// Shows the result and pays for it; "back" leaves the game, "again" starts a
// fresh one.
class MiniGameOverView : public MiniGameDialogView {
public:
  // "score" and "coin" show the score; the balance grows by it (one coin per
  // point) and the whole record is saved at once.
  void onChangeScore(int score);
  // The panel that says how it ended: "ban" after the clock, "ban_zhadan"
  // after a bomb (a dialog without that panel keeps "ban").
  void setEnding(MiniGameEnding how);

protected:
  explicit MiniGameOverView(std::string sceneFile)
      : MiniGameDialogView(std::move(sceneFile), {"back", "again"}, "back") {}
  void onButton(const std::string& name) override;
};

// Whack-a-mole: moles pop out of ten holes and are tapped for points; one in
// four things that pop out is a bomb, and tapping a bomb ends the game 0.3 s
// later. One coin per point.
//
// Scene files: "minigame/dishu/dadishu_bg.csb" (background, centred,
// covering), "minigame/dishu/dadishu.csb" (playfield along the bottom edge,
// fitted inside: holes "dishu1" .. "dishu10", labels "shijian" and "score"),
// "minigame/dishu/pause.csb" and "minigame/dishu/gameover.csb" (dialogs).
//
// Spawns: one at once, then every 2.0 s, each interval 0.05 s shorter than
// the one before but never below 0.8 s; one spawn in three brings a second
// thing. A mole rises 80 points in 0.2 s, stays 1.2 s and ducks in 0.2 s. A
// tapped mole scores 0.3 s after the tap (sound, sparkle, a little hop) and
// is gone 0.2 s later; a tapped bomb explodes 0.3 s after the tap.
#pragma once
#include <vector>

#include "minigames/MiniGameBaseView.h"

namespace engine {
class Sprite;
}

class DaDiShuView;

// One mole or bomb in its hole.
class DiShuView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(DiShuView)

  // Mole or bomb (one in four), its picture "dishu" at (0, 0) rising, waiting
  // and ducking; gone unhit when it is back down.
  void onRun() override;
  // Hit or not, it is out of play from now on. Unhit: it empties itself and
  // leaves the live list. Hit: it stops where it is and, 0.3 s later, scores
  // (a mole) or explodes (a bomb).
  void onDied(bool hit);

  int getDiShuPos() const { return DiShuPos; }
  void setDiShuPos(int pos) { DiShuPos = pos; }
  engine::Node* getGameView() const { return GameView; }
  void setGameView(engine::Node* view) { GameView = view; }
  bool getIsZhaDan() const { return IsZhaDan; }
  void setIsZhaDan(bool bomb) { IsZhaDan = bomb; }
  bool getIsDied() const { return IsDied; }
  void setIsDied(bool died) { IsDied = died; }

  // The picture "dishu", or null once the mole has emptied itself.
  engine::Sprite* getSprite() const;

private:
  DaDiShuView* game() const;

  int DiShuPos = 0;
  engine::Node* GameView = nullptr;
  bool IsZhaDan = false;
  bool IsDied = false;
};

class DaDiShuView : public MiniGameBaseView {
public:
  RUVO_CREATE_FUNC(DaDiShuView)
  static constexpr int kHoles = 10;
  static constexpr float kFirstShowInterval = 2.0f;
  static constexpr float kShowStep = 0.05f;
  static constexpr float kMinShowInterval = 0.8f;

  DaDiShuView();

  // The frame, empty holes, and the first spawn at once.
  void onRun() override;
  // Claims every touch. While the game runs, the first live thing under the
  // finger that is still in play is hit: the hammer strikes, a mole gets a
  // "+1" mark, a bomb ends the game 0.3 s later.
  bool onTouchBegan(engine::Touch* touch) override;

  void updateShow(float dt) override;
  // A mole or bomb in a random free hole; nothing while all ten are taken.
  void onAddDiShu();
  // Takes the thing out of the live list (its first occurrence).
  void removeDiShu(DiShuView* mole);

  // Every hit counted so far, plus the moles hit whose point is still on its
  // way: the result dialog shows and pays this.
  int getAward() const override { return Score + pendingHits; }

  // Called by a hit mole: at the tap, and when its point lands.
  void onHitPending() { ++pendingHits; }
  void onHitScored();

  const std::vector<DiShuView*>& getLiveDiShu() const { return liveDiShu; }
  engine::Node* getHole(int pos) const;

protected:
  void onScheduleGame() override;
  void onUnscheduleGame() override;
  void onStopThings() override;
  MiniGamePauseView* createPauseView() override;
  MiniGameOverView* createGameOverView() override;
  MiniGameBaseView* createNewGame() override;

private:
  // The hammer that strikes down on the thing, and for a mole the "+1" mark.
  void onStrike(DiShuView* mole);
  void scheduleShow(float interval);

  std::vector<DiShuView*> liveDiShu;  // not owned: the holes hold them
  std::vector<engine::Node*> holes;   // dishu1 .. dishu10 (null when missing)
  int pendingHits = 0;
};

class DaDiShuPauseView : public MiniGamePauseView {
public:
  RUVO_CREATE_FUNC(DaDiShuPauseView)
  DaDiShuPauseView() : MiniGamePauseView("minigame/dishu/pause.csb") {}
};

class DaDiShuGameOverView : public MiniGameOverView {
public:
  RUVO_CREATE_FUNC(DaDiShuGameOverView)
  DaDiShuGameOverView() : MiniGameOverView("minigame/dishu/gameover.csb") {}
};

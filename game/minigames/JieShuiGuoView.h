// Fruit catching: fruit falls from the top edge and the player drags a
// basket sideways along the bottom to catch it; two things in ten are bombs,
// and catching one ends the game at once. One coin per caught fruit.
//
// Scene files: "minigame/jieshuiguo/jieshuiguo_bg.csb" (background, centred,
// covering), "minigame/jieshuiguo/jieshuiguo.csb" (playfield, centred,
// fitted inside: the basket group "lanzi_hou" holding the basket "lanzi",
// labels "shijian" and "score"), "minigame/jieshuiguo/pause.csb" and
// "minigame/jieshuiguo/gameover.csb" (dialogs).
//
// Timing: a spawn at once and then every 2.0 s (one in three brings a second
// thing), no limit on how many fall; each falls from just above the top edge
// to just below the bottom edge in 3, 4, 5 or 6 s. Every 0.1 s at most one
// thing is caught.
#pragma once
#include <vector>

#include "minigames/MiniGameBaseView.h"

namespace engine {
class Sprite;
}

class JieShuiGuoView;

// One falling fruit or bomb, a child of the game view between background and
// playfield.
class ShuiGuoView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(ShuiGuoView)

  // Fruit 1..8 or a bomb (9 or 10 of ten), its picture "shuiguo" filling the
  // view, the small scale, a random column, and the fall.
  void onRun() override;
  // Out of the game's live list, its picture gone (the empty view stays).
  void onDied();

  bool getIsZhaDan() const { return IsZhaDan; }
  void setIsZhaDan(bool bomb) { IsZhaDan = bomb; }

  // The picture "shuiguo", or null once gone.
  engine::Sprite* getSprite() const;

private:
  bool IsZhaDan = false;
};

class JieShuiGuoView : public MiniGameBaseView {
public:
  RUVO_CREATE_FUNC(JieShuiGuoView)
  static constexpr int kFallingZ = 1;

  JieShuiGuoView();

  // The frame and the first spawn at once.
  void onRun() override;
  // Claims every touch; while the game runs, a touch that starts on the
  // basket takes hold of it.
  bool onTouchBegan(engine::Touch* touch) override;
  // The basket held follows the finger sideways only.
  void onTouchMoved(engine::Touch* touch) override;

  void updateShow(float dt) override;
  virtual void updateHit(float dt);
  void onAddShuiGuo();
  // The first live thing that the basket catches, if any: a fruit scores and
  // drops into the basket, a bomb explodes and ends the game. A thing is
  // caught when the basket is shown, its box meets the finger-sized square
  // (the thing's height) around the thing's centre, and that centre is
  // neither below the basket's reference point nor beside its width.
  void onDecodeHit();
  void removeShuiGuo(ShuiGuoView* thing);

  const std::vector<ShuiGuoView*>& getLiveShuiGuo() const { return liveShuiGuo; }
  // The basket group the finger drags and the basket inside it (null when
  // the playfield lacks them).
  engine::Node* getBasketGroup() const { return basketGroup; }
  engine::Node* getBasket() const { return basket; }

protected:
  void onScheduleGame() override;
  void onUnscheduleGame() override;
  void onStopThings() override;
  MiniGamePauseView* createPauseView() override;
  MiniGameOverView* createGameOverView() override;
  MiniGameBaseView* createNewGame() override;

private:
  bool getIsCaught(ShuiGuoView* thing);
  void onCatchFruit(ShuiGuoView* fruit);

  std::vector<ShuiGuoView*> liveShuiGuo;  // not owned: this view holds them
  engine::Node* basketGroup = nullptr;
  engine::Node* basket = nullptr;
};

class JieShuiGuoPauseView : public MiniGamePauseView {
public:
  RUVO_CREATE_FUNC(JieShuiGuoPauseView)
  JieShuiGuoPauseView() : MiniGamePauseView("minigame/jieshuiguo/pause.csb") {}
};

class JieShuiGuoGameOverView : public MiniGameOverView {
public:
  RUVO_CREATE_FUNC(JieShuiGuoGameOverView)
  JieShuiGuoGameOverView() : MiniGameOverView("minigame/jieshuiguo/gameover.csb") {}
};

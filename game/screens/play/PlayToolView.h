// The tray of the play screen: seven necklace pieces (tags 1 to 7) on one
// page of "2_ui.csb", dragged as pictures into the seven places of the open
// shell, and the done button "annniu" that shows once every place holds a
// piece. Any piece goes into any place, as often as wanted; a place counts
// once.
//
// Pictures: piece t is dragged and shown in the shell as "2/xianglian<t>.png"
// and on the finished necklace as "2/xianglianxiao<t>.png".
#pragma once
#include <vector>

#include "kit/MoveToolView.h"

class PlayView;

class PlayToolView : public MoveToolView {
public:
  RUVO_CREATE_FUNC(PlayToolView)

  void onRun() override;
  void onExit() override;
  // Once the necklace is finished the faded tray takes no more touches.
  bool onTouchBegan(engine::Touch* touch) override;

  void onDropEndCallBack(engine::Touch* touch) override;
  bool onToolDropBegan(engine::Touch* touch) override;
  void onToolDropMoved(engine::Touch* touch) override;
  void onToolDropEnded(engine::Touch* touch) override;
  void onToolClick(engine::Touch* touch) override;
  void onCloseEye(bool close) override;
  void onDecodePage() override;

  // The activity is complete: the bar's next button shows, with stars.
  void Next();

  // Entry k (1..7) is true once place k received a piece; entry 0 is true
  // from the start, so all are true exactly when the necklace is full.
  const std::vector<bool>& getSlotFilled() const { return slotFilled; }
  bool getIsFinished() const { return finished; }

protected:
  ~PlayToolView() override = default;

private:
  // The screen the tray lies on (its parent), or null.
  PlayView* screen() const;

  std::vector<bool> slotFilled;
  // The done button was pressed: the shell closed and the wand is on its way.
  bool finished = false;
};

// The item list of the dress-up screen ("frame_list.csb", right bottom,
// fitted inside). It is rebuilt for every category tapped in the tray; the
// dress, wand ("mofabang") and baby dress lists let an item be dragged out
// and let go anywhere: the copy then flies onto its wearer in 0.6 s (0.3 s
// there, 0.3 s turning once while shrinking to 0.85) and the item is worn.
// The drag is over when it has landed: the copy goes and the icon shows
// again in the list.
#pragma once
#include "engine/Input.h"
#include "kit/RuvoListView.h"
#include "screens/dress/DressList.h"

class DressListView : public RuvoListView {
public:
  RUVO_CREATE_FUNC(DressListView)

  void onRun() override;
  // One icon per item of the category (none for an unknown value), dragging
  // allowed only for the draggable categories; then the list slides in.
  void onAddList(DRESS_LIST list);

  void onDropListBegan(engine::Touch* touch, RuvoListIconView* icon) override;
  void onDropListMoved(engine::Touch* touch, RuvoListIconView* icon) override;
  void onDropListEnded(engine::Touch* touch, RuvoListIconView* icon) override;
  void onDropEndCallBack(engine::Touch* touch) override;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // Where the finger of the list's current (or last) touch is, in window
  // points; false when the list has no table or has seen no touch.
  bool getTouchPoint(engine::Vec2* point) const;

private:
  engine::Vec2 lastTouch;
  bool touched = false;
};

// The baby makeup screen: built as the mother's, over the baby's own files
// and a smaller table: eye colours, three lash brushes, a blush brush and a
// lipstick on a two-page tray. The colours are the mother's fields in
// RuvoData, so a colour chosen on one screen is chosen on the other.
//
// Files: "4_bj.csb" (background), "4.csb" (UI: "face" with "yanjing",
// "biyan", "tongkong" and the layers "yanjiemao", "saihong", "zui"),
// "frame_list.csb" (list), "4_ui.csb" (tray).
#pragma once
#include "screens/makeup/MakeUpScreen.h"

// The baby's item lists: the values of the mother's lists of the same kind.
enum BabyMAKE_UP_LIST {
  BABY_TONGKONG = 1,
  BABY_JIEMAO1 = 8,
  BABY_JIEMAO2 = 9,
  BABY_JIEMAO3 = 10,
  BABY_SAIHONG = 12,
  BABY_KOUHONG = 13,
};

class BabyMakeUpListIconView : public MakeUpItemIcon {
public:
  RUVO_CREATE_FUNC(BabyMakeUpListIconView)
};

class BabyMakeUpListView : public MakeUpItemList {
public:
  RUVO_CREATE_FUNC(BabyMakeUpListView)
  BabyMakeUpListView() : MakeUpItemList(babyMakeUp()) {}

protected:
  MakeUpItemIcon* createIcon() override { return BabyMakeUpListIconView::create(); }
};

class BabyMakeUpToolView : public MakeUpTray {
public:
  RUVO_CREATE_FUNC(BabyMakeUpToolView)
  BabyMakeUpToolView() : MakeUpTray(babyMakeUp()) {}
};

class BabyMakeUpView : public MakeUpScreen {
public:
  RUVO_CREATE_FUNC(BabyMakeUpView)
  BabyMakeUpView() : MakeUpScreen(babyMakeUp()) {}

protected:
  MakeUpTray* createTray() override { return BabyMakeUpToolView::create(); }
  MakeUpItemList* createList() override { return BabyMakeUpListView::create(); }
};

// The mother makeup screen: her face fills the screen, a four-page tray of
// pencils, brushes, lipstick and their boxes sits along the bottom, and a
// column of colours or shapes slides in when a tool or box is chosen. The
// eye colour applies at once; everything else is painted by dragging the
// tool over the face. Leaving the screen snapshots the face (SaveFaceView).
//
// Files: "3_bj.csb" (background), "3.csb" (UI: "face" with "yanjing",
// "biyan", "tongkong" and the painting layers "meimao", "yanxian",
// "yanying", "yanjiemao", "saihong", "kouhong"), "frame_list.csb" (list),
// "3_ui.csb" (tray). The tables are in MakeUpKit.cpp.
#pragma once
#include "screens/makeup/MakeUpScreen.h"

// The mother's item lists.
enum MAKE_UP_LIST {
  MAKEUP_TONGKONG = 1,
  MAKEUP_MEIMAO1 = 2,
  MAKEUP_MEIMAO2 = 3,
  MAKEUP_MEIMAO3 = 4,
  MAKEUP_MEIMAO4 = 5,
  MAKEUP_YANYING = 6,
  MAKEUP_YANXIAN = 7,
  MAKEUP_JIEMAO1 = 8,
  MAKEUP_JIEMAO2 = 9,
  MAKEUP_JIEMAO3 = 10,
  MAKEUP_JIEMAO4 = 11,
  MAKEUP_SAIHONG = 12,
  MAKEUP_KOUHONG = 13,
};

class MakeUpListIconView : public MakeUpItemIcon {
public:
  RUVO_CREATE_FUNC(MakeUpListIconView)
};

class MakeUpListView : public MakeUpItemList {
public:
  RUVO_CREATE_FUNC(MakeUpListView)
  MakeUpListView() : MakeUpItemList(motherMakeUp()) {}

protected:
  MakeUpItemIcon* createIcon() override { return MakeUpListIconView::create(); }
};

class MakeUpToolView : public MakeUpTray {
public:
  RUVO_CREATE_FUNC(MakeUpToolView)
  MakeUpToolView() : MakeUpTray(motherMakeUp()) {}
};

class MakeUpView : public MakeUpScreen {
public:
  RUVO_CREATE_FUNC(MakeUpView)
  MakeUpView() : MakeUpScreen(motherMakeUp()) {}
  // Leaving keeps the made-up face for the later screens.
  void onLeave() override { onSaveFace(); }

protected:
  MakeUpTray* createTray() override { return MakeUpToolView::create(); }
  MakeUpItemList* createList() override { return MakeUpListView::create(); }
};

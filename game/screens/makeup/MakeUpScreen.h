// The machinery shared by the mother's and the baby's makeup screens: the
// screen view, its tray of painting tools and boxes, its sliding item list
// and the list's icons. Each screen derives thin classes that name its
// table (MakeUpKit.h) and build each other.
//
// How the pieces meet: the tray is the screen's child and finds the screen
// as its parent; a list icon finds it as its list's parent. Choices go to
// RuvoData; a tap on a tool or box opens its list; choosing an item makes
// the tool hop; dragging a painting tool paints its colour onto its layer of
// "face" with the painting engine and opens its list.
#pragma once
#include <string>

#include "kit/MoveToolView.h"
#include "kit/RuvoListIconView.h"
#include "kit/RuvoListView.h"
#include "screens/common/SaveFaceView.h"
#include "screens/makeup/MakeUpKit.h"

class MakeUpTray;
class MakeUpItemList;

class MakeUpScreen : public SaveFaceView {
public:
  // Background (handed to the background layer), the UI with "face", then
  // the tray and the hidden list; then the progress rule of the table.
  void onRun() override;

  // Shows `list` unless it is the one shown already.
  void onAddList(int list);
  // The tray's hop hint on the tool of that name.
  void onJumpTool(const std::string& name);
  // The pupils show the eye colour in RuvoData; with the effect, sparkles
  // and a bell.
  void addYanJing(bool withEffect);
  // "face" -> "biyan" shown when closed, "yanjing" (if any) when open.
  void onCloseEye(bool closed);
  int getCurrentList() const { return CurrentList; }
  void setCurrentList(int list) { CurrentList = list; }

  const MakeUpLook& getLook() const { return look; }
  // The UI node's "face", or null.
  engine::Node* getFace() const;
  MakeUpTray* getToolView() const { return toolView; }
  MakeUpItemList* getListView() const { return listView; }
  bool getEyesClosed() const { return eyesClosed; }

protected:
  explicit MakeUpScreen(const MakeUpLook& table) : look(table) {}
  virtual MakeUpTray* createTray() = 0;
  virtual MakeUpItemList* createList() = 0;

  bool eyesClosed = false;
  MakeUpTray* toolView = nullptr;
  MakeUpItemList* listView = nullptr;
  int CurrentList = -1;

private:
  const MakeUpLook& look;
};

class MakeUpTray : public MoveToolView {
public:
  // The tray file, its pages, the slide-in, and a lock badge on every
  // locked node of every page.
  void onRun() override;
  // Reloads every canvas the screen paints (paint never outlives a visit);
  // a stroke still open is ended.
  void onExit() override;
  // The tool flies home in 0.5 s.
  void onDropEndCallBack(engine::Touch* touch) override;
  // Only an unlocked painting tool may be pulled out: its copy carries the
  // chosen colour, a stroke is set up on its layer and its list opens.
  bool onToolDropBegan(engine::Touch* touch) override;
  // Moves the copy, then paints at the tip it shows (a brush sound while
  // the tip is over the layer).
  void onToolDropMoved(engine::Touch* touch) override;
  // Maybe a tool sound; the stroke ends; the copy flies home.
  void onToolDropEnded(engine::Touch* touch) override;
  // A locked node starts the unlock; otherwise the tap table's list opens,
  // with a grey flash; a tool hops once, a box makes its tool hop once.
  void onToolClick(engine::Touch* touch) override;
  void onCloseEye(bool closed) override;
  // The three boxes close and the list goes away.
  void onDecodePage() override;
  // A box's open and closed frames ("_kai", "_guan") keep their own
  // visibility through the delayed shadow pass.
  bool keepsOwnVisibility(const engine::Node* child) const override;
  // The eye case's shadow on page 1 ("yanjinghe_kai_yingzi") shows exactly
  // while its open frame does.
  void onShadowsBack() override;

  // Nodes named `name` on every page get visible = closed, their open twins
  // (name + "_kai") the opposite.
  void onToolState(const std::string& name, bool closed);
  // The chosen colour on the tool's "flag", and the tool hops until the
  // next drag, tap, page change or hint. Nothing for "yanjing".
  void onJumpTool(const std::string& name);

  // The first node of that name on any page, or null.
  engine::Node* findOnPages(const std::string& name) const;
  // The table row of the painting tool being dragged, or null.
  const MakeUpTool* getPaintingTool() const { return painting; }
  // Where the dragged copy shows the tool's tip, in world points (the
  // finger while there is no copy).
  engine::Vec2 tipOf(const MakeUpTool& tool, engine::Vec2 finger) const;

protected:
  explicit MakeUpTray(const MakeUpLook& table) : look(table) {}
  MakeUpScreen* screen() const;
  // The tool's "face" layer as a sprite, or null (logged).
  engine::Sprite* layerOf(const MakeUpTool& tool) const;
  void hopOnce(engine::Node* node);

  const MakeUpLook& look;
  const MakeUpTool* painting = nullptr;
};

class MakeUpItemIcon : public RuvoListIconView {
public:
  // Stores the item in its list's RuvoData field, then shows the eye colour
  // or makes the list's tool hop. A style no list has does nothing.
  void onClick() override;
};

class MakeUpItemList : public RuvoListView {
public:
  void onRun() override;
  // Fills the list with the items of `list` and slides it in.
  void onAddList(int list);

protected:
  explicit MakeUpItemList(const MakeUpLook& table) : look(table) {}
  virtual MakeUpItemIcon* createIcon() = 0;

  const MakeUpLook& look;
};

// The item list: a column (or row) of item icons in a table view that
// slides in at the screen's edge. A tap selects an item; on lists that
// allow it a pull across the scroll direction drags the item out with the
// floating copy. Locked items go to the lock registry instead.
//
// The list's scene file has a node "quyu" (its content size is the visible
// table area; the table is added to it) and a node "bg" (its size sets how
// far the list slides out).
//
// Touches: the list listens by itself at fixed priority -1 (before every
// scene-graph view; only the -3 dialogs and the -2 effect layer come first)
// and drives the table through its public touch calls; the table's own
// listener is switched off. Because it is asked so early, the list takes a
// touch only while nothing lies over its screen (ScreenCover): a mini-game,
// a dialog or the screenshot dialog shown above get their taps.
//   - down: claimed when the table's area takes it; the icon under the
//     finger is remembered (null between cells);
//   - move: a drag-out starts when IsDroped is set, the touched icon is
//     unlocked with IconNum >= 0, and the finger moved more than 60 points
//     (unscaled) sideways for a vertical list, or upward for a horizontal
//     one; the table then loses the touch (no tap, no further scrolling).
//     Otherwise the move scrolls the table;
//   - end or cancel: a drag-out ends (onDropListEnded); otherwise the table
//     gets the end (a tap reports through tableCellTouched) or the cancel
//     (never a tap).
// Rebuilding the list (addIconView) while a finger rests on it forgets the
// touched icon: the rest of that touch reaches nothing, unless a drag-out
// is under way, which finishes with its icon (the list holds it until the
// finger lifts).
#pragma once
#include <vector>

#include "engine/Ref.h"
#include "engine/TableView.h"
#include "kit/RuvoDropView.h"
#include "kit/RuvoListIconView.h"

enum LIST_DIRECTION {
  LIST_VERTICAL = 1,    // scrolls vertically; a sideways pull drags out
  LIST_HORIZONTAL = 2,  // scrolls horizontally; an upward pull drags out
};

class RuvoListView : public RuvoDropView, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
  // Fixed priority of the list's listener.
  static constexpr int kTouchPriority = -1;
  // Pull beyond which an item leaves the list, in points.
  static constexpr float kDragOut = 60;
  // Smallest cell length along the scroll direction.
  static constexpr float kMinCell = 100;

  // Records the UI node's position as the shown position and installs the
  // -1 listener (the base view's scene-graph listener is not used).
  void onEnter() override;
  // Removes the listener; a touch in progress is over for the list.
  void onExit() override;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // A drag-out starts / moves / ends (finger lifted or touch cancelled).
  // Base: nothing.
  virtual void onDropListBegan(engine::Touch* touch, RuvoListIconView* icon);
  virtual void onDropListMoved(engine::Touch* touch, RuvoListIconView* icon);
  virtual void onDropListEnded(engine::Touch* touch, RuvoListIconView* icon);
  // Table notifications. Base: nothing.
  virtual void scrollViewDidScroll(engine::ScrollView* view);
  virtual void scrollViewDidZoom(engine::ScrollView* view);
  // Cell i: across the scroll direction the size of "quyu", along it the
  // icon's length but at least 100; without a table, the icon's size.
  virtual engine::Size tableCellSizeForIndex(engine::TableView* table, std::size_t index);
  // The live cell, or a fresh one holding icon i at its centre (taken from
  // any earlier cell); a badge on the icon refreshes its picture.
  virtual engine::TableViewCell* tableCellAtIndex(engine::TableView* table, std::size_t index);
  virtual std::size_t numberOfCellsInTableView(engine::TableView* table);
  // Unlocked: the icon's onClick, then only it is tinted grey. Locked: the
  // lock registry's onClickIconLock, nothing else changes.
  virtual void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell);
  bool getIsDroped() const { return IsDroped; }
  void setIsDroped(bool on) { IsDroped = on; }

  // (Re)builds the table over these icons (the list keeps a reference to
  // each and drops those of the previous icons), naming them "item0",
  // "item1"... in list order (an icon with a name of its own keeps it).
  // Without a UI node holding "quyu" it logs one line and builds no table.
  void addIconView(const std::vector<engine::Strong<RuvoListIconView>>& items, LIST_DIRECTION direction);
  // In: shown, back to the shown position in 0.5 s. Out: after 0.1 s, in
  // 0.5 s, to the shown position moved by "bg"'s size times the UI node's
  // scale (right for a vertical list, down for a horizontal one), then
  // hidden. Nothing without a table.
  void onListVisible(bool visible);
  // Reloads the table and scrolls it in over 0.5 s: a vertical list from its
  // last cells to its first, a horizontal one from its left end to its right.
  void onRunEndSlideStart();

  engine::TableView* getTableView() const { return tableView.get(); }
  const std::vector<engine::Strong<RuvoListIconView>>& getIcons() const { return icons; }
  LIST_DIRECTION getDirection() const { return direction; }
  // The icon of the touch in progress, or null.
  RuvoListIconView* getTouchedIcon() const { return touchedIcon.get(); }
  engine::Vec2 getHomePosition() const { return homePosition; }

  // The engine's table interfaces, forwarded to the hooks above.
  engine::Size cellSize(engine::TableView* table, std::size_t index) override;
  engine::TableViewCell* cellAt(engine::TableView* table, std::size_t index) override;
  std::size_t cellCount(engine::TableView* table) override;
  void cellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
  void didScroll(engine::ScrollView* view) override;

protected:
  ~RuvoListView() override;

  std::vector<engine::Strong<RuvoListIconView>> icons;
  engine::Vec2 homePosition;
  engine::Vec2 touchStart;
  bool dragging = false;
  LIST_DIRECTION direction = LIST_VERTICAL;
  engine::Strong<engine::TouchListener> touchListener;
  engine::Strong<RuvoListIconView> touchedIcon;
  // Held so that the table is never used freed, whoever empties the UI node.
  engine::Strong<engine::TableView> tableView;
  bool IsDroped = false;

private:
  // The end of a touch, lifted or cancelled.
  void finishTouch(engine::Touch* touch, bool cancelled);
  engine::Node* findArea(const char* name) const;
  bool homeKnown = false;
};

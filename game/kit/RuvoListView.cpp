#include "kit/RuvoListView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/TouchHooks.h"
#include "kit/LockRegistry.h"
#include "kit/ScreenCover.h"

using namespace engine;

RuvoListView::~RuvoListView() {
  if (touchListener) Director::instance().input().removeTouchListener(touchListener.get());
  // The table outlives this part of the object for a moment (it is a
  // descendant): make sure it never asks a half-destroyed source.
  if (tableView) {
    tableView->setDataSource(nullptr);
    tableView->setDelegate(nullptr);
  }
}

namespace {
constexpr const char* kPlaceName = "item";

// "item" and a number: a name the list gave (an icon listed again gets its
// new place).
bool isPlaceName(const std::string& name) {
  const std::size_t head = std::char_traits<char>::length(kPlaceName);
  return name.size() > head && name.compare(0, head, kPlaceName) == 0 &&
         name.find_first_not_of("0123456789", head) == std::string::npos;
}
}  // namespace

Node* RuvoListView::findArea(const char* name) const {
  if (!UINode) return nullptr;
  // A direct child wins over a deeper node of the same name.
  if (Node* direct = UINode->childByName(name)) return direct;
  return UINode->findDescendant(name);
}

void RuvoListView::onEnter() {
  if (UINode) {
    // Read again on every entry, so the UI node must be at its resting place by then:
    // onListVisible slides back to this point.
    homePosition = UINode->position();
    homeKnown = true;
  }
  if (!touchListener) {
    // Removed in onExit and in the destructor, so the owner pointer in it
    // never outlives this view.
    TouchListener* listener = makeTouchHooksListener(this);
    if (listener) {
      touchListener.reset(listener);
      Director::instance().input().addTouchListener(listener, kTouchPriority);
    } else {
      logf("LIST", "cannot make the list's touch listener: the list takes no touches");
    }
  }
  // Not RuvoBaseView::onEnter: the list must not also listen in scene order.
  Node::onEnter();
}

void RuvoListView::onExit() {
  if (touchListener) {
    Director::instance().input().removeTouchListener(touchListener.get());
    touchListener.reset();
  }
  // A drag-out cut off by leaving gets no onDropListEnded; the base class's onExit lands any
  // floating copy.
  dragging = false;
  touchedIcon.reset();
  RuvoDropView::onExit();
}

void RuvoListView::onDropListBegan(Touch*, RuvoListIconView*) {}
void RuvoListView::onDropListMoved(Touch*, RuvoListIconView*) {}
void RuvoListView::onDropListEnded(Touch*, RuvoListIconView*) {}
void RuvoListView::scrollViewDidScroll(ScrollView*) {}
void RuvoListView::scrollViewDidZoom(ScrollView*) {}

void RuvoListView::addIconView(const std::vector<Strong<RuvoListIconView>>& items, LIST_DIRECTION dir) {
  if (tableView) {
    Strong<TableView> old = tableView;
    tableView.reset();
    old->setDataSource(nullptr);
    old->setDelegate(nullptr);
    old->removeFromParent();
  }
  // A finger resting on the old table: its icon may be gone with the old
  // list, so the rest of the touch reaches nothing (a drag-out in progress
  // keeps its icon, held here, to the end).
  if (!dragging) touchedIcon.reset();
  icons = items;
  // Named by their place in the list, so that a scripted player can tap
  // the second item wherever the window's shape puts it; a name of the
  // icon's own stays.
  for (std::size_t i = 0; i < icons.size(); ++i) {
    if (icons[i] && (icons[i]->name().empty() || isPlaceName(icons[i]->name())))
      icons[i]->setName(kPlaceName + std::to_string(i));
  }
  direction = dir;

  Node* area = findArea("quyu");
  if (!area) {
    logf("LIST", "list \"%s\": no node \"quyu\" in its scene file: no table is shown",
         UINode ? UINode->name().c_str() : "");
    return;
  }
  TableView* table = TableView::create(this, area->contentSize());
  if (!table) return;
  table->setDirection(dir == LIST_VERTICAL ? ScrollView::Direction::Vertical : ScrollView::Direction::Horizontal);
  table->setPosition(0, 0);
  table->setDelegate(this);
  table->setFillOrder(TableView::FillOrder::TopDown);
  table->setTouchEnabled(false);
  area->addChild(table);
  float scale = UINode->scaleX();
  if (scale != 0) area->setScale(1 / scale);
  table->setScale(scale);
  tableView.reset(table);
}

std::size_t RuvoListView::numberOfCellsInTableView(TableView*) { return icons.size(); }

Size RuvoListView::tableCellSizeForIndex(TableView* table, std::size_t index) {
  if (index >= icons.size()) return Size();
  Size icon = icons[index]->contentSize();
  Node* area = findArea("quyu");
  if (!table || !area) return icon;
  Size view = area->contentSize();
  // Across the list a cell fills the area, which lets the icon be centred in it. Along the list it
  // follows the icon, but never goes below kMinCell.
  if (direction == LIST_HORIZONTAL) return Size(std::max(icon.width, kMinCell), view.height);
  return Size(view.width, std::max(icon.height, kMinCell));
}

TableViewCell* RuvoListView::tableCellAtIndex(TableView* table, std::size_t index) {
  if (TableViewCell* live = table->cellAt(index)) return live;
  if (index >= icons.size()) return nullptr;
  TableViewCell* cell = TableViewCell::create();
  if (!cell) return nullptr;
  Size size = tableCellSizeForIndex(table, index);
  cell->setContentSize(size);
  RuvoListIconView* icon = icons[index].get();
  // Without clean-up: the icon keeps its tint and hint actions.
  if (icon->parent()) icon->removeFromParent(false);
  icon->setPosition(size.width * 0.5f, size.height * 0.5f);
  cell->addChild(icon);
  if (Node* badge = icon->childByName("lock_ad_buy")) LockRegistry::getInstance()->changeLockPng(badge);
  return cell;
}

void RuvoListView::tableCellTouched(TableView*, TableViewCell* cell) {
  if (!cell || cell->index() >= icons.size()) return;
  Strong<RuvoListIconView> tapped = icons[cell->index()];
  if (tapped->getIsLock()) {
    LockRegistry::getInstance()->onClickIconLock(tapped.get());
    return;
  }
  tapped->onClick();
  // onClick may have rebuilt the list: tint whatever it shows now.
  std::vector<Strong<RuvoListIconView>> shown = icons;
  for (const Strong<RuvoListIconView>& icon : shown) icon->onClickEffect(icon.get() == tapped.get());
}

Size RuvoListView::cellSize(TableView* table, std::size_t index) { return tableCellSizeForIndex(table, index); }
TableViewCell* RuvoListView::cellAt(TableView* table, std::size_t index) { return tableCellAtIndex(table, index); }
std::size_t RuvoListView::cellCount(TableView* table) { return numberOfCellsInTableView(table); }
void RuvoListView::cellTouched(TableView* table, TableViewCell* cell) { tableCellTouched(table, cell); }
void RuvoListView::didScroll(ScrollView* view) { scrollViewDidScroll(view); }

bool RuvoListView::onTouchBegan(Touch* touch) {
  // Cleared before the checks, so a refused touch leaves nothing behind from the one before.
  dragging = false;
  touchedIcon.reset();
  if (!tableView || ScreenCover::getIsScreenCovered(this)) return false;
  if (!tableView->touchBegan(*touch)) return false;
  touchStart = touch->location;
  TableViewCell* cell = tableView->touchedCell();
  // Remembered now because starting a drag-out clears the table's touched cell. A touch on no cell
  // leaves this null and can only scroll.
  if (cell && cell->index() < icons.size()) touchedIcon = icons[cell->index()];
  return true;
}

void RuvoListView::onTouchMoved(Touch* touch) {
  if (dragging) {
    onDropListMoved(touch, touchedIcon.get());
    return;
  }
  RuvoListIconView* icon = touchedIcon.get();
  // A pull runs across the scroll direction: either way sideways for a vertical list, only towards
  // larger y for a horizontal one. It is measured from where the touch began, so a slow pull
  // counts as well.
  bool pulled = direction == LIST_VERTICAL ? std::fabs(touch->location.x - touchStart.x) > kDragOut
                                           : touch->location.y - touchStart.y > kDragOut;
  if (IsDroped && icon && !icon->getIsLock() && icon->getIconNum() >= 0 && pulled) {
    if (tableView) {
      // The touched cell is cleared before the table hears the touch end, so the table finishes
      // its scroll without reporting a tap.
      tableView->clearTouchedCell();
      tableView->touchEnded(*touch);
    }
    // Set before the call-back, because addIconView keeps touchedIcon only while dragging is true.
    dragging = true;
    onDropListBegan(touch, icon);
    return;
  }
  if (tableView) tableView->touchMoved(*touch);
}

void RuvoListView::onTouchEnded(Touch* touch) { finishTouch(touch, false); }

void RuvoListView::onTouchCancelled(Touch* touch) { finishTouch(touch, true); }

void RuvoListView::finishTouch(Touch* touch, bool cancelled) {
  // A drag-out ends the same way either way; the table hears which it was,
  // so a cancelled touch is never a tap.
  Strong<RuvoListIconView> icon = touchedIcon;
  touchedIcon.reset();
  if (dragging) {
    dragging = false;
    onDropListEnded(touch, icon.get());
    return;
  }
  if (!tableView) return;
  if (cancelled)
    tableView->touchCancelled(*touch);
  else
    tableView->touchEnded(*touch);
}

void RuvoListView::onListVisible(bool visible) {
  if (!tableView || !UINode) return;
  if (!homeKnown) {
    homePosition = UINode->position();
    homeKnown = true;
  }
  // Showing the list while it is still sliding out must also drop the pending setVisible(false),
  // or the list would vanish after coming back.
  UINode->stopAllActions();
  if (visible) {
    setVisible(true);
    UINode->runAction(MoveTo::create(0.5, homePosition));
    return;
  }
  // Worked out from the home position, not the present one, so repeated hiding does not drift. A
  // horizontal list at y 50 with a "bg" 200 high and scaleY 0.8 goes to 50 - 160 = -110. Without
  // "bg" it stays in place and is hidden after 0.6 s.
  Vec2 target = homePosition;
  if (Node* bg = findArea("bg")) {
    Size s = bg->contentSize();
    if (direction == LIST_HORIZONTAL) {
      target.y -= s.height * UINode->scaleY();
    } else {
      target.x += s.width * UINode->scaleX();
    }
  }
  // The sequence runs on the UI node, a child of this view: it cannot
  // outlive the view.
  UINode->runAction(Sequence::create({
      Delay::create(0.1),
      MoveTo::create(0.5, target),
      CallBack::create([this] { setVisible(false); }),
  }));
}

void RuvoListView::onRunEndSlideStart() {
  if (!tableView) return;
  // Reloading comes first so that the offsets below are read from the table as it stands with the
  // current icons. The list then jumps to one end and glides to the other in 0.5 s, with the ends
  // swapped between the two directions.
  tableView->reload();
  if (direction == LIST_HORIZONTAL) {
    tableView->setContentOffset(tableView->minContainerOffset());
    tableView->setContentOffset(tableView->maxContainerOffset(), 0.5f);
  } else {
    tableView->setContentOffset(tableView->maxContainerOffset());
    tableView->setContentOffset(tableView->minContainerOffset(), 0.5f);
  }
}

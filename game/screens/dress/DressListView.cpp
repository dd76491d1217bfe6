/*
 * Fills the item list for one category and carries a dragged item from the list to its wearer. The
 * tray reaches onAddList through DressView. A drag then runs through onDropListBegan,
 * onDropListMoved and onDropListEnded, held together by the drop node that the first sets and the
 * other two test. The touch handlers also record the finger's position, which DressView reads
 * through getTouchPoint to start its fly-ins.
 */
#include "screens/dress/DressListView.h"

#include "engine/Actions.h"
#include "framework/RuvoReaderManager.h"
#include "screens/dress/DressListIconView.h"
#include "screens/dress/DressView.h"
#include "state/RuvoData.h"

using namespace engine;

void DressListView::onRun() {
  Node* frame = RuvoReaderManager::getNodeFromStudio("frame_list.csb", ALIGN_RIGHT_BOTTOM, SCALE_SMALL);
  if (!frame) return;
  setUINode(frame);
  addChild(frame);
}

void DressListView::onAddList(DRESS_LIST which) {
  const DressCategory* category = getDressCategory(which);
  std::vector<Strong<RuvoListIconView>> items;
  // An unknown category gives no icons, but the list is still refilled, with nothing, and dragging
  // is switched off. Icon numbers start at 0, the value that wornPictures treats as taking an item
  // off.
  for (int i = 0; category && i < category->count; ++i) {
    DressListIconView* icon = DressListIconView::create();
    if (!icon) continue;
    icon->setIconName(category->iconName);
    icon->setIconNum(i);
    icon->setIconStyle(which);
    icon->setListView(this);
    icon->addFile(numberedPicture(category->listPrefix, i));
    items.emplace_back(icon);
  }
  addIconView(items, LIST_VERTICAL);
  setIsDroped(category && category->draggable);
  onListVisible(true);
  onRunEndSlideStart();
}

bool DressListView::onTouchBegan(Touch* touch) {
  if (!RuvoListView::onTouchBegan(touch)) return false;
  // Recorded only for a touch the base list accepts, so a refused one leaves the previous point in
  // place.
  lastTouch = touch->location;
  touched = true;
  return true;
}

void DressListView::onTouchMoved(Touch* touch) {
  // Stored before the base handler runs, so that code called from there already gets the new point
  // from getTouchPoint.
  lastTouch = touch->location;
  RuvoListView::onTouchMoved(touch);
}

void DressListView::onTouchEnded(Touch* touch) {
  lastTouch = touch->location;
  RuvoListView::onTouchEnded(touch);
}

bool DressListView::getTouchPoint(Vec2* point) const {
  // touched is not reset when the finger lifts, so a fly-in started by a finished tap still finds
  // its starting point.
  if (!getTableView() || !touched) return false;
  *point = lastTouch;
  return true;
}

void DressListView::onDropListBegan(Touch* touch, RuvoListIconView* icon) {
  if (!icon) return;
  setDropNode(icon);
  const DressCategory* category = getDressCategory(icon->getIconStyle());
  // The copy shows the category's list picture; without a category it falls back to the icon's own
  // file.
  std::string picture = category ? numberedPicture(category->listPrefix, icon->getIconNum()) : icon->getFileName();
  onDropBegin(touch, picture.c_str(), false, false);
  if (icon->getIconStyle() != DRESS_LIANYIQUN) {
    icon->runAction(Sequence::create({ScaleTo::create(0.5, 1.0f), ScaleTo::create(0.5, 0.8f)}));
  }
}

void DressListView::onDropListMoved(Touch* touch, RuvoListIconView*) {
  if (getDropNode()) onDropMove(touch);
}

void DressListView::onDropListEnded(Touch* touch, RuvoListIconView* icon) {
  if (!getDropNode() || !icon) return;
  auto* screen = dynamic_cast<DressView*>(parent());
  const char* wearer = nullptr;
  const char* slotName = nullptr;
  void (DressView::*wear)() = nullptr;
  // Each draggable list is paired with the DressView method that puts the item on without a second
  // fly-in, since the copy itself does the flying. A new draggable list needs a case here, or its
  // drag ends with nothing worn.
  switch (icon->getIconStyle()) {
    case DRESS_LIANYIQUN: wearer = "Mom", slotName = "dress", wear = &DressView::address2; break;
    case DRESS_MOFABANG: wearer = "Mom", slotName = "mozhang", wear = &DressView::addMofabang2; break;
    case DRESS_BABY_DRESS: wearer = "xiaohai", slotName = "dress", wear = &DressView::addBabyDress2; break;
    default: break;
  }
  const DressCategory* category = getDressCategory(icon->getIconStyle());
  Sprite* copy = getDropingView();
  if (!wear || !category || !copy) {
    // Nothing to wear: the copy must not stay on the effect layer, which
    // would take every later touch.
    onRemoveDropView(true);
    return;
  }
  (RuvoData::getInstance()->*category->store)(icon->getIconNum());
  Node* target = screen ? screen->getSlot(wearer, slotName) : nullptr;
  // Without a target slot the copy turns and shrinks where it was let go, and the landing still
  // follows.
  Vec2 to = copy->position();
  if (target && copy->parent()) to = copy->parent()->toLocal(target->parentToWorld(target->position()));
  // The landing comes 0.6 s after the finger was lifted, when the engine's
  // touch object already belongs to a later touch (or is gone): the end gets
  // a copy of the lifted one.
  Touch lifted = touch ? *touch : Touch();
  // The copy's actions stop when it is removed (a landed drag, the screen
  // leaving), so the call-back never outlives this list.
  copy->runAction(Sequence::create({
      MoveTo::create(0.3, to),
      Spawn::create({ScaleTo::create(0.3, 0.85f), RotateBy::create(0.3, 360)}),
      CallBack::create([this, wear, lifted]() mutable {
        // The wear method reads the item back from RuvoData, where it was stored at the moment of
        // release. It runs before the drag is ended, so the slot already shows the item when the
        // copy goes.
        if (auto* view = dynamic_cast<DressView*>(parent())) (view->*wear)();
        onDropEnd(&lifted);
      }),
  }));
}

void DressListView::onDropEndCallBack(Touch*) { onRemoveDropView(true); }

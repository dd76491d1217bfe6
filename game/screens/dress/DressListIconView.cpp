/*
 * Turns a click on a list item into a stored choice and a call on the dress-up screen. The
 * category table supplies the setter, and wearOf() supplies the matching screen method.
 */
#include "screens/dress/DressListIconView.h"

#include "screens/dress/DressList.h"
#include "screens/dress/DressView.h"
#include "state/RuvoData.h"

namespace {
using Wear = void (DressView::*)(bool);

// A new category needs a case here as well as a table row, or its clicks do nothing.
Wear wearOf(int style) {
  switch (style) {
    case DRESS_TOUSHI: return &DressView::addTouShi;
    case DRESS_ERHUAN: return &DressView::addErHuan;
    case DRESS_LIANYIQUN: return &DressView::address;
    case DRESS_XIANGLIAN: return &DressView::addXiangLian;
    case DRESS_TOUFA: return &DressView::addTouFa;
    case DRESS_SHOUCHI:
    case DRESS_MOFABANG: return &DressView::addMofabang;
    case DRESS_YUWEI: return &DressView::addyuwei;
    case DRESS_BABY_TOUFA: return &DressView::addBabyHair;
    case DRESS_BABY_TOUSHI: return &DressView::addBabyToushi;
    case DRESS_BABY_DRESS: return &DressView::addBabyDress;
    case DRESS_BABY_WEIBA: return &DressView::addBabyWeiBa;
    default: return nullptr;
  }
}
}  // namespace

void DressListIconView::onClick() {
  const DressCategory* category = getDressCategory(IconStyle);
  Wear wear = wearOf(IconStyle);
  auto* screen = ListView ? dynamic_cast<DressView*>(ListView->parent()) : nullptr;
  // Everything is checked before the store, so a click that cannot be shown records nothing
  // either.
  if (!category || !wear || !screen) return;
  (RuvoData::getInstance()->*category->store)(IconNum);
  (screen->*wear)(true);
}

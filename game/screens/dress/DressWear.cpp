#include "screens/dress/DressWear.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "screens/dress/DressList.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
// Stands for "nothing" on a texture slot, which has no children to remove, and hides back hair.
const char* const kClear = "touming.png";
const char* const kMom = "Mom";
const char* const kBaby = "xiaohai";

struct GroupRow {
  WEAR_GROUP group;
  const char* wearer;
  int (RuvoData::*stored)() const;
  const char* slot;  // the one slot; hair has two (below)
  bool holder;
  const char* prefix;  // item picture prefix
};

// The hair rows have neither slot nor prefix, so wornPictures must deal with them before it
// reaches the general lines that use both.
const GroupRow kGroups[] = {
    {WEAR_TOUFA, kMom, &RuvoData::getTouFa, nullptr, true, nullptr},
    {WEAR_TOUSHI, kMom, &RuvoData::getTouShi, "toushi", false, "5/1/daren/toushi"},
    {WEAR_ERHUAN, kMom, &RuvoData::getErHuan, "erhuan", true, "5/1/daren/erhuan"},
    {WEAR_DRESS, kMom, &RuvoData::getLianYiQun, "dress", false, "5/1/daren/yifu"},
    {WEAR_MOFABANG, kMom, &RuvoData::getShouChi, "mozhang", false, "5/1/daren/mobang"},
    {WEAR_YUWEI, kMom, &RuvoData::getYuWei, "yuwei", true, "5/1/daren/yuwei"},
    {WEAR_BABY_TOUFA, kBaby, &RuvoData::getBabyTouFa, nullptr, true, nullptr},
    {WEAR_BABY_TOUSHI, kBaby, &RuvoData::getBabyTouShi, "toushi", false, "5/1/xiaohai/toushi"},
    {WEAR_BABY_DRESS, kBaby, &RuvoData::getBabyDress, "dress", false, "5/1/xiaohai/yifu"},
    {WEAR_BABY_WEIBA, kBaby, &RuvoData::getBabyWeiBa, "yuwei", true, "5/1/xiaohai/yuwei"},
};

const GroupRow& row(WEAR_GROUP group) {
  for (const GroupRow& r : kGroups) {
    if (r.group == group) return r;
  }
  return kGroups[0];  // every enum value has its row
}
}  // namespace

bool noneIsOwnLook(WEAR_GROUP group) { return group == WEAR_TOUFA || group == WEAR_BABY_TOUFA; }

const char* wearerOf(WEAR_GROUP group) { return row(group).wearer; }

int wornItem(WEAR_GROUP group) { return (RuvoData::getInstance()->*row(group).stored)(); }

std::vector<WornPicture> wornPictures(WEAR_GROUP group, int n) {
  const GroupRow& r = row(group);
  if (group == WEAR_TOUFA || group == WEAR_BABY_TOUFA) {
    if (n < 0) n = 0;  // the figure's own hair, as item 0
    std::string back;
    if (group == WEAR_TOUFA)
      back = n == 11 ? kClear : numberedPicture("5/1/daren/toufa_hou", n);
    else
      back = n == 1 || n == 8 ? numberedPicture("5/1/xiaohai/toufa_hou", n) : kClear;
    const char* front = group == WEAR_TOUFA ? "5/1/daren/toufa_qian" : "5/1/xiaohai/toufa_qian";
    return {{"toufa_hou", true, back}, {"toufa_qian", true, numberedPicture(front, n)}};
  }
  if (n > 0) return {{r.slot, r.holder, numberedPicture(r.prefix, n)}};
  return {{r.slot, r.holder, r.holder ? "" : kClear}};
}

std::vector<std::string> picturesWornNow() {
  std::vector<std::string> pictures;
  for (const GroupRow& r : kGroups) {
    for (const WornPicture& worn : wornPictures(r.group, wornItem(r.group))) {
      if (!worn.picture.empty()) pictures.push_back(worn.picture);
    }
  }
  return pictures;
}

Node* figureSlot(const Node* ui, const char* file, const char* wearer, const char* slot) {
  Node* figure = ui ? ui->childByName(wearer) : nullptr;
  Node* node = figure ? figure->childByName(slot) : nullptr;
  // A missing figure and a missing slot give the same message; without a UI node there is none.
  if (!node && ui) logf("DRESS", "\"%s\": no node \"%s/%s\"; that item is not shown", file, wearer, slot);
  return node;
}

void putOnSlot(Node* slot, const WornPicture& worn, const char* file) {
  if (!slot) return;
  if (worn.holder) {
    // The old item goes first, so that items do not pile up in the holder. An empty picture stops
    // here, with the slot bare.
    slot->removeAllChildren();
    if (worn.picture.empty()) return;
    if (Sprite* item = Sprite::create(worn.picture)) slot->addChild(item);
    return;
  }
  auto* sprite = dynamic_cast<Sprite*>(slot);
  if (!sprite) {
    logf("DRESS", "\"%s\": \"%s\" is not a sprite; it cannot show \"%s\"", file, slot->name().c_str(),
         worn.picture.c_str());
    return;
  }
  sprite->setPicture(worn.picture);
}

void wearAtOnce(const Node* ui, const char* file, WEAR_GROUP group, int n) {
  // An empty result, as for a head ornament taken off, leaves the figure untouched.
  for (const WornPicture& worn : wornPictures(group, n)) {
    putOnSlot(figureSlot(ui, file, wearerOf(group), worn.slot), worn, file);
  }
}

// What each stored item puts on the mother ("Mom") and her baby ("xiaohai"):
// one set of rules for every screen that shows them dressed. The dress-up
// screen adds its fly-ins, sparkles and dings around these rules; the show
// screen puts everything on at once.
//
// Slots are children of the figures, which are children of a screen's UI
// node:
//   holder slots (their children are replaced by one sprite):
//     Mom: toufa_hou, toufa_qian, erhuan, yuwei; xiaohai: toufa_hou,
//     toufa_qian, yuwei
//   texture slots (a sprite whose picture is replaced):
//     Mom: toushi, dress, mozhang; xiaohai: toushi, dress
// Item n of a slot shows "5/1/daren/<slot picture>n.png" on the mother and
// "5/1/xiaohai/<...>n.png" on the baby, except that the mother's back hair
// of item 11 and the baby's back hair of every item but 1 and 8 are
// "touming.png" (a transparent picture), so only front hair shows.
// Item 0 or less takes off: holder slots are emptied, the dress, the wand
// and the head ornament become "touming.png". Hair is the one group whose
// item 0 is not "nothing": it is the figure's own hair ("toufa_hou0.png",
// "toufa_qian0.png", which the scene files show in the hair slots), so
// every hair replaces the other whole.
#pragma once
#include <string>
#include <vector>

namespace engine {
class Node;
}

// The slot groups, each filled from one field of RuvoData.
enum WEAR_GROUP {
  WEAR_TOUFA,        // TouFa: both hair slots of the mother
  WEAR_TOUSHI,       // TouShi
  WEAR_ERHUAN,       // ErHuan
  WEAR_DRESS,        // LianYiQun
  WEAR_MOFABANG,     // ShouChi: the wand "mozhang"
  WEAR_YUWEI,        // YuWei
  WEAR_BABY_TOUFA,   // BabyTouFa: both hair slots of the baby
  WEAR_BABY_TOUSHI,  // BabyTouShi
  WEAR_BABY_DRESS,   // BabyDress
  WEAR_BABY_WEIBA,   // BabyWeiBa
};

struct WornPicture {
  const char* slot;
  bool holder;          // holder slot, else texture slot
  std::string picture;  // for a holder, "" empties it
};

// True where item 0 (or less) is the figure's own look rather than nothing
// worn: a screen that builds the figures from the stored items keeps its
// scene file's look there.
bool noneIsOwnLook(WEAR_GROUP group);
// "Mom" or "xiaohai".
const char* wearerOf(WEAR_GROUP group);
// The item of the group stored in RuvoData.
int wornItem(WEAR_GROUP group);
// What item n puts on, slot by slot (hair: behind the head first, then in
// front); for n <= 0 what taking it off leaves.
std::vector<WornPicture> wornPictures(WEAR_GROUP group, int n);

// Every picture the stored items put on both figures (what a screen that
// dresses them from the store reads).
std::vector<std::string> picturesWornNow();

// A slot of the figures under `ui`, or null; a missing one is logged once
// per call, naming the scene file.
engine::Node* figureSlot(const engine::Node* ui, const char* file, const char* wearer, const char* slot);
// Shows the picture on the slot at once (a texture slot that is not a
// sprite is logged). A null slot does nothing.
void putOnSlot(engine::Node* slot, const WornPicture& worn, const char* file);
// Every slot of the group as item n has it, at once, without any effect.
void wearAtOnce(const engine::Node* ui, const char* file, WEAR_GROUP group, int n);

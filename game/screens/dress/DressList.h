// The twelve item categories of the dress-up screen: which tray button opens
// each, who wears it, its list pictures, how many items it has, the name the
// lock registry knows its icons by, whether its items can be dragged out of
// the list, and the game-state field that keeps the chosen item.
//
// Items are numbered from 0 (the take-off item) to count - 1; the list
// picture of item i is the prefix, i in decimal and ".png".
#pragma once
#include <string>
#include <vector>

class RuvoData;

enum DRESS_LIST {
  DRESS_TOUSHI = 2,        // mother's head ornament
  DRESS_ERHUAN = 3,        // earrings
  DRESS_LIANYIQUN = 4,     // dress
  DRESS_XIANGLIAN = 5,     // necklace (only recorded)
  DRESS_TOUFA = 6,         // hair
  DRESS_SHOUCHI = 7,       // the wand, from the "shouchi" button
  DRESS_YUWEI = 9,         // tail
  DRESS_MOFABANG = 10,     // the wand again, from "mofabang", draggable
  DRESS_BABY_TOUFA = 11,   // baby's hair
  DRESS_BABY_TOUSHI = 12,  // baby's head ornament
  DRESS_BABY_DRESS = 13,   // baby's dress
  DRESS_BABY_WEIBA = 14,   // baby's tail
};

struct DressCategory {
  DRESS_LIST list;
  const char* button;      // tray button that opens the list
  const char* wearer;      // "Mom" or "xiaohai"
  const char* listPrefix;  // list picture prefix
  int count;
  const char* iconName;
  bool draggable;
  int (RuvoData::*stored)() const;
  void (RuvoData::*store)(int);
};

// Every category, in the order of the enum.
const std::vector<DressCategory>& dressCategories();
// The category of a list value, or null for any other value (8 among them).
const DressCategory* getDressCategory(int list);
// The category a tray button opens, or null.
const DressCategory* getDressCategoryByButton(const std::string& button);
// prefix + n + ".png".
std::string numberedPicture(const std::string& prefix, int n);

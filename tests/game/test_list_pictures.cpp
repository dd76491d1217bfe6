// Every choice is visible: in every item list of the game (both makeup
// screens and dress-up), no two items show the same picture, neither in the
// list nor, for makeup, on the face. Read from the generated pack.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Image.h"
#include "screens/dress/DressList.h"
#include "screens/makeup/MakeUpKit.h"

using namespace engine;

namespace {

struct PictureList {
  std::string name;
  std::vector<std::string> files;
};

std::vector<PictureList> everyList() {
  std::vector<PictureList> lists;
  for (const MakeUpLook* look : {&motherMakeUp(), &babyMakeUp()}) {
    for (const MakeUpList& l : look->lists) {
      PictureList icons{std::string(l.iconName) + " icons", {}}, shown{std::string(l.iconName) + " on the face", {}};
      const MakeUpTool* tool = l.tool ? look->tool(l.tool) : nullptr;
      for (int n = 1; n <= l.count; ++n) {
        icons.files.push_back(l.iconStem + std::to_string(n) + ".png");
        shown.files.push_back((tool ? tool->paintStem : look->pupils) + std::to_string(n) + ".png");
      }
      lists.push_back(icons);
      lists.push_back(shown);
    }
  }
  for (const DressCategory& c : dressCategories()) {
    PictureList icons{std::string(c.iconName) + " icons (dress-up)", {}};
    for (int i = 0; i < c.count; ++i) icons.files.push_back(numberedPicture(c.listPrefix, i));
    lists.push_back(icons);
  }
  return lists;
}

// How many pixels of two pictures of one size a child sees differ (each
// laid over grey, as a list cell or a face would show it), and how many are
// drawn in either.
struct Difference {
  int changed = 0, drawn = 0;
};
Difference compare(const Image& a, const Image& b) {
  Difference d;
  const uint8_t *p = a.pixels(), *q = b.pixels();
  for (int i = 0; i < a.width() * a.height(); ++i, p += 4, q += 4) {
    if (p[3] == 0 && q[3] == 0) continue;
    ++d.drawn;
    int sum = 0;
    for (int k = 0; k < 3; ++k) {
      int x = (p[k] * p[3] + 200 * (255 - p[3])) / 255, y = (q[k] * q[3] + 200 * (255 - q[3])) / 255;
      sum += std::abs(x - y);
    }
    d.changed += sum > 48;
  }
  return d;
}

// Pairs known to look alike until their art is redrawn: the mother's hair
// list repeats its first three pictures as items 9 to 11. Each must still
// look alike (so the entry goes when the art is mended); any other pair fails.
const char* const kAwaitingArt[][2] = {
    {"5/2/da/toufa_ui1.png", "5/2/da/toufa_ui9.png"},
    {"5/2/da/toufa_ui2.png", "5/2/da/toufa_ui10.png"},
    {"5/2/da/toufa_ui3.png", "5/2/da/toufa_ui11.png"},
};
bool awaitingArt(const std::string& a, const std::string& b) {
  for (const auto& pair : kAwaitingArt) {
    if (a == pair[0] && b == pair[1]) return true;
  }
  return false;
}

class ListPictures : public GameFixture {};

TEST_F(ListPictures, NoTwoItemsOfAListLookAlike) {
  for (const PictureList& list : everyList()) {
    SCOPED_TRACE(list.name);
    std::vector<Strong<Image>> pictures;
    for (const std::string& file : list.files) {
      pictures.emplace_back(Image::createFromFile(file));
      ASSERT_TRUE(pictures.back()) << file << " is in the pack";
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
      for (size_t j = i + 1; j < pictures.size(); ++j) {
        const Image &a = *pictures[i], &b = *pictures[j];
        if (a.width() != b.width() || a.height() != b.height()) continue;
        Difference d = compare(a, b);
        bool alike = d.changed < std::max(20, d.drawn / 50);
        if (awaitingArt(list.files[i], list.files[j])) {
          EXPECT_TRUE(alike) << list.files[i] << " and " << list.files[j] << " differ now: drop them from kAwaitingArt";
          continue;
        }
        EXPECT_FALSE(alike) << list.files[i] << " and " << list.files[j] << " look alike (" << d.changed << " of "
                            << d.drawn << " drawn pixels differ)";
      }
    }
  }
}

}  // namespace

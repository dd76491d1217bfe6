// Every choice is visible: in every item list of the game (both makeup
// screens and dress-up), no two items show the same picture, neither in the
// list nor, for makeup, on the face. Read from the generated pack.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "engine/Image.h"
#include "screens/dress/DressList.h"
#include "screens/dress/DressWear.h"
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
        EXPECT_FALSE(alike) << list.files[i] << " and " << list.files[j] << " look alike (" << d.changed << " of "
                            << d.drawn << " drawn pixels differ)";
      }
    }
  }
}

// On the dress-up figures too: every two items of a list differ in at least
// one of the pictures they put on (hair puts on two; most baby hair has no
// back hair, as item 0 and the take-off items have nothing).
TEST_F(ListPictures, NoTwoDressUpItemsLookAlikeOnTheFigure) {
  const std::pair<DRESS_LIST, WEAR_GROUP> lists[] = {
      {DRESS_TOUSHI, WEAR_TOUSHI},         {DRESS_ERHUAN, WEAR_ERHUAN},           {DRESS_LIANYIQUN, WEAR_DRESS},
      {DRESS_TOUFA, WEAR_TOUFA},           {DRESS_MOFABANG, WEAR_MOFABANG},       {DRESS_YUWEI, WEAR_YUWEI},
      {DRESS_BABY_TOUFA, WEAR_BABY_TOUFA}, {DRESS_BABY_TOUSHI, WEAR_BABY_TOUSHI}, {DRESS_BABY_DRESS, WEAR_BABY_DRESS},
      {DRESS_BABY_WEIBA, WEAR_BABY_WEIBA}};
  auto load = [](const WornPicture& w) {
    return Strong<Image>(Image::createFromFile(w.picture.empty() ? "touming.png" : w.picture));
  };
  for (auto [list, group] : lists) {
    const DressCategory* category = getDressCategory(list);
    ASSERT_NE(nullptr, category);
    SCOPED_TRACE(category->iconName);
    for (int a = 0; a < category->count; ++a) {
      for (int b = a + 1; b < category->count; ++b) {
        std::vector<WornPicture> x = wornPictures(group, a), y = wornPictures(group, b);
        ASSERT_EQ(x.size(), y.size());
        bool differ = false;
        for (std::size_t k = 0; k < x.size() && !differ; ++k) {
          Strong<Image> p = load(x[k]), q = load(y[k]);
          ASSERT_TRUE(p && q) << x[k].picture << ", " << y[k].picture << " are in the pack";
          if (p->width() != q->width() || p->height() != q->height())
            differ = true;
          else {
            Difference d = compare(*p, *q);
            differ = d.changed >= std::max(20, d.drawn / 50);
          }
        }
        EXPECT_TRUE(differ) << "items " << a << " and " << b << " look alike on the figure";
      }
    }
  }
}

}  // namespace

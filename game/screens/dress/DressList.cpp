#include "screens/dress/DressList.h"

#include "state/RuvoData.h"

const std::vector<DressCategory>& dressCategories() {
  using D = RuvoData;
  static const std::vector<DressCategory> table = {
      {DRESS_TOUSHI, "toushi", "Mom", "5/2/da/toushi_ui", 12, "toushi", false, &D::getTouShi, &D::setTouShi},
      {DRESS_ERHUAN, "earring", "Mom", "5/2/da/erhuan_ui", 12, "erhuan", false, &D::getErHuan, &D::setErHuan},
      {DRESS_LIANYIQUN, "dress", "Mom", "5/2/da/yifu_ui", 12, "lianyiqun", true, &D::getLianYiQun, &D::setLianYiQun},
      {DRESS_XIANGLIAN, "neck", "Mom", "4/1/xiangquan_ui", 11, "xianglian", false, &D::getXiangLian, &D::setXiangLian},
      {DRESS_TOUFA, "hair", "Mom", "5/2/da/toufa_ui", 12, "toufa", false, &D::getTouFa, &D::setTouFa},
      {DRESS_SHOUCHI, "shouchi", "Mom", "5/2/da/mobang_ui", 12, "mobang", false, &D::getShouChi, &D::setShouChi},
      {DRESS_YUWEI, "weiba", "Mom", "5/2/da/yuwei_ui", 12, "yuwei", false, &D::getYuWei, &D::setYuWei},
      {DRESS_MOFABANG, "mofabang", "Mom", "5/2/da/mobang_ui", 12, "mobang", true, &D::getShouChi, &D::setShouChi},
      {DRESS_BABY_TOUFA, "babyhair", "xiaohai", "5/2/xiao/toufa_ui", 8, "baby_hair", false, &D::getBabyTouFa,
       &D::setBabyTouFa},
      {DRESS_BABY_TOUSHI, "babytoushi", "xiaohai", "5/2/xiao/toushi_ui0", 8, "baby_toushi", false, &D::getBabyTouShi,
       &D::setBabyTouShi},
      {DRESS_BABY_DRESS, "babydress", "xiaohai", "5/2/xiao/yifu_ui", 8, "baby_yifu", true, &D::getBabyDress,
       &D::setBabyDress},
      {DRESS_BABY_WEIBA, "babyweiba", "xiaohai", "5/2/xiao/yuwei_ui", 8, "baby_yuwei", false, &D::getBabyWeiBa,
       &D::setBabyWeiBa},
  };
  return table;
}

const DressCategory* getDressCategory(int list) {
  for (const DressCategory& c : dressCategories()) {
    if (c.list == list) return &c;
  }
  return nullptr;
}

const DressCategory* getDressCategoryByButton(const std::string& button) {
  for (const DressCategory& c : dressCategories()) {
    // One side is a std::string, so this compares the text and not the pointers.
    if (button == c.button) return &c;
  }
  return nullptr;
}

// The number is not padded: "5/2/da/toushi_ui" with 3 ends in "toushi_ui3.png", while the prefix
// "5/2/xiao/toushi_ui0" with 7 ends in "toushi_ui07.png".
std::string numberedPicture(const std::string& prefix, int n) { return prefix + std::to_string(n) + ".png"; }

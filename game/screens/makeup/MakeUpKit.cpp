#include "screens/makeup/MakeUpKit.h"

#include "state/RuvoData.h"

namespace {
using D = RuvoData;
constexpr int kBrush = 25;
// The blush brush is a big soft one: one rub over a cheek covers its blush,
// so the blush never ends in a straight cut where a narrower stroke stopped.
constexpr int kBlushBrush = 40;
// The mother's lipstick reaches over the whole height of her lips (about 50
// pixels): one rub across them, even a little above or below their middle,
// fills the upper lip and the lower, where a narrow one left a streak. The
// paint is the lips alone, so the width never takes it off them.
constexpr int kLipstick = 36;
}  // namespace

// Compares the whole name and returns null for names that are no tool, such as "yanxianhe". The
// result points into this look's own table: it stays valid as long as the look does, which for the
// two looks below is the whole run.
const MakeUpTool* MakeUpLook::tool(const std::string& name) const {
  for (const MakeUpTool& t : tools) {
    if (name == t.name) return &t;
  }
  return nullptr;
}

// Values are matched, not used as indexes, because the baby's table has gaps: it goes from 1 to 8
// and has no 11, so list(11) finds a row for the mother and null for the baby.
const MakeUpList* MakeUpLook::list(int value) const {
  for (const MakeUpList& l : lists) {
    if (l.value == value) return &l;
  }
  return nullptr;
}

// Having a list does not make a button a box: "yanjinghe" opens list 1 in both looks, yet the
// answer for it is false. Spelling must agree exactly between the tables, as with "konghonghe".
bool MakeUpLook::isBox(const std::string& name) const {
  for (const std::string& b : boxes) {
    if (b == name) return true;
  }
  return false;
}

const MakeUpLook& motherMakeUp() {
  static const MakeUpLook look = {
      "3_bj.csb",
      "3.csb",
      "frame_list.csb",
      "3_ui.csb",
      4,
      "3/1/tongkong",
      {
          // clang-format off
          {"yanxianbi", "3/3/daoju17.png", false, "3/3/yanxian_y", {4.45f, 157.47f}, false,
           "3/1/yanxian", "yanxian", "3/1/yanxian1.png", kBrush, 7, &D::getYanXian},
          {"meibi1", "3/3/daoju26.png", true, "3/3/meimao1_y", {81.29f, 174.63f}, false,
           "3/1/meimao1_", "meimao", "1/1/shenti4.png", kBrush, 2, &D::getMeiMao1},
          {"meibi2", "3/3/daoju27.png", true, "3/3/meimao2_y", {81.29f, 174.63f}, false,
           "3/1/meimao2_", "meimao", "1/1/shenti4.png", kBrush, 3, &D::getMeiMao2},
          {"meibi3", "3/3/daoju28.png", true, "3/3/meimao3_y", {81.29f, 174.63f}, false,
           "3/1/meimao3_", "meimao", "1/1/shenti4.png", kBrush, 4, &D::getMeiMao3},
          {"meibi4", "3/3/daoju29.png", true, "3/3/meimao4_y", {81.29f, 174.63f}, false,
           "3/1/meimao4_", "meimao", "1/1/shenti4.png", kBrush, 5, &D::getMeiMao4},
          {"yanyingshua", "3/3/daoju7.png", false, "3/3/yanying_y", {9.94f, 125.23f}, false,
           "3/1/yanying", "yanying", "3/1/yanying0.png", kBrush, 6, &D::getYanYing},
          {"jiemao1", "3/3/daoju19_.png", false, "3/3/jiemaoshua1_y", {-5.97f, 122.97f}, true,
           "3/1/yanjiemao1_", "yanjiemao", "3/1/yanjiemao0.png", kBrush, 8, &D::getJieMao1},
          {"jiemao2", "3/3/daoju19_.png", false, "3/3/jiemaoshua2_y", {-5.97f, 122.97f}, true,
           "3/1/yanjiemao2_", "yanjiemao", "3/1/yanjiemao0.png", kBrush, 9, &D::getJieMao2},
          {"jiemao3", "3/3/daoju19_.png", false, "3/3/jiemaoshua3_y", {-5.97f, 122.97f}, true,
           "3/1/yanjiemao3_", "yanjiemao", "3/1/yanjiemao0.png", kBrush, 10, &D::getJieMao3},
          {"jiemao4", "3/3/daoju19_.png", false, "3/3/jiemaoshua4_y", {-5.97f, 122.97f}, true,
           "3/1/yanjiemao4_", "yanjiemao", "3/1/yanjiemao0.png", kBrush, 11, &D::getJieMao4},
          {"saihongshua", "3/3/daoju13.png", false, "3/3/saihong_y", {23.7f, 97.3f}, false,
           "3/1/saihong", "saihong", "3/1/saihong0.png", kBlushBrush, 12, &D::getSaiHong},
          {"kouhong", "3/3/daoju4_.png", false, "3/3/kouhong_", {12.62f, 128.24f}, true,
           "3/1/kouhong", "kouhong", "1/1/shenti2.png", kLipstick, 13, &D::getKouHong},
          // clang-format on
      },
      {
          {1, 12, "3/2/tongkong_ui", "tongkong", &D::setYanJing, nullptr},
          {2, 4, "3/2/meimao_ui", "meimao1", &D::setMeiMao1, "meibi1"},
          {3, 4, "3/2/meimao_ui", "meimao2", &D::setMeiMao2, "meibi2"},
          {4, 4, "3/2/meimao_ui", "meimao3", &D::setMeiMao3, "meibi3"},
          {5, 4, "3/2/meimao_ui", "meimao4", &D::setMeiMao4, "meibi4"},
          {6, 12, "3/2/yanying_ui", "yanying", &D::setYanYing, "yanyingshua"},
          {7, 12, "3/2/yanxian_ui", "yanxian", &D::setYanXian, "yanxianbi"},
          {8, 4, "3/2/yanjiemao_ui", "jiemao1", &D::setJieMao1, "jiemao1"},
          {9, 4, "3/2/yanjiemao_ui", "jiemao2", &D::setJieMao2, "jiemao2"},
          {10, 4, "3/2/yanjiemao_ui", "jiemao3", &D::setJieMao3, "jiemao3"},
          {11, 4, "3/2/yanjiemao_ui", "jiemao4", &D::setJieMao4, "jiemao4"},
          {12, 12, "3/2/saihong_ui", "saihong", &D::setSaiHong, "saihongshua"},
          {13, 12, "3/2/kouhong_ui", "kouhong", &D::setKouHong, "kouhong"},
      },
      {
          {"yanjinghe", 1},  {"meibi1", 2},      {"meibi2", 3},     {"meibi3", 4},       {"meibi4", 5},
          {"yanyinghe", 6},  {"yanyingshua", 6}, {"yanxianhe", 7},  {"yanxianbi", 7},    {"jiemaohe1", 8},
          {"jiemao1", 8},    {"jiemaohe2", 9},   {"jiemao2", 9},    {"jiemaohe3", 10},   {"jiemao3", 10},
          {"jiemaohe4", 11}, {"jiemao4", 11},    {"saihonghe", 12}, {"saihongshua", 12}, {"konghonghe", 13},
          {"kouhong", 13},
      },
      {"yanxianhe", "yanyinghe", "jiemaohe1", "jiemaohe2", "jiemaohe3", "jiemaohe4", "saihonghe", "konghonghe"},
      {"3/1/yanxian1.png", "1/1/shenti4.png", "3/1/yanying0.png", "3/1/yanjiemao0.png", "3/1/saihong0.png",
       "1/1/shenti2.png"},
  };
  return look;
}

const MakeUpLook& babyMakeUp() {
  static const MakeUpLook look = {
      "4_bj.csb",
      "4.csb",
      "frame_list.csb",
      "4_ui.csb",
      2,
      "4/1/tongkong",
      {
          // clang-format off
          {"jiemao1", "3/3/daoju19_.png", false, "3/3/jiemaoshua1_y", {-5.97f, 122.97f}, true,
           "4/1/yanjiemao1_", "yanjiemao", "4/1/yanjiemao0.png", kBrush, 8, &D::getJieMao1},
          {"jiemao2", "3/3/daoju19_.png", false, "3/3/jiemaoshua2_y", {-5.97f, 122.97f}, true,
           "4/1/yanjiemao2_", "yanjiemao", "4/1/yanjiemao0.png", kBrush, 9, &D::getJieMao2},
          {"jiemao3", "3/3/daoju19_.png", false, "3/3/jiemaoshua3_y", {-5.97f, 122.97f}, true,
           "4/1/yanjiemao3_", "yanjiemao", "4/1/yanjiemao0.png", kBrush, 10, &D::getJieMao3},
          {"saihongshua", "3/3/daoju13.png", false, "3/3/saihong_y", {23.7f, 97.3f}, false,
           "4/1/saihong", "saihong", "4/1/saihong0.png", kBlushBrush, 12, &D::getSaiHong},
          {"kouhong", "3/3/daoju4_.png", false, "3/3/kouhong_", {12.62f, 128.24f}, true,
           "4/1/zui", "zui", "4/1/zui0.png", kBrush, 13, &D::getKouHong},
          // clang-format on
      },
      {
          {1, 8, "4/2/tongkong_ui", "babytongkong", &D::setYanJing, nullptr},
          {8, 4, "3/2/yanjiemao_ui", "babyjiemao1", &D::setJieMao1, "jiemao1"},
          {9, 4, "3/2/yanjiemao_ui", "babyjiemao2", &D::setJieMao2, "jiemao2"},
          {10, 4, "3/2/yanjiemao_ui", "babyjiemao3", &D::setJieMao3, "jiemao3"},
          {12, 12, "3/2/saihong_ui", "babysaihong", &D::setSaiHong, "saihongshua"},
          {13, 12, "3/2/kouhong_ui", "babykouhong", &D::setKouHong, "kouhong"},
      },
      {
          {"yanjinghe", 1},
          {"jiemaohe1", 8},
          {"jiemao1", 8},
          {"jiemaohe2", 9},
          {"jiemao2", 9},
          {"jiemaohe3", 10},
          {"jiemao3", 10},
          {"konghonghe", 13},
          {"kouhong", 13},
          {"saihonghe", 12},
          {"saihongshua", 12},
      },
      {"jiemaohe1", "jiemaohe2", "jiemaohe3", "saihonghe", "konghonghe"},
      {"4/1/yanjiemao0.png", "4/1/saihong0.png", "4/1/zui0.png"},
  };
  return look;
}

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "state/RuvoData.h"

namespace {
// The looks a fresh child sees, which a stored record without a look's key
// also reads as: the eye colour 2 and the blush 5, nothing worn on the head,
// ears or neck (item 0), every other colour and item 1.
const std::map<std::string, int> kLaunchLookExceptions = {
    {"YanJing", 2}, {"SaiHong", 5}, {"TouShi", 0}, {"TouSha", 0}, {"ErHuan", 0}, {"XiangLian", 0}, {"BabyTouShi", 0},
};
}  // namespace

TEST(RuvoData, FreshLaunchDefaults) {
  RuvoData* d = RuvoData::getInstance();
  ASSERT_FALSE(RuvoData::looks().empty());
  // Every look row is applied by a reset, whatever it held.
  for (const RuvoData::Look& look : RuvoData::looks()) d->setLook(look, look.launchDefault + 7);
  d->resetToDefaults();
  std::size_t exceptions = 0;
  for (const RuvoData::Look& look : RuvoData::looks()) {
    SCOPED_TRACE(look.name);
    auto pinned = kLaunchLookExceptions.find(look.name);
    exceptions += pinned != kLaunchLookExceptions.end() ? 1 : 0;
    EXPECT_EQ(pinned != kLaunchLookExceptions.end() ? pinned->second : 1, look.launchDefault);
    EXPECT_EQ(look.launchDefault, d->getLook(look));
    std::string shown;
    ASSERT_TRUE(d->describe(look.name, &shown));
    EXPECT_EQ(std::to_string(look.launchDefault), shown) << "the row names the property it resets";
  }
  EXPECT_EQ(kLaunchLookExceptions.size(), exceptions) << "a pinned look has no row";
  for (int v : {d->getCoinNum(), d->getRewardVideoStepNum()}) EXPECT_EQ(0, v);
  for (bool b : {d->getMapMask(), d->getMapPlay(), d->getMapMomMakeup(), d->getMapBabyMakeup(), d->getMapMakeup(),
                 d->getMapDress(), d->getMapMaskFirst(), d->getMapPlayFirst(), d->getMapDressFirst(), d->getFirstHome(),
                 d->getIsCommon(), d->getBannerVisible(), d->getRewardVideoSuccess()})
    EXPECT_FALSE(b);
  EXPECT_EQ(nullptr, d->getSaveFace());
  EXPECT_EQ(nullptr, d->getOpenLock());
}

TEST(RuvoData, SettersStoreUncheckedAndDescribeByName) {
  RuvoData* d = RuvoData::getInstance();
  d->resetToDefaults();
  d->setKouHong(99);  // no list offers 99: stored anyway
  d->setMapDress(true);
  std::string v;
  // describe() looks a value up by its name and writes it as text: an int in decimal, a bool as a
  // word, an unset object as null. A name it doesn't know is reported through the false result.
  ASSERT_TRUE(d->describe("KouHong", &v));
  EXPECT_EQ("99", v);
  ASSERT_TRUE(d->describe("MapDress", &v));
  EXPECT_EQ("true", v);
  ASSERT_TRUE(d->describe("SaveFace", &v));
  EXPECT_EQ("null", v);
  EXPECT_FALSE(d->describe("NoSuchThing", &v));
  d->resetToDefaults();
  EXPECT_EQ(1, d->getKouHong());
}

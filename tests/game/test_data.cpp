/*
 * Checks what RuvoData holds after resetToDefaults() and how its setters and describe() treat
 * values. Both tests work on the instance from getInstance(), which outlives a single test, so
 * each resets it first and can run in either order. The second test also resets at the end, to see
 * a changed value return to its default.
 */
#include <gtest/gtest.h>

#include "state/RuvoData.h"

TEST(RuvoData, FreshLaunchDefaults) {
  RuvoData* d = RuvoData::getInstance();
  d->resetToDefaults();
  EXPECT_EQ(2, d->getYanJing());
  EXPECT_EQ(5, d->getSaiHong());
  for (int v : {d->getMeiMao1(), d->getMeiMao2(), d->getMeiMao3(), d->getMeiMao4(), d->getYanYing(), d->getYanXian(),
                d->getJieMao1(), d->getJieMao2(), d->getJieMao3(), d->getJieMao4(), d->getKouHong()})
    EXPECT_EQ(1, v) << "every other makeup colour starts at 1";
  for (int v : {d->getTouFa(), d->getLianYiQun(), d->getYuWei(), d->getShouChi(), d->getBabyTouFa(), d->getBabyDress(),
                d->getBabyWeiBa()})
    EXPECT_EQ(1, v) << "hair, dress, tail and wand start at item 1";
  for (int v : {d->getTouShi(), d->getTouSha(), d->getErHuan(), d->getXiangLian(), d->getBabyTouShi(), d->getCoinNum(),
                d->getRewardVideoStepNum()})
    EXPECT_EQ(0, v);
  for (bool b : {d->getMapMask(), d->getMapPlay(), d->getMapMomMakeup(), d->getMapBabyMakeup(), d->getMapMakeup(),
                 d->getMapDress(), d->getMapMaskFirst(), d->getMapPlayFirst(), d->getMapDressFirst(),
                 d->getFirstHome(), d->getIsCommon(), d->getBannerVisible(), d->getRewardVideoSuccess()})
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

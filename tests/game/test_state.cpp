#include <fstream>

#include "GameFixture.h"
#include "audio/RuvoSoundManager.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

namespace {
class PersistenceTest : public GameFixture {};

class SoundTest : public GameFixture {
protected:
  RuvoSoundManager* sound = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    // Sound files of our own, so the test does not depend on the pack.
    std::string dir = settingsDir + "/sounds";
    (void)std::system(("mkdir -p '" + dir + "'").c_str());
    for (const char* name : {"loop.mp3", "other.mp3", "tool1.mp3", "tool2.mp3", "tool3.mp3", "bg.mp3"})
      std::ofstream(dir + "/" + name) << "not decoded by the recording mixer";
    Files::instance().addSearchPath(dir);
    recordSound();
    sound = RuvoSoundManager::getInstance();
  }
};
}  // namespace

TEST_F(PersistenceTest, OnlyTheFiveStoredValuesSurviveARestart) {
  RuvoData* d = RuvoData::getInstance();
  d->setMapMask(true);
  d->setMapMakeup(true);
  d->setMapDress(true);
  d->setCoinNum(37);
  d->setRewardVideoStepNum(4);
  d->setMapPlay(true);
  d->setMapMomMakeup(true);
  d->setKouHong(7);
  d->setTouFa(3);
  d->setMapMaskFirst(true);
  RuvoLocalManager::getInstance()->onWriteLocal();

  launch(680, 1024);  // a new run in the same settings folder
  EXPECT_TRUE(d->getMapMask());
  EXPECT_TRUE(d->getMapMakeup());
  EXPECT_TRUE(d->getMapDress());
  EXPECT_EQ(37, d->getCoinNum());
  EXPECT_EQ(4, d->getRewardVideoStepNum());
  EXPECT_FALSE(d->getMapPlay()) << "play progress is not kept";
  EXPECT_FALSE(d->getMapMomMakeup());
  EXPECT_FALSE(d->getMapMaskFirst());
  EXPECT_EQ(1, d->getKouHong()) << "colours start fresh";
  EXPECT_EQ(1, d->getTouFa());
}

TEST_F(PersistenceTest, ProgressWithoutACoinOrLockEventIsLost) {
  RuvoData* d = RuvoData::getInstance();
  d->setCoinNum(5);
  RuvoLocalManager::getInstance()->onWriteLocal();
  d->setMapMask(true);  // skin care done, but nothing writes afterwards
  launch(680, 1024);
  EXPECT_FALSE(d->getMapMask());
  EXPECT_EQ(5, d->getCoinNum());
}

TEST_F(PersistenceTest, FirstLaunchReadsDefaultsAndWritesTheFiveKeys) {
  RuvoData* d = RuvoData::getInstance();
  EXPECT_FALSE(d->getMapMask());
  EXPECT_EQ(0, d->getCoinNum());
  EXPECT_EQ(0, d->getRewardVideoStepNum());
  d->setCoinNum(12);
  RuvoLocalManager::getInstance()->onWriteLocal();
  Settings& store = Settings::instance();
  EXPECT_EQ(12, store.getInt("coin", -1));
  for (const char* key : {"mapStep1", "mapStep2", "mapStep3", "rewardVideoStepNum", "coin"})
    EXPECT_TRUE(store.has(key)) << key;
}

TEST_F(SoundTest, LoopsAreStoppedOldestFirstByName) {
  sound->onPlayLoopEffect("loop.mp3");
  sound->onPlayLoopEffect("other.mp3");
  sound->onPlayLoopEffect("loop.mp3");
  ASSERT_EQ(3u, sound->getLoopEffects().size());
  unsigned first = sound->getLoopEffects()[0].soundId;
  unsigned third = sound->getLoopEffects()[2].soundId;
  EXPECT_EQ(3, mixer->count("effect"));

  sound->onStopLoopEffect("loop.mp3");
  EXPECT_FALSE(Audio::instance().effectPlaying(first)) << "the older loop stops first";
  EXPECT_TRUE(Audio::instance().effectPlaying(third));
  ASSERT_EQ(2u, sound->getLoopEffects().size());
  EXPECT_EQ("other.mp3", sound->getLoopEffects()[0].name);
  sound->onStopLoopEffect("loop.mp3");
  EXPECT_FALSE(Audio::instance().effectPlaying(third));
  sound->onStopLoopEffect("loop.mp3");  // none left: nothing happens
  EXPECT_EQ(1u, sound->getLoopEffects().size());
}

TEST_F(SoundTest, TheSwitchSilencesEffectsAndPausesMusic) {
  sound->onPlayBgSound("bg.mp3");
  sound->onPlayLoopEffect("loop.mp3");
  unsigned loop = sound->getLoopEffects()[0].soundId;
  sound->onStopSound();
  EXPECT_FALSE(sound->getSoundOn());
  EXPECT_TRUE(sound->getLoopEffects().empty());
  EXPECT_FALSE(Audio::instance().effectPlaying(loop));
  EXPECT_EQ(MusicState::Paused, mixer->music);

  int effectsBefore = mixer->count("effect");
  sound->onPlayEffect("other.mp3");
  sound->onPlayLoopEffect("loop.mp3");
  EXPECT_EQ(effectsBefore, mixer->count("effect")) << "nothing plays with sound off";
  EXPECT_TRUE(sound->getLoopEffects().empty());

  sound->onPlaySound();
  EXPECT_EQ(MusicState::Playing, mixer->music) << "music resumes where it was";
  EXPECT_FALSE(Audio::instance().effectPlaying(loop)) << "the old loop stays stopped";
  sound->onStopLoopEffect("loop.mp3");  // the loop added with sound off was never recorded
  EXPECT_TRUE(sound->getLoopEffects().empty());
}

TEST_F(SoundTest, MusicStartedWithSoundOffIsStoppedAtOnce) {
  sound->onStopSound();
  sound->onPlayBgSound("bg.mp3");
  EXPECT_EQ(MusicState::Stopped, mixer->music);
  EXPECT_EQ(1, mixer->count("music loop"));
}

TEST_F(SoundTest, RandomToolSoundPlaysAboutOneTimeInThree) {
  int before = mixer->count("effect");
  const int kCalls = 3000;
  for (int i = 0; i < kCalls; ++i) {
    sound->onRandomEffect();
    Audio::instance().stopAllEffects();  // keep channels free
  }
  int played = mixer->count("effect") - before;
  EXPECT_GT(played, kCalls / 3 - 150);
  EXPECT_LT(played, kCalls / 3 + 150);
  for (int n = 1; n <= 3; ++n) {
    const int perFile = mixer->played("tool" + std::to_string(n) + ".mp3");
    EXPECT_GT(perFile, played / 3 - 100) << "tool" << n;
    EXPECT_LT(perFile, played / 3 + 100) << "tool" << n;
  }
}

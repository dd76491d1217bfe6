#include <fstream>
#include <iterator>

#include "GameFixture.h"
#include "audio/RuvoSoundManager.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"
#include "state/Wallet.h"

using namespace engine;

namespace {
class PersistenceTest : public GameFixture {};

// Returns the raw bytes, so two saves can be compared exactly. A file that cannot be opened gives
// an empty string and not an error.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SoundTest : public GameFixture {
protected:
  RuvoSoundManager* sound = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    // Sound files of our own, so the test does not depend on the pack.
    std::string dir = settingsDir + "/sounds";
    (void)std::system(("mkdir -p '" + dir + "'").c_str());
    for (const char* name :
         {"loop.mp3", "other.mp3", "tool1.mp3", "tool2.mp3", "tool3.mp3", "bg.mp3", "map.mp3", "game.mp3"})
      std::ofstream(dir + "/" + name) << "not decoded by the recording mixer";
    Files::instance().addSearchPath(dir);
    recordSound();
    sound = RuvoSoundManager::getInstance();
  }
};
}  // namespace

TEST_F(PersistenceTest, MapProgressCoinsAndTheVideoCounterSurviveARestart) {
  RuvoData* d = RuvoData::getInstance();
  d->setCoinNum(37);
  d->setRewardVideoStepNum(4);
  d->setKouHong(7);
  d->setTouFa(3);
  for (auto set :
       {&RuvoData::setMapMask, &RuvoData::setMapPlay, &RuvoData::setMapMomMakeup, &RuvoData::setMapBabyMakeup,
        &RuvoData::setMapMakeup, &RuvoData::setMapDress, &RuvoData::setMapMaskFirst, &RuvoData::setMapPlayFirst}) {
    (d->*set)(true);
  }
  RuvoLocalManager::getInstance()->onWriteLocal();

  launch(680, 1024);  // a new run in the same settings folder
  for (auto get : {&RuvoData::getMapMask, &RuvoData::getMapPlay, &RuvoData::getMapMomMakeup,
                   &RuvoData::getMapBabyMakeup, &RuvoData::getMapMakeup, &RuvoData::getMapDress}) {
    EXPECT_TRUE((d->*get)());
  }
  EXPECT_EQ(37, d->getCoinNum());
  EXPECT_EQ(4, d->getRewardVideoStepNum());
  EXPECT_FALSE(d->getMapMaskFirst()) << "a restart shows no celebration";
  EXPECT_FALSE(d->getMapPlayFirst());
  EXPECT_EQ(1, d->getKouHong()) << "colours start fresh";
  EXPECT_EQ(1, d->getTouFa());
}

TEST_F(PersistenceTest, ARecordFromBeforeTheThreeNewKeysReadsAsBefore) {
  std::ofstream(settingsDir + "/settings.dat", std::ios::binary | std::ios::trunc)
      << encodeSettings({{"coin", {'i', 12}},
                         {"mapStep1", {'b', 1}},
                         {"mapStep2", {'b', 0}},
                         {"mapStep3", {'b', 1}},
                         {"rewardVideoStepNum", {'i', 2}}});
  launch(680, 1024);
  RuvoData* d = RuvoData::getInstance();
  EXPECT_TRUE(d->getMapMask());
  EXPECT_FALSE(d->getMapMakeup());
  EXPECT_TRUE(d->getMapDress());
  EXPECT_EQ(12, d->getCoinNum());
  EXPECT_EQ(2, d->getRewardVideoStepNum());
  EXPECT_FALSE(d->getMapPlay());
  EXPECT_FALSE(d->getMapMomMakeup());
  EXPECT_FALSE(d->getMapBabyMakeup());
}

// Nothing but the flag turning true: a process ended right after it keeps
// the flag, and the rest of the record with it.
TEST_F(PersistenceTest, AProgressFlagTurningTrueIsSavedAtOnce) {
  struct Row {
    const char* name;
    void (RuvoData::*set)(bool);
    bool (RuvoData::*get)() const;
  };
  const Row rows[] = {{"MapMask", &RuvoData::setMapMask, &RuvoData::getMapMask},
                      {"MapPlay", &RuvoData::setMapPlay, &RuvoData::getMapPlay},
                      {"MapMomMakeup", &RuvoData::setMapMomMakeup, &RuvoData::getMapMomMakeup},
                      {"MapBabyMakeup", &RuvoData::setMapBabyMakeup, &RuvoData::getMapBabyMakeup},
                      {"MapDress", &RuvoData::setMapDress, &RuvoData::getMapDress}};
  // The coin setter is not followed by an explicit save, so the coins can only reach the file
  // along with the flag. A new number per row, 1 to 5, keeps an earlier row's save from passing
  // for this one.
  int coins = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RuvoData* d = RuvoData::getInstance();
    d->setCoinNum(++coins);
    (d->*row.set)(true);
    // Stands for the process ending right after the setter: onWriteLocal is not called here, so
    // only what the flag itself saved can come back.
    launch(680, 1024);
    EXPECT_TRUE((d->*row.get)());
    EXPECT_EQ(coins, d->getCoinNum()) << "the whole record is saved";
  }
}

TEST_F(PersistenceTest, TheWalletKeepsItsBoundsAndSavesWhatWasEarnedOrSpent) {
  Settings& store = Settings::instance();
  struct Case {
    int before;
    int earned;  // negative: a price spent
    int after;
  };
  // The last one leaves the wallet empty.
  const Case cases[] = {{0, 30, 30},
                        {Wallet::kMaxCoins - 5, 30, Wallet::kMaxCoins},
                        {Wallet::kMaxCoins, 0, Wallet::kMaxCoins},
                        {30, -20, 10},
                        {10, -20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.earned));
    RuvoData::getInstance()->setCoinNum(c.before);
    if (c.earned >= 0) {
      Wallet::earn(c.earned);
    } else {
      int seenInsideThePurchase = -1;
      Wallet::spend(-c.earned, [&] { seenInsideThePurchase = Wallet::balance(); });
      EXPECT_EQ(c.after, seenInsideThePurchase) << "what the coins buy runs once they are paid";
    }
    EXPECT_EQ(c.after, Wallet::balance());
    EXPECT_EQ(c.after, store.getInt("coin", -1)) << "saved at once";
  }
  EXPECT_FALSE(Wallet::canPay(1)) << "an empty wallet pays nothing";
  for (long long stored : {-4LL, 12LL, 5000000LL}) {
    Wallet::load(stored);
    EXPECT_EQ(Wallet::keep(stored), Wallet::balance());
    EXPECT_EQ(0, store.getInt("coin", -1)) << "loading is not a change to save";
  }
}

TEST_F(PersistenceTest, ReadingTheRecordSavesNothing) {
  RuvoData::getInstance()->setCoinNum(8);
  RuvoData::getInstance()->setMapDress(true);  // saved: coin 8 and dress-up
  const std::string path = settingsDir + "/settings.dat";
  const std::string before = readAll(path);
  launch(680, 1024);  // reads the flags one by one: none of them may write
  EXPECT_EQ(before, readAll(path));
  // A second save would move the first record to the backup file even if the bytes stayed equal,
  // so this catches a rewrite that the comparison above cannot see.
  EXPECT_FALSE(std::ifstream(path + ".bak").good()) << "nothing replaced the saved record";
  EXPECT_EQ(8, RuvoData::getInstance()->getCoinNum());
}

TEST_F(PersistenceTest, OneSaveMovesTheWholeRecordOneGenerationOn) {
  RuvoData* d = RuvoData::getInstance();
  d->setCoinNum(5);
  d->setRewardVideoStepNum(1);
  RuvoLocalManager::getInstance()->onWriteLocal();
  // The second save has to differ in both values. A backup of 9 and 1, or 5 and 2, would then
  // reveal a record saved in pieces.
  d->setCoinNum(9);
  d->setRewardVideoStepNum(2);
  RuvoLocalManager::getInstance()->onWriteLocal();
  // Saved key by key, the backup would hold the record half-way (new coins,
  // old counter); saved at once it holds the previous record whole.
  SettingsValues backup;
  std::string why;
  ASSERT_TRUE(decodeSettings(readAll(settingsDir + "/settings.dat.bak"), &backup, &why)) << why;
  EXPECT_EQ(backup.at("coin").second, 5);
  EXPECT_EQ(backup.at("rewardVideoStepNum").second, 1);
}

TEST_F(PersistenceTest, FirstLaunchReadsDefaultsAndWritesEveryKey) {
  RuvoData* d = RuvoData::getInstance();
  EXPECT_FALSE(d->getMapMask());
  EXPECT_EQ(0, d->getCoinNum());
  EXPECT_EQ(0, d->getRewardVideoStepNum());
  d->setCoinNum(12);
  RuvoLocalManager::getInstance()->onWriteLocal();
  Settings& store = Settings::instance();
  EXPECT_EQ(12, store.getInt("coin", -1));
  for (const char* key :
       {"mapStep1", "mapStep2", "mapStep3", "rewardVideoStepNum", "coin", "mapPlay", "mapMomMakeup", "mapBabyMakeup"})
    EXPECT_TRUE(store.has(key)) << key;
}

TEST_F(SoundTest, LoopsAreStoppedOldestFirstByName) {
  sound->onPlayLoopEffect("loop.mp3");
  sound->onPlayLoopEffect("other.mp3");
  sound->onPlayLoopEffect("loop.mp3");
  ASSERT_EQ(3u, sound->getLoopEffects().size());
  // The ids are kept now because stopping a loop removes its entry. The list goes from loop,
  // other, loop to other, loop and then to other alone.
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

TEST_F(SoundTest, EachSwitchSilencesOnlyItsOwnKind) {
  sound->onPlayBgSound("bg.mp3");
  sound->onPlayLoopEffect("loop.mp3");
  unsigned loop = sound->getLoopEffects()[0].soundId;

  // Music off: the music pauses, effects and loops go on.
  sound->onStopMusic();
  EXPECT_FALSE(sound->getMusicOn());
  EXPECT_TRUE(sound->getSoundOn());
  EXPECT_EQ(MusicState::Paused, mixer->music);
  EXPECT_TRUE(Audio::instance().effectPlaying(loop));
  int effects = mixer->count("effect");
  sound->onPlayEffect("other.mp3");
  EXPECT_EQ(effects + 1, mixer->count("effect")) << "effects play with the music off";
  sound->onPlayMusic();
  EXPECT_EQ(MusicState::Playing, mixer->music);
  EXPECT_EQ(1, mixer->count("resume")) << "the music goes on where it was";
  EXPECT_EQ(1, mixer->count("music loop"));

  // Sound off: effects stop and stay silent, loops are forgotten, the music
  // plays on.
  sound->onStopSound();
  EXPECT_FALSE(sound->getSoundOn());
  EXPECT_TRUE(sound->getMusicOn());
  EXPECT_TRUE(sound->getLoopEffects().empty());
  EXPECT_FALSE(Audio::instance().effectPlaying(loop));
  EXPECT_EQ(MusicState::Playing, mixer->music) << "the music plays with the effects off";
  effects = mixer->count("effect");
  sound->onPlayEffect("other.mp3");
  sound->onPlayLoopEffect("loop.mp3");
  EXPECT_EQ(effects, mixer->count("effect")) << "no effect plays with sound off";
  EXPECT_TRUE(sound->getLoopEffects().empty());

  sound->onPlaySound();
  EXPECT_FALSE(Audio::instance().effectPlaying(loop)) << "the old loop stays stopped";
  sound->onStopLoopEffect("loop.mp3");  // the loop asked for with sound off was never recorded
  EXPECT_TRUE(sound->getLoopEffects().empty());
  sound->onPlayEffect("other.mp3");
  EXPECT_EQ(effects + 1, mixer->count("effect"));
}

// Music follows its switch on every screen: whatever the screen asked for
// while the music was off is what plays when it goes on again.
TEST_F(SoundTest, MusicAskedForWhileTheMusicIsOffPlaysWhenItGoesOn) {
  struct Case {
    const char* name;
    const char* before;  // playing when the switch goes off; null: nothing yet
    const char* asked;   // asked for while it is off
    int startsAfter;     // music started in all, once the switch is on again
  };
  const Case cases[] = {
      {"nothing played yet", nullptr, "bg.mp3", 1},
      {"another screen's piece", "bg.mp3", "map.mp3", 2},
      {"the same piece again", "bg.mp3", "bg.mp3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sound->resetForTests();
    Audio::instance().reset();
    recordSound();
    mixer->calls.clear();
    mixer->music = MusicState::Stopped;
    if (c.before) sound->onPlayBgSound(c.before);
    sound->onStopMusic();
    sound->onPlayBgSound(c.asked);
    EXPECT_NE(MusicState::Playing, mixer->music) << "nothing is heard with the music off";
    sound->onPlayMusic();
    EXPECT_EQ(MusicState::Playing, mixer->music);
    EXPECT_EQ(c.asked, mixer->musicFile());
    EXPECT_EQ(c.startsAfter, mixer->count("music loop"));
  }
}

TEST_F(SoundTest, APieceAskedForAgainGoesOnAndAViewsOwnPieceGivesTheScreensBack) {
  sound->onPlayBgSound("map.mp3");
  sound->onPlayBgSound("map.mp3");
  EXPECT_EQ(1, mixer->count("music loop")) << "the piece playing is not started over";

  sound->onPlayOverBgSound("game.mp3");
  EXPECT_EQ("game.mp3", mixer->musicFile());
  sound->onEndOverBgSound("game.mp3");
  EXPECT_EQ("map.mp3", mixer->musicFile());
  EXPECT_EQ("map.mp3", sound->getBgSound());

  // A screen change while the view is up: the new screen's piece stays.
  sound->onPlayOverBgSound("game.mp3");
  sound->onPlayBgSound("bg.mp3");
  sound->onEndOverBgSound("game.mp3");
  EXPECT_EQ("bg.mp3", mixer->musicFile());
}

TEST_F(SoundTest, RandomToolSoundPlaysAboutOneTimeInThree) {
  int before = mixer->count("effect");
  const int kCalls = 3000;
  for (int i = 0; i < kCalls; ++i) {
    sound->onRandomEffect();
    Audio::instance().stopAllEffects();  // keep channels free
  }
  int played = mixer->count("effect") - before;
  // About 1000 of 3000 calls should play, so 851 to 1149 pass. The spread of such a count is about
  // 26, which makes a chance failure very unlikely.
  EXPECT_GT(played, kCalls / 3 - 150);
  EXPECT_LT(played, kCalls / 3 + 150);
  for (int n = 1; n <= 3; ++n) {
    // Each of the three files should get a third of what played. With 1000 sounds that is 333, and
    // 234 to 432 pass.
    const int perFile = mixer->played("tool" + std::to_string(n) + ".mp3");
    EXPECT_GT(perFile, played / 3 - 100) << "tool" << n;
    EXPECT_LT(perFile, played / 3 + 100) << "tool" << n;
  }
}

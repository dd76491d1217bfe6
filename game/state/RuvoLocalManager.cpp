/*
 * Moves eight values between the settings store and RuvoData, with false or 0 for a key that is
 * absent. Reading ends by installing onWriteLocal as the record's progress saver, so a flag that
 * later turns true comes back here and writes all eight. A change to coins or the video counter
 * triggers no save by itself.
 */
#include "state/RuvoLocalManager.h"

#include "engine/Settings.h"
#include "state/RuvoData.h"

using engine::Settings;

RuvoLocalManager* RuvoLocalManager::getInstance() {
  static RuvoLocalManager* instance = new RuvoLocalManager();
  return instance;
}

void RuvoLocalManager::onReadLocal() {
  Settings& store = Settings::instance();
  RuvoData* data = RuvoData::getInstance();
  // Reading a flag that is true must not save a half-read record.
  data->setProgressSaver(nullptr);
  // The numbered keys stand for MapMask, MapMakeup and MapDress; onWriteLocal must keep the same
  // pairing, or progress changes places after a restart.
  data->setMapMask(store.getBool("mapStep1", false));
  data->setMapMakeup(store.getBool("mapStep2", false));
  data->setMapDress(store.getBool("mapStep3", false));
  data->setRewardVideoStepNum(store.getInt("rewardVideoStepNum", 0));
  data->setCoinNum(store.getInt("coin", 0));
  data->setMapPlay(store.getBool("mapPlay", false));
  data->setMapMomMakeup(store.getBool("mapMomMakeup", false));
  data->setMapBabyMakeup(store.getBool("mapBabyMakeup", false));
  data->setProgressSaver([this] { onWriteLocal(); });
}

void RuvoLocalManager::onWriteLocal() {
  RuvoData* data = RuvoData::getInstance();
  Settings::instance()
      .batch()
      .setInt("coin", data->getCoinNum())
      .setBool("mapStep1", data->getMapMask())
      .setBool("mapStep2", data->getMapMakeup())
      .setBool("mapStep3", data->getMapDress())
      .setInt("rewardVideoStepNum", data->getRewardVideoStepNum())
      .setBool("mapPlay", data->getMapPlay())
      .setBool("mapMomMakeup", data->getMapMomMakeup())
      .setBool("mapBabyMakeup", data->getMapBabyMakeup())
      .commit();  // a failure is logged by the store and retried at the next save
}

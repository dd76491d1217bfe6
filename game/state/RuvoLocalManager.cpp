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
  data->setMapMask(store.getBool("mapStep1", false));
  data->setMapMakeup(store.getBool("mapStep2", false));
  data->setMapDress(store.getBool("mapStep3", false));
  data->setRewardVideoStepNum(store.getInt("rewardVideoStepNum", 0));
  data->setCoinNum(store.getInt("coin", 0));
}

void RuvoLocalManager::onWriteLocal() {
  Settings& store = Settings::instance();
  RuvoData* data = RuvoData::getInstance();
  store.setInt("coin", data->getCoinNum());
  store.setBool("mapStep1", data->getMapMask());
  store.setBool("mapStep2", data->getMapMakeup());
  store.setBool("mapStep3", data->getMapDress());
  store.setInt("rewardVideoStepNum", data->getRewardVideoStepNum());
}

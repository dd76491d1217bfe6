#include "state/RuvoLocalManager.h"

#include <string>

#include "engine/Log.h"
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
  bought_.clear();
  data->setMapMask(store.getBool("mapStep1", false));
  data->setMapMakeup(store.getBool("mapStep2", false));
  data->setMapDress(store.getBool("mapStep3", false));
  data->setRewardVideoStepNum(store.getInt("rewardVideoStepNum", 0));
  const int coins = store.getInt("coin", 0);
  if (coins != RuvoData::keepCoinNum(coins)) {
    engine::logLine("DATA", "the stored coin balance " + std::to_string(coins) + " is outside 0.." +
                        std::to_string(RuvoData::kMaxCoinNum) + ": read as " +
                        std::to_string(RuvoData::keepCoinNum(coins)));
  }
  data->setCoinNum(coins);
  data->setMapPlay(store.getBool("mapPlay", false));
  data->setMapMomMakeup(store.getBool("mapMomMakeup", false));
  data->setMapBabyMakeup(store.getBool("mapBabyMakeup", false));
  data->setProgressSaver([this] { onWriteLocal(); });
}

std::string RuvoLocalManager::boughtKey(const std::string& name, int number) {
  return "bought:" + name + ":" + std::to_string(number);
}

bool RuvoLocalManager::getIsBought(const std::string& name, int number) const {
  return bought_.count({name, number}) != 0 || Settings::instance().getBool(boughtKey(name, number), false);
}

void RuvoLocalManager::addBought(const std::string& name, int number) { bought_.insert({name, number}); }

void RuvoLocalManager::onWriteLocal() {
  RuvoData* data = RuvoData::getInstance();
  Settings::Batch batch = Settings::instance().batch();
  for (const auto& [name, number] : bought_) batch.setBool(boughtKey(name, number), true);
  batch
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

// Copies the values that survive a restart (map progress, coins, the
// watched-video counter) between the game state and the settings store.
#pragma once

class RuvoLocalManager {
public:
  static RuvoLocalManager* getInstance();
  // Loads "mapStep1", "mapStep2", "mapStep3", "rewardVideoStepNum", "coin"
  // and the three progress flags kept beside them ("mapPlay", "mapMomMakeup",
  // "mapBabyMakeup"; absent in records written before them, which then read
  // as false). From then on a stored progress flag that turns true saves the
  // record at once.
  void onReadLocal();
  // Writes the whole record in one commit of the store: a kill at any moment
  // leaves the whole old record or the whole new one.
  void onWriteLocal();

private:
  RuvoLocalManager() = default;
};

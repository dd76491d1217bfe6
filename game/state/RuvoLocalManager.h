// Copies the five values that survive a restart (map progress, coins, the
// watched-video counter) between the game state and the settings store.
#pragma once

class RuvoLocalManager {
public:
  static RuvoLocalManager* getInstance();
  // Loads "mapStep1", "mapStep2", "mapStep3", "rewardVideoStepNum", "coin".
  void onReadLocal();
  // Writes all five; each set is durable when it returns.
  void onWriteLocal();

private:
  RuvoLocalManager() = default;
};

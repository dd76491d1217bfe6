// Copies the values that survive a restart (map progress, coins, the
// watched-video counter) between the game state and the settings store.
#pragma once
#include <set>
#include <string>
#include <utility>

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

  // Items opened with coins stay open across launches: each is kept in the
  // record as "bought:<name>:<number>" (true). Records written before these
  // keys have none, so nothing there was bought. Items a reward video
  // opened are not kept.
  bool getIsBought(const std::string& name, int number) const;
  // Kept with the next onWriteLocal(), in the same commit as the coins
  // paid for it.
  void addBought(const std::string& name, int number);

private:
  RuvoLocalManager() = default;
  static std::string boughtKey(const std::string& name, int number);

  // Bought during this launch (the store has the earlier ones).
  std::set<std::pair<std::string, int>> bought_;
};

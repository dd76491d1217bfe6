#include "state/Wallet.h"

#include <string>

#include "engine/Log.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"

int Wallet::keep(long long coins) { return coins < 0 ? 0 : coins > kMaxCoins ? kMaxCoins : static_cast<int>(coins); }

int Wallet::balance() { return RuvoData::getInstance()->getCoinNum(); }

namespace {
void setBalance(long long coins) { RuvoData::getInstance()->setCoinNum(Wallet::keep(coins)); }
}  // namespace

void Wallet::earn(int coins) {
  setBalance(static_cast<long long>(balance()) + coins);
  RuvoLocalManager::getInstance()->onWriteLocal();
}

void Wallet::spend(int price, const std::function<void()>& bought) {
  setBalance(static_cast<long long>(balance()) - price);
  if (bought) bought();
  RuvoLocalManager::getInstance()->onWriteLocal();
}

void Wallet::load(long long stored) {
  if (stored != keep(stored)) {
    engine::logLine("DATA", "the stored coin balance " + std::to_string(stored) + " is outside 0.." +
                                std::to_string(kMaxCoins) + ": read as " + std::to_string(keep(stored)));
  }
  setBalance(stored);
}

void Wallet::empty() { setBalance(0); }

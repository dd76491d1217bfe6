// The coin balance's one writer. A mini-game's score is earned here, a
// purchase spent here, the stored balance loaded here and start-afresh
// empties it here: the balance stays within 0 ... kMaxCoins whoever asks,
// and what the child earned or spent is saved at once.
//
// The balance itself is RuvoData's CoinNum, which the terminal's scripts and
// the tests may also set directly (its setter keeps the same bounds).
#pragma once
#include <functional>

class Wallet {
public:
  // The most coins a balance holds: six digits on the counters.
  static constexpr int kMaxCoins = 999999;
  // The nearest balance 0 ... kMaxCoins to `coins`.
  static int keep(long long coins);

  static int balance();
  static bool canPay(int price) { return balance() >= price; }

  // Adds what a mini-game paid (kept within bounds), then saves.
  static void earn(int coins);
  // Takes `price` (never below nothing), runs `bought` (what the coins pay
  // for: it may open an item and save that itself), then saves the whole
  // record, so the coins paid and what they bought land in the same save.
  static void spend(int price, const std::function<void()>& bought);
  // The balance read from the stored record, kept within bounds (one line
  // when the stored one was outside them). Not saved: it is what is stored.
  static void load(long long stored);
  // Start afresh: no coins. The caller saves the whole record after.
  static void empty();
};

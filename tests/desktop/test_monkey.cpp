// The monkey's book of coins and progress: what it lets pass and what it
// calls a breach. (Its play is run on the real game by the monkey_* tests.)
#include <gtest/gtest.h>

#include <string>

#include "Monkey.h"

namespace {

MonkeyFacts facts(int coins, int locksLeft, unsigned progress) {
  MonkeyFacts f;
  f.coins = coins;
  f.locksLeft = locksLeft;
  f.progress = progress;
  return f;
}

// Every case starts from 30 coins, 100 locks and one progress flag at a price of 10. With 99 locks
// left one item was opened, so coins may fall by up to 10: 20 is allowed, 10 is a breach. Opening
// without paying is allowed as well.
TEST(MonkeyLedger, CoinsFallOnlyByThePriceOfWhatWasOpened) {
  struct Case {
    const char* what;
    MonkeyFacts next;
    bool holds;
    const char* says;  // part of the reason for a breach
  } cases[] = {
      {"nothing changed", facts(30, 100, 1), true, ""},
      {"coins earned", facts(42, 100, 1), true, ""},
      {"one item bought", facts(20, 99, 1), true, ""},
      {"two items opened, one bought", facts(20, 98, 1), true, ""},
      {"an item opened by a video", facts(30, 99, 1), true, ""},
      {"coins gone, nothing opened", facts(29, 100, 1), false, "coins fell from 30 to 29"},
      {"charged twice for one item", facts(10, 99, 1), false, "1 items were opened"},
      {"a progress flag lost", facts(30, 100, 0), false, "MapMask"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonkeyLedger ledger(10);
    ledger.begin(facts(30, 100, 1));
    std::string why;
    EXPECT_EQ(c.holds, ledger.afterEvent(c.next, &why)) << why;
    // For cases that hold, says is empty, and an empty string is found in any text, so this line
    // only tests the breaches.
    EXPECT_NE(std::string::npos, why.find(c.says)) << "reason \"" << why << "\" should mention " << c.says;
  }
}

TEST(MonkeyLedger, ARestartGivesBackCoinsAndProgressAndStartsTheLocksAfresh) {
  MonkeyLedger ledger(10);
  ledger.begin(facts(30, 100, 0b11));
  std::string why;
  ASSERT_TRUE(ledger.afterEvent(facts(20, 99, 0b11), &why)) << why;
  EXPECT_EQ(10, ledger.spent());

  // The locks go up from 99 to 142, which a restart allows, while the coins stay at 20 and the old
  // flags are kept.
  EXPECT_TRUE(ledger.afterRestart(facts(20, 142, 0b111), &why)) << "a full lock table again, one more flag: " << why;
  // Measured against the restarted state: 142 locks before and after means nothing was opened, so
  // losing 10 coins is a breach.
  EXPECT_FALSE(ledger.afterEvent(facts(10, 142, 0b111), &why)) << "the fresh table is the new start";

  MonkeyLedger lostCoins(10);
  lostCoins.begin(facts(30, 100, 0));
  EXPECT_FALSE(lostCoins.afterRestart(facts(0, 142, 0), &why));
  EXPECT_NE(std::string::npos, why.find("30 coins into 0")) << why;

  MonkeyLedger lostFlag(10);
  lostFlag.begin(facts(30, 100, 0b100010));
  // Bit 5 is set before the restart and gone after it, while bit 1 survives. The reason must name
  // the lost one.
  EXPECT_FALSE(lostFlag.afterRestart(facts(30, 142, 0b000010), &why));
  EXPECT_NE(std::string::npos, why.find(progressFlagName(5))) << why;
}

}  // namespace

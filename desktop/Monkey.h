// Seeded random play through the whole game: taps and drags at random points
// and on random visible nodes, swipes, cancelled touches, back presses, the
// bar's buttons, reward-video call-backs at random moments and restarts in
// the same process on the same settings folder. The same seed on the same
// starting data plays the same game.
//
// While it plays it checks what must always hold and stops at the first
// breach (exit status 1, one "monkey: FAILED" line naming the event):
//   - coins fall only by the price of the items opened in the same event;
//   - a restart gives back the coins and every progress flag reached;
//   - every `checkEvery` events (and at the end) the map and every activity
//     (each screen row with a map place) with a view can be built again
//     through the screen manager, each with its view running and the bar as
//     its row says;
//   - no looping sound outlives its screen;
//   - resident memory after 100 screen changes is within 5 % of what it was
//     after 10, both read on a relaunch in the same process with the map
//     built (not under the address sanitizer, whose quarantine grows by
//     design).
// It ends with one line:
//   monkey: seed S, N events, screens visited 1 2 3 ..., coins C, ...
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

namespace engine {
class DesktopHost;
class Platform;
}  // namespace engine

struct MonkeyOptions {
  uint64_t seed = 1;
  long long events = 1000;
  // Events between two reachability checks.
  long long checkEvery = 10000;
  // Only random taps on the grown-ups' gate (events = taps), reporting how
  // often random tapping answers it.
  bool gateOnly = false;
};

// Plays options.events events on the game already started. Returns 0 when
// everything held, 1 at the first breach.
int runMonkey(const MonkeyOptions& options, engine::Platform& platform, engine::DesktopHost& host, std::ostream& out);

// What the checks compare between two moments.
struct MonkeyFacts {
  int coins = 0;
  int locksLeft = 0;
  // One bit per stored progress step, in the progress model's order (see
  // progressFlagName).
  unsigned progress = 0;
};
// The facts of the running game.
MonkeyFacts currentMonkeyFacts();
// The progress step of bit `bit`, or "" past the last one.
const char* progressFlagName(int bit);

// The book of coins and progress across events and restarts. False, with
// *why set, at a breach.
class MonkeyLedger {
public:
  explicit MonkeyLedger(int price) : price_(price) {}
  // The start of a launch.
  void begin(const MonkeyFacts& facts) { last_ = facts; }
  // After one more event of the same launch: coins fell by no more than the
  // price of the items opened meanwhile, and no progress flag turned false.
  bool afterEvent(const MonkeyFacts& facts, std::string* why);
  // After a restart: the same coins and every flag that was reached. The
  // lock table starts full again, so the facts become the new start.
  bool afterRestart(const MonkeyFacts& facts, std::string* why);

  long long spent() const { return spent_; }
  long long earned() const { return earned_; }

private:
  bool progressKept(const MonkeyFacts& facts, const char* when, std::string* why) const;

  int price_;
  MonkeyFacts last_;
  long long spent_ = 0;
  long long earned_ = 0;
};

// The one in-memory record of everything that outlives a screen: makeup
// colours, worn items, the two snapshots, map progress, coins and the flags
// shared by the host bridge and the dialogs.
//
// Every property has a plain constant getter and a setter, in the
// order of the list below. Setters store what they are given, unchecked,
// except the coin balance, which is kept within 0 ... Wallet::kMaxCoins
// (the game changes it only through the Wallet). The map's progress lives in
// the progress model (state/Progress.h); the game's own steps have named
// accessors here too, and `describe`/`assign` know every step by name. A step
// turning true has the record saved at once, so quitting right after an
// activity keeps it.
#pragma once
#include <string>
#include <vector>

#include "state/Progress.h"
#include "state/Wallet.h"

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine

// It is three records, each with its own reset:
//   SavedProgress: what the child achieved, kept in the stored record (the
//     coin balance, which its setter keeps within 0 ... Wallet::kMaxCoins,
//     and the reward-video step count; the map's steps live in Progress).
//   ChosenLooks: the looks the child chose (colours, worn items) and the two
//     snapshots of them, kept across launches; start-afresh forgets them.
//   LaunchState: what lives only for this launch (host bridge flags, the
//     dialog's open lock), never stored.
//
// SavedProgress rows: X(type, Name, default) plain, C(int, Name, default) for
// the coin balance.
#define RUVO_SAVED_PROGRESS(X, C) \
  C(int, CoinNum, 0)              \
  X(int, RewardVideoStepNum, 0)

// ChosenLooks rows: L(int, Name, default) for a look kept under its own key
// (RuvoLocalManager), in the order they are listed and saved; X for the
// snapshots, which the persistence keeps as files.
#define RUVO_CHOSEN_LOOKS(L, X)                \
  L(int, MeiMao1, 1)                           \
  L(int, MeiMao2, 1)                           \
  L(int, MeiMao3, 1)                           \
  L(int, MeiMao4, 1)                           \
  L(int, YanJing, 2)                           \
  L(int, YanYing, 1)                           \
  L(int, YanXian, 1)                           \
  L(int, JieMao1, 1)                           \
  L(int, JieMao2, 1)                           \
  L(int, JieMao3, 1)                           \
  L(int, JieMao4, 1)                           \
  L(int, SaiHong, 5)                           \
  L(int, KouHong, 1)                           \
  L(int, TouShi, 0)                            \
  L(int, TouSha, 0)                            \
  L(int, ErHuan, 0)                            \
  L(int, YuWei, 1)                             \
  L(int, ShouChi, 1)                           \
  L(int, XiangLian, 0)                         \
  L(int, LianYiQun, 1)                         \
  L(int, TouFa, 1)                             \
  L(int, BabyTouFa, 1)                         \
  L(int, BabyTouShi, 0)                        \
  L(int, BabyDress, 1)                         \
  L(int, BabyWeiBa, 1)                         \
  X(engine::RenderTexture*, SaveFace, nullptr) \
  X(engine::RenderTexture*, SaveXiangLian, nullptr)

// LaunchState rows: X(type, Name, default).
#define RUVO_LAUNCH_STATE(X)          \
  X(bool, FirstHome, false)           \
  X(bool, IsCommon, false)            \
  X(bool, BannerVisible, false)       \
  X(engine::Node*, OpenLock, nullptr) \
  X(bool, RewardVideoSuccess, false)

// Every row of the three records, for what treats them alike (describe,
// assign).
#define RUVO_DATA_PROPERTIES(X, L, C) RUVO_SAVED_PROGRESS(X, C) RUVO_CHOSEN_LOOKS(L, X) RUVO_LAUNCH_STATE(X)

// The map's progress steps of the game's own screens, by name: each has
// get/set<Name> (reached) and get/set<Name>First (just opened), kept in the
// progress model (state/Progress.h), which saves the record when a step
// turns reached.
#define RUVO_PROGRESS_STEPS(P) P(MapMask) P(MapPlay) P(MapMomMakeup) P(MapBabyMakeup) P(MapMakeup) P(MapDress)

class RuvoData {
public:
  // The single instance, created with the defaults on first use.
  static RuvoData* getInstance();

#define RUVO_DATA_ACCESSORS_IN(record, type, Name) \
  type get##Name() const { return record.Name; }   \
  void set##Name(type value) { record.Name = value; }
#define RUVO_SAVED_ACCESSORS(type, Name, def) RUVO_DATA_ACCESSORS_IN(saved_, type, Name)
#define RUVO_KEPT_ACCESSORS(type, Name, def)     \
  type get##Name() const { return saved_.Name; } \
  void set##Name(type value) { saved_.Name = Wallet::keep(value); }
#define RUVO_LOOKS_ACCESSORS(type, Name, def) RUVO_DATA_ACCESSORS_IN(looks_, type, Name)
#define RUVO_LAUNCH_ACCESSORS(type, Name, def) RUVO_DATA_ACCESSORS_IN(launch_, type, Name)
  RUVO_SAVED_PROGRESS(RUVO_SAVED_ACCESSORS, RUVO_KEPT_ACCESSORS)
  RUVO_CHOSEN_LOOKS(RUVO_LOOKS_ACCESSORS, RUVO_LOOKS_ACCESSORS)
  RUVO_LAUNCH_STATE(RUVO_LAUNCH_ACCESSORS)
#undef RUVO_LAUNCH_ACCESSORS
#undef RUVO_LOOKS_ACCESSORS
#undef RUVO_KEPT_ACCESSORS
#undef RUVO_SAVED_ACCESSORS
#undef RUVO_DATA_ACCESSORS_IN
#define RUVO_PROGRESS_ACCESSORS(Name)                                              \
  bool get##Name() const { return Progress::instance().isReached(#Name); }         \
  void set##Name(bool value) { Progress::instance().setReached(#Name, value); }    \
  bool get##Name##First() const { return Progress::instance().justOpened(#Name); } \
  void set##Name##First(bool value) { Progress::instance().setJustOpened(#Name, value); }
  RUVO_PROGRESS_STEPS(RUVO_PROGRESS_ACCESSORS)
#undef RUVO_PROGRESS_ACCESSORS

  // A property by name as text ("true"/"false", a number, or "null"/"set"
  // for pointers), a progress step's "true"/"false" by its name (its mark by
  // the name + "First"); false when nothing has that name. The headless
  // runner's `expect data` uses it.
  bool describe(const std::string& name, std::string* value) const;
  // Sets a bool or int property by name from text ("true"/"false" or a whole
  // number), as `describe` writes it; false, with nothing changed, for an
  // unknown name, a pointer property or text that does not fit the type. The
  // headless runner's `set data` uses it.
  bool assign(const std::string& name, const std::string& value);

  // Back to the launch defaults (tests and the headless runner only), as
  // before the stored record is read: each record reset, and the saver is
  // dropped too, so nothing is saved until the next read installs it again.
  void resetToDefaults();

#define RUVO_DATA_FIELD(type, Name, def) type Name = def;
  // What the child achieved, kept in the stored record. Reset: nothing
  // earned, no step reached (the progress model reset, its saver dropped).
  struct SavedProgress {
    RUVO_SAVED_PROGRESS(RUVO_DATA_FIELD, RUVO_DATA_FIELD)
    void reset();
  };
  // The looks the child chose and the snapshots of them, kept across
  // launches. The record holds one reference to each snapshot (retained by
  // the screen that took it) and releases it when it lets go. Reset: every
  // look at its launch default, no snapshot.
  struct ChosenLooks {
    RUVO_CHOSEN_LOOKS(RUVO_DATA_FIELD, RUVO_DATA_FIELD)
    void reset();
  };
  // What lives only for this launch. OpenLock is the lock node a dialog is
  // opening: it belongs to the screen it sits in, this only points at it
  // (RuvoLockManager sets it and clears it when the dialog ends). Reset:
  // the defaults.
  struct LaunchState {
    RUVO_LAUNCH_STATE(RUVO_DATA_FIELD)
    void reset() { *this = LaunchState{}; }
  };
#undef RUVO_DATA_FIELD

  // The looks the child chose (the L rows above), by name, with their
  // launch defaults: the persistence keeps them, start-afresh resets them.
  struct Look {
    const char* name;
    int ChosenLooks::*field;
    int launchDefault;
  };
  static const std::vector<Look>& looks();
  int getLook(const Look& look) const { return looks_.*look.field; }
  void setLook(const Look& look, int value) { looks_.*look.field = value; }
  // Every look back to its launch default, and the two snapshots dropped
  // (released): what the child made is forgotten, progress and coins stay.
  void resetLooks() { looks_.reset(); }

protected:
  RuvoData() = default;
  virtual ~RuvoData() = default;

private:
  SavedProgress saved_;
  ChosenLooks looks_;
  LaunchState launch_;
};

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

// X(type, Name, default) in declaration order; L(int, Name, default) for the
// looks the child chose (colours, worn items), which are kept across launches
// too; C(type, Name, default) for the coin balance, which its setter keeps
// within 0 ... Wallet::kMaxCoins.
#define RUVO_DATA_PROPERTIES(X, L, C)                  \
  X(bool, FirstHome, false)                            \
  L(int, MeiMao1, 1)                                   \
  L(int, MeiMao2, 1)                                   \
  L(int, MeiMao3, 1)                                   \
  L(int, MeiMao4, 1)                                   \
  L(int, YanJing, 2)                                   \
  L(int, YanYing, 1)                                   \
  L(int, YanXian, 1)                                   \
  L(int, JieMao1, 1)                                   \
  L(int, JieMao2, 1)                                   \
  L(int, JieMao3, 1)                                   \
  L(int, JieMao4, 1)                                   \
  L(int, SaiHong, 5)                                   \
  L(int, KouHong, 1)                                   \
  X(bool, IsCommon, false)                             \
  L(int, TouShi, 0)                                    \
  L(int, TouSha, 0)                                    \
  L(int, ErHuan, 0)                                    \
  L(int, YuWei, 1)                                     \
  L(int, ShouChi, 1)                                   \
  L(int, XiangLian, 0)                                 \
  L(int, LianYiQun, 1)                                 \
  L(int, TouFa, 1)                                     \
  L(int, BabyTouFa, 1)                                 \
  L(int, BabyTouShi, 0)                                \
  L(int, BabyDress, 1)                                 \
  L(int, BabyWeiBa, 1)                                 \
  X(engine::RenderTexture*, SaveFace, nullptr)         \
  X(engine::RenderTexture*, SaveXiangLian, nullptr)    \
  X(bool, MapShow, false)                              \
  X(bool, MapShowFirst, false)                         \
  C(int, CoinNum, 0)                                   \
  X(bool, BannerVisible, false)                        \
  X(engine::Node*, RewardVideoStepView, nullptr)       \
  X(int, RewardVideoStepNum, 0)                        \
  X(engine::Node*, OpenLock, nullptr)                  \
  X(bool, RewardVideoSuccess, false)

// The map's progress steps of the game's own screens, by name: each has
// get/set<Name> (reached) and get/set<Name>First (just opened), kept in the
// progress model (state/Progress.h), which saves the record when a step
// turns reached.
#define RUVO_PROGRESS_STEPS(P) P(MapMask) P(MapPlay) P(MapMomMakeup) P(MapBabyMakeup) P(MapMakeup) P(MapDress)

class RuvoData {
public:
  // The single instance, created with the defaults on first use.
  static RuvoData* getInstance();

#define RUVO_DATA_ACCESSORS(type, Name, def)      \
  type get##Name() const { return Name; }         \
  void set##Name(type value) { Name = value; }
#define RUVO_DATA_KEPT_ACCESSORS(type, Name, def)   \
  type get##Name() const { return Name; }          \
  void set##Name(type value) { Name = Wallet::keep(value); }
  RUVO_DATA_PROPERTIES(RUVO_DATA_ACCESSORS, RUVO_DATA_ACCESSORS, RUVO_DATA_KEPT_ACCESSORS)
#undef RUVO_DATA_KEPT_ACCESSORS
#undef RUVO_DATA_ACCESSORS
#define RUVO_PROGRESS_ACCESSORS(Name)                                                          \
  bool get##Name() const { return Progress::instance().isReached(#Name); }                     \
  void set##Name(bool value) { Progress::instance().setReached(#Name, value); }                \
  bool get##Name##First() const { return Progress::instance().justOpened(#Name); }             \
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
  // before the stored record is read: the saver is dropped too, so nothing
  // is saved until the next read installs it again. The snapshots it holds
  // (SaveFace, SaveXiangLian: retained by the screen that took them) are
  // released.
  void resetToDefaults();

  // The looks the child chose (the L rows above), by name, with their
  // launch defaults: the persistence keeps them, start-afresh resets them.
  struct Look {
    const char* name;
    int RuvoData::*field;
    int launchDefault;
  };
  static const std::vector<Look>& looks();
  int getLook(const Look& look) const { return this->*look.field; }
  void setLook(const Look& look, int value) { this->*look.field = value; }
  // Every look back to its launch default, and the two snapshots dropped
  // (released): what the child made is forgotten, progress and coins stay.
  void resetLooks();

protected:
  RuvoData() = default;
  virtual ~RuvoData() = default;

private:
#define RUVO_DATA_FIELD(type, Name, def) type Name = def;
  RUVO_DATA_PROPERTIES(RUVO_DATA_FIELD, RUVO_DATA_FIELD, RUVO_DATA_FIELD)
#undef RUVO_DATA_FIELD
};

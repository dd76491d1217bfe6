// Copies the values that survive a restart between the game state and the
// settings store: map progress, coins, the watched-video counter, and what
// the child made (the looks chosen and the two snapshots, the painted face
// and the necklace, kept as pictures beside the settings).
#pragma once
#include <memory>
#include <set>
#include <string>
#include <utility>
namespace engine {
class RenderTexture;
}

class RuvoLocalManager {
public:
  static RuvoLocalManager* getInstance();
  // Loads "rewardVideoStepNum", "coin" and every progress step under its
  // key (state/Progress.h: "mapStep1", "mapStep2", "mapStep3", "mapPlay",
  // "mapMomMakeup", "mapBabyMakeup" for the game's own; a key absent, as in
  // records written before it, reads as false). From then on a step that
  // turns reached saves the record at once. Then the looks ("look" + the property's name; absent
  // ones keep their launch defaults, a number out of 0..999 is refused with
  // one line) and the two snapshots ("face.png", "necklace.png"; a missing
  // one is silent, a damaged one or one of another window size is refused
  // with one line and the game goes on without it).
  void onReadLocal();
  // Writes the whole record in one commit of the store: a kill at any moment
  // leaves the whole old record or the whole new one.
  void onWriteLocal();
  // Keeps what the child made: the looks in one commit of the store (nothing
  // is written when none changed), then each snapshot taken since the last
  // call as a picture, replaced durably. The screen manager calls it at
  // every screen change, and the platform's pause should too.
  // A snapshot's pixels are read here; its PNG is encoded and written on a
  // worker, and only then replaces the kept file, with its place committed
  // after it (finishWrites), 0.1 s of game time later at the latest.
  void onWriteLooks();
  // Waits for the pictures still being written and puts them in place.
  // Called before a snapshot is read back or removed, when the game is
  // relaunched or its director reset (a quit), and by a pause.
  void finishWrites();
  // Start afresh: forgets the looks and both snapshots (files included);
  // with `everything` also the coins, the map's progress and what coins
  // bought (open until this launch ends, locked from the next). Saved at
  // once.
  void onStartAfresh(bool everything);

  // The files the snapshots are kept in, in the settings folder.
  static constexpr const char* kFaceFile = "face.png";
  static constexpr const char* kNecklaceFile = "necklace.png";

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
  ~RuvoLocalManager();
  void resetForTests();

  // Where a snapshot stood, as kept beside its picture.
  struct Place {
    int anchorX = 0, anchorY = 0, width = 0, height = 0;
  };
  static Place placeOf(engine::RenderTexture* texture);
  static bool keepPlace(int slot, const Place& place);
  // Slot 0 is the face, 1 the necklace.
  static constexpr int kSlots = 2;
  struct PendingShot;
  std::unique_ptr<PendingShot> pending_[kSlots];
  // Starts writing slot's picture; false (logged) when it cannot be.
  bool startShot(int slot, engine::RenderTexture* texture);
  void finishShot(int slot);
  void scheduleFinish();

  // The snapshots last written (or read): one that differs has changed.
  // Only compared, never used: a screen takes a new snapshot while the old
  // one is still held by the game state, and this is written at the same
  // screen change, so a new one cannot come at a freed one's address unseen.
  // A failed write forgets it, so the next change tries again.
  engine::RenderTexture* keptFace_ = nullptr;
  engine::RenderTexture* keptNecklace_ = nullptr;

  static std::string boughtKey(const std::string& name, int number);
  // Everything bought is locked again from the next launch (start afresh).
  void forgetBought();

  // Bought during this launch (the store has the earlier ones).
  std::set<std::pair<std::string, int>> bought_;
};

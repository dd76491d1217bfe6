// The dress-up screen: the mother ("Mom") and her baby ("xiaohai") side by
// side, a paged category tray and a list of items per category. Tapping an
// item puts it on at once (most with a short fly-in); dresses and wands can
// also be dragged out of the list and let go anywhere, after which they fly
// onto their wearer. Every choice goes straight into RuvoData, from which
// the later screens rebuild the figures.
//
// Scene files: "5.csb" (UI, bottom centre, fitted inside), "5_bj.csb"
// (background, centred, covering). Under the UI node, "Mom" and "xiaohai"
// hold the wearing slots; what each item puts on them is in DressWear.h.
#pragma once
#include <map>
#include <string>

#include "screens/common/SaveFaceView.h"
#include "screens/dress/DressList.h"
#include "screens/dress/DressWear.h"

class DressListView;
class DressToolView;

class DressView : public SaveFaceView {
public:
  RUVO_CREATE_FUNC(DressView)

  // Loads the scene files, adds the tray and the (hidden) list, puts on
  // everything stored on both figures at once and without any effect,
  // pastes the saved face and necklace, and marks the dress-up as reached
  // once the baby makeup has been.
  void onRun() override;

  // Fills the list with that category's items and slides it in.
  void onAddList(DRESS_LIST list);

  // Wear operations: each reads its RuvoData field. withEffect adds a
  // sparkle "sanhua.plist" and "lingling.mp3" (holder slots), or a fly-in
  // from the finger (dresses); the wand and the head ornaments always fly
  // in; the necklace changes nothing here (later screens use the necklace
  // snapshot). Each first ends a fly-in still under way onto its slots, so
  // what the figures show is always what is stored.
  void addTouFa(bool withEffect);
  void addTouShi(bool withEffect);
  void addErHuan(bool withEffect);
  void address(bool withEffect);
  void addMofabang(bool withEffect);
  void addyuwei(bool withEffect);
  void addXiangLian(bool withEffect);
  void addBabyHair(bool withEffect);
  void addBabyToushi(bool withEffect);
  void addBabyDress(bool withEffect);
  void addBabyWeiBa(bool withEffect);
  // After a drag-to-wear: the picture at once, then the sparkle and the ding.
  void address2();
  void addMofabang2();
  void addBabyDress2();

  // The sprite flying onto that slot, or null.
  engine::Node* getFlyer(const engine::Node* slot) const;

  DressListView* getList() const { return list; }
  DressToolView* getTool() const { return tool; }
  // A slot of "Mom" or "xiaohai", or null (logged).
  engine::Node* getSlot(const char* wearer, const char* slot) const;

protected:
  DressListView* list = nullptr;

private:
  // A sprite of `from` grows out of the finger onto the slot in 0.5 s,
  // which then shows `final`, with the sparkle and the ding.
  void flyIn(const char* wearer, engine::Node* slot, const std::string& from, const std::string& final);
  // The stored item of a group of holder slots, put on at once; with the
  // effect, the sparkle and the ding.
  void wearHeld(WEAR_GROUP group, bool withEffect);
  // The stored item of a texture slot: with the effect it flies in from its
  // list picture (an empty prefix: from its own picture); else, and when it
  // is taken off, it changes at once.
  void wearFlying(WEAR_GROUP group, const std::string& listPrefix, bool withEffect);
  void afterDrop(WEAR_GROUP group);
  // The group's stored item at once; no effect.
  void wearNow(WEAR_GROUP group, int n);
  // Removes the fly-in under way onto the slot, if any, without landing it.
  void endFlight(const engine::Node* slot);

  DressToolView* tool = nullptr;
  // Fly-ins under way, by the slot they land on; each flyer is a child of
  // its wearer and leaves this table when it lands or is ended.
  std::map<const engine::Node*, engine::Node*> flights;
};

// The sparkle and the ding of an item being put on.
void onDressSparkle(engine::Node* slot);

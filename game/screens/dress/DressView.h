// The dress-up screen: the mother ("Mom") and her baby ("xiaohai") side by
// side, a paged category tray and a list of items per category. Tapping an
// item puts it on at once (most with a short fly-in); dresses and wands can
// also be dragged out of the list and let go anywhere, after which they fly
// onto their wearer. Every choice goes straight into RuvoData, from which
// the later screens rebuild the figures.
//
// Scene files: "5.csb" (UI, bottom centre, fitted inside), "5_bj.csb"
// (background, centred, covering). Under the UI node, "Mom" and "xiaohai"
// hold the wearing slots:
//   holder slots (their children are replaced by one sprite):
//     Mom: toufa_hou, toufa_qian, erhuan, yuwei; xiaohai: toufa_hou,
//     toufa_qian, yuwei
//   texture slots (a sprite whose picture is replaced):
//     Mom: toushi, dress, mozhang; xiaohai: toushi, dress
// Item n of a slot shows "5/1/daren/<slot picture>n.png" on the mother and
// "5/1/xiaohai/<...>n.png" on the baby, with these exceptions: the mother's
// back hair of item 11 and the baby's back hair of every item but 1 and 8
// are "touming.png" (a transparent picture), so only front hair shows.
// Item 0 or less takes off: holder slots are emptied; the dress and the wand
// become "touming.png"; a head ornament stays as it is.
#pragma once
#include <string>

#include "screens/common/SaveFaceView.h"
#include "screens/dress/DressList.h"

class DressListView;
class DressToolView;

class DressView : public SaveFaceView {
public:
  RUVO_CREATE_FUNC(DressView)

  // Loads the scene files, adds the tray and the (hidden) list, puts on the
  // stored hair, dresses and tails of both figures without any effect (head
  // ornaments, earrings and the wand keep the scene's look), pastes the
  // saved face and necklace, and marks the dress-up as reached once the
  // baby makeup has been.
  void onRun() override;

  // Fills the list with that category's items and slides it in.
  void onAddList(DRESS_LIST list);

  // Wear operations: each reads its RuvoData field. withEffect adds a
  // sparkle "sanhua.plist" and "lingling.mp3" (holder slots), or a fly-in
  // from the finger (dresses); the wand and the head ornaments always fly
  // in; the necklace changes nothing here (later screens use the necklace
  // snapshot).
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

  DressListView* getList() const { return list; }
  DressToolView* getTool() const { return tool; }
  // A slot of "Mom" or "xiaohai", or null (logged).
  engine::Node* getSlot(const char* wearer, const char* slot) const;

protected:
  DressListView* list = nullptr;

private:
  // Empties the holder and, for a picture, gives it one sprite of it.
  void putIn(engine::Node* holder, const std::string& picture);
  // Sets a texture slot's picture (a slot that is not a sprite is logged).
  void setPicture(engine::Node* slot, const std::string& picture);
  // A sprite of `from` grows out of the finger onto the slot in 0.5 s,
  // which then shows `final`, with the sparkle and the ding.
  void flyIn(const char* wearer, engine::Node* slot, const std::string& from, const std::string& final);
  void holderSlots(const char* wearer, const char* slot, const char* prefix, int n, bool withEffect);
  // Both hair slots: emptied for n <= 0, else these pictures behind and in
  // front; the sparkle goes on the front hair.
  void hairSlots(const char* wearer, int n, const std::string& back, const std::string& front, bool withEffect);
  void dressSlot(const char* wearer, const char* listPrefix, const char* prefix, int n, bool withEffect);
  void afterDrop(const char* wearer, const char* slot, const char* prefix, int n);
  void toushi(const char* wearer, const char* prefix, int n);

  DressToolView* tool = nullptr;
};

// The sparkle and the ding of an item being put on.
void onDressSparkle(engine::Node* slot);

#include "screens/dress/DressView.h"

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoReaderManager.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/dress/DressListView.h"
#include "screens/dress/DressToolView.h"
#include "screens/dress/DressWear.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
// Used both to load the scene and to name it in the log lines of figureSlot and putOnSlot.
const char* const kMainFile = "5.csb";
}  // namespace

void onDressSparkle(Node* slot) {
  RuvoEffectLayer::getInstance()->addParticle("sanhua.plist", slot, false);
  RuvoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

void DressView::onRun() {
  Node* main = RuvoReaderManager::getNodeFromStudio(kMainFile, ALIGN_BOTTOM_CENTER, SCALE_SMALL);
  if (main) {
    setUINode(main);
    addChild(main);
  }
  if (Node* bg = RuvoReaderManager::getNodeFromStudio("5_bj.csb", ALIGN_CENTER, SCALE_BIG)) {
    setUIBgNode(bg);
    RuvoBgLayer::getInstance()->setBgNode(bg);
  }
  tool = DressToolView::create();
  if (tool) addChild(tool);
  list = DressListView::create();
  if (list) {
    addChild(list);
    list->setVisible(false);
  }

  // Everything stored, ornaments, earrings and the wand too: a child who
  // comes back sees what she chose.
  for (WEAR_GROUP group : {WEAR_TOUFA, WEAR_TOUSHI, WEAR_ERHUAN, WEAR_DRESS, WEAR_MOFABANG, WEAR_YUWEI, WEAR_BABY_TOUFA,
                           WEAR_BABY_TOUSHI, WEAR_BABY_DRESS, WEAR_BABY_WEIBA}) {
    wearNow(group, wornItem(group));
  }
  addSaveFace();
  addSaveXiangLian();
}

void DressView::onAddList(DRESS_LIST which) {
  if (list) list->onAddList(which);
}

Node* DressView::getSlot(const char* wearer, const char* slot) const {
  return figureSlot(UINode, kMainFile, wearer, slot);
}

Node* DressView::getFlyer(const Node* slot) const {
  auto it = flights.find(slot);
  return it == flights.end() ? nullptr : it->second;
}

void DressView::endFlight(const Node* slot) {
  auto it = flights.find(slot);
  if (it == flights.end()) return;
  Strong<Node> flyer(it->second);
  flights.erase(it);
  flyer->stopAllActions();
  flyer->removeFromParent();
}

void DressView::wearNow(WEAR_GROUP group, int n) {
  for (const WornPicture& worn : wornPictures(group, n)) {
    Node* slot = getSlot(wearerOf(group), worn.slot);
    endFlight(slot);
    putOnSlot(slot, worn, kMainFile);
  }
}

void DressView::flyIn(const char* wearer, Node* slot, const std::string& from, const std::string& final) {
  Node* figure = UINode ? UINode->childByName(wearer) : nullptr;
  if (!slot || !figure) return;
  endFlight(slot);
  Sprite* flyer = Sprite::create(from);
  if (!flyer) return;
  // The name carries the final picture to the landing.
  flyer->setName(final);
  flyer->setScale(0);
  figure->addChild(flyer);
  Vec2 finger;
  if (list && list->getTouchPoint(&finger))
    flyer->setPosition(figure->toLocal(finger));
  else
    flyer->setPosition(0, 0);
  Strong<Node> target(slot);
  // The actions die with the flyer, which lives inside this screen.
  flights[slot] = flyer;
  flyer->runAction(Sequence::create({
      Spawn::create({ScaleTo::create(0.5, 1), MoveTo::create(0.5, slot->position())}),
      CallBack::create([this, flyer, target] {
        if (auto* sprite = dynamic_cast<Sprite*>(target.get())) sprite->setPicture(flyer->name());
        flights.erase(target.get());
        Strong<Node> keep(flyer);
        flyer->removeFromParent();
        onDressSparkle(target.get());
      }),
  }));
}

void DressView::wearHeld(WEAR_GROUP group, bool withEffect) {
  int n = wornItem(group);
  std::vector<WornPicture> worn = wornPictures(group, n);
  wearNow(group, n);
  // Hair sparkles on the front hair, the last of its two slots.
  if (n > 0 && withEffect && !worn.empty()) {
    if (Node* slot = getSlot(wearerOf(group), worn.back().slot)) onDressSparkle(slot);
  }
}

void DressView::wearFlying(WEAR_GROUP group, const std::string& listPrefix, bool withEffect) {
  int n = wornItem(group);
  std::vector<WornPicture> worn = wornPictures(group, n);
  if (n <= 0 || !withEffect || worn.empty()) {
    wearNow(group, n);
    return;
  }
  const char* wearer = wearerOf(group);
  std::string from = listPrefix.empty() ? worn[0].picture : numberedPicture(listPrefix, n);
  flyIn(wearer, getSlot(wearer, worn[0].slot), from, worn[0].picture);
}

void DressView::addTouFa(bool withEffect) { wearHeld(WEAR_TOUFA, withEffect); }
void DressView::addBabyHair(bool withEffect) { wearHeld(WEAR_BABY_TOUFA, withEffect); }
void DressView::addErHuan(bool withEffect) { wearHeld(WEAR_ERHUAN, withEffect); }
void DressView::addyuwei(bool withEffect) { wearHeld(WEAR_YUWEI, withEffect); }
void DressView::addBabyWeiBa(bool withEffect) { wearHeld(WEAR_BABY_WEIBA, withEffect); }

// Dresses fly in from their list picture, and only with the effect.
void DressView::address(bool withEffect) { wearFlying(WEAR_DRESS, "5/2/da/yifu_ui", withEffect); }
void DressView::addBabyDress(bool withEffect) { wearFlying(WEAR_BABY_DRESS, "5/2/xiao/yifu_ui", withEffect); }

// The wand and the head ornaments always fly in, from their own picture.
void DressView::addMofabang(bool) { wearFlying(WEAR_MOFABANG, "", true); }
void DressView::addTouShi(bool) { wearFlying(WEAR_TOUSHI, "", true); }
void DressView::addBabyToushi(bool) { wearFlying(WEAR_BABY_TOUSHI, "", true); }

void DressView::addXiangLian(bool) {}

void DressView::afterDrop(WEAR_GROUP group) {
  int n = wornItem(group);
  wearNow(group, n);
  std::vector<WornPicture> worn = wornPictures(group, n);
  if (n > 0 && !worn.empty()) {
    if (Node* slot = getSlot(wearerOf(group), worn[0].slot)) onDressSparkle(slot);
  }
}

// DressListView calls these three through one member pointer type, so they must keep the same
// signature.
void DressView::address2() { afterDrop(WEAR_DRESS); }
void DressView::addMofabang2() { afterDrop(WEAR_MOFABANG); }
void DressView::addBabyDress2() { afterDrop(WEAR_BABY_DRESS); }

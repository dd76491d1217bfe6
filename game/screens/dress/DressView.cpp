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
#include "state/RuvoData.h"

using namespace engine;

namespace {
const char* const kMainFile = "5.csb";
const char* const kClear = "touming.png";
const char* const kMom = "Mom";
const char* const kBaby = "xiaohai";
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

  addTouFa(false);
  address(false);
  addyuwei(false);
  addBabyWeiBa(false);
  addBabyHair(false);
  addBabyDress(false);
  addSaveFace();
  addSaveXiangLian();

  RuvoData* data = RuvoData::getInstance();
  if (data->getMapBabyMakeup() && !data->getMapDress()) {
    data->setMapDress(true);
    data->setMapDressFirst(true);
  }
}

void DressView::onAddList(DRESS_LIST which) {
  if (list) list->onAddList(which);
}

Node* DressView::getSlot(const char* wearer, const char* slot) const {
  Node* figure = UINode ? UINode->childByName(wearer) : nullptr;
  Node* node = figure ? figure->childByName(slot) : nullptr;
  if (!node && UINode) logf("DRESS", "\"%s\": no node \"%s/%s\"; that item is not shown", kMainFile, wearer, slot);
  return node;
}

void DressView::putIn(Node* holder, const std::string& picture) {
  if (!holder) return;
  holder->removeAllChildren();
  if (picture.empty()) return;
  if (Sprite* item = Sprite::create(picture)) holder->addChild(item);
}

void DressView::setPicture(Node* slot, const std::string& picture) {
  if (!slot) return;
  auto* sprite = dynamic_cast<Sprite*>(slot);
  if (!sprite) {
    logf("DRESS", "\"%s\": \"%s\" is not a sprite; it cannot show \"%s\"", kMainFile, slot->name().c_str(),
         picture.c_str());
    return;
  }
  sprite->setPicture(picture);
}

void DressView::flyIn(const char* wearer, Node* slot, const std::string& from, const std::string& final) {
  Node* figure = UINode ? UINode->childByName(wearer) : nullptr;
  if (!slot || !figure) return;
  Sprite* flyer = Sprite::create(from);
  if (!flyer) return;
  // The name carries the final picture to the landing.
  flyer->setName(final);
  flyer->setScale(0);
  figure->addChild(flyer);
  Vec2 finger;
  if (list && list->getTouchPoint(&finger)) flyer->setPosition(figure->toLocal(finger));
  else flyer->setPosition(0, 0);
  Strong<Node> target(slot);
  // The actions die with the flyer, which lives inside this screen.
  flyer->runAction(Sequence::create({
      Spawn::create({ScaleTo::create(0.5, 1), MoveTo::create(0.5, slot->position())}),
      CallBack::create([flyer, target] {
        if (auto* sprite = dynamic_cast<Sprite*>(target.get())) sprite->setPicture(flyer->name());
        Strong<Node> keep(flyer);
        flyer->removeFromParent();
        onDressSparkle(target.get());
      }),
  }));
}

void DressView::holderSlots(const char* wearer, const char* slot, const char* prefix, int n, bool withEffect) {
  Node* holder = getSlot(wearer, slot);
  putIn(holder, n > 0 ? numberedPicture(prefix, n) : std::string());
  if (n > 0 && withEffect && holder) onDressSparkle(holder);
}

void DressView::hairSlots(const char* wearer, int n, const std::string& back, const std::string& front,
                          bool withEffect) {
  Node* backSlot = getSlot(wearer, "toufa_hou");
  Node* frontSlot = getSlot(wearer, "toufa_qian");
  putIn(backSlot, n > 0 ? back : std::string());
  putIn(frontSlot, n > 0 ? front : std::string());
  if (n > 0 && withEffect && frontSlot) onDressSparkle(frontSlot);
}

void DressView::addTouFa(bool withEffect) {
  int n = RuvoData::getInstance()->getTouFa();
  hairSlots(kMom, n, n == 11 ? kClear : numberedPicture("5/1/daren/toufa_hou", n),
            numberedPicture("5/1/daren/toufa_qian", n), withEffect);
}

void DressView::addBabyHair(bool withEffect) {
  int n = RuvoData::getInstance()->getBabyTouFa();
  hairSlots(kBaby, n, n == 1 || n == 8 ? numberedPicture("5/1/xiaohai/toufa_hou", n) : kClear,
            numberedPicture("5/1/xiaohai/toufa_qian", n), withEffect);
}

void DressView::addErHuan(bool withEffect) {
  holderSlots(kMom, "erhuan", "5/1/daren/erhuan", RuvoData::getInstance()->getErHuan(), withEffect);
}

void DressView::addyuwei(bool withEffect) {
  holderSlots(kMom, "yuwei", "5/1/daren/yuwei", RuvoData::getInstance()->getYuWei(), withEffect);
}

void DressView::addBabyWeiBa(bool withEffect) {
  holderSlots(kBaby, "yuwei", "5/1/xiaohai/yuwei", RuvoData::getInstance()->getBabyWeiBa(), withEffect);
}

void DressView::dressSlot(const char* wearer, const char* listPrefix, const char* prefix, int n, bool withEffect) {
  Node* slot = getSlot(wearer, "dress");
  if (n <= 0) setPicture(slot, kClear);
  else if (withEffect) flyIn(wearer, slot, numberedPicture(listPrefix, n), numberedPicture(prefix, n));
  else setPicture(slot, numberedPicture(prefix, n));
}

void DressView::address(bool withEffect) {
  dressSlot(kMom, "5/2/da/yifu_ui", "5/1/daren/yifu", RuvoData::getInstance()->getLianYiQun(), withEffect);
}

void DressView::addBabyDress(bool withEffect) {
  dressSlot(kBaby, "5/2/xiao/yifu_ui", "5/1/xiaohai/yifu", RuvoData::getInstance()->getBabyDress(), withEffect);
}

void DressView::addMofabang(bool) {
  int n = RuvoData::getInstance()->getShouChi();
  Node* slot = getSlot(kMom, "mozhang");
  if (n <= 0) {
    setPicture(slot, kClear);
    return;
  }
  std::string picture = numberedPicture("5/1/daren/mobang", n);
  flyIn(kMom, slot, picture, picture);
}

void DressView::toushi(const char* wearer, const char* prefix, int n) {
  if (n <= 0) return;  // taking the ornament off leaves it in place
  std::string picture = numberedPicture(prefix, n);
  flyIn(wearer, getSlot(wearer, "toushi"), picture, picture);
}

void DressView::addTouShi(bool) { toushi(kMom, "5/1/daren/toushi", RuvoData::getInstance()->getTouShi()); }

void DressView::addBabyToushi(bool) {
  toushi(kBaby, "5/1/xiaohai/toushi", RuvoData::getInstance()->getBabyTouShi());
}

void DressView::addXiangLian(bool) {}

void DressView::afterDrop(const char* wearer, const char* slotName, const char* prefix, int n) {
  Node* slot = getSlot(wearer, slotName);
  if (n <= 0) {
    setPicture(slot, kClear);
    return;
  }
  setPicture(slot, numberedPicture(prefix, n));
  if (slot) onDressSparkle(slot);
}

void DressView::address2() { afterDrop(kMom, "dress", "5/1/daren/yifu", RuvoData::getInstance()->getLianYiQun()); }

void DressView::addMofabang2() {
  afterDrop(kMom, "mozhang", "5/1/daren/mobang", RuvoData::getInstance()->getShouChi());
}

void DressView::addBabyDress2() {
  afterDrop(kBaby, "dress", "5/1/xiaohai/yifu", RuvoData::getInstance()->getBabyDress());
}

#include "screens/map/MapView.h"

#include <algorithm>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/RuvoReaderManager.h"
#include "minigames/MiniGameView.h"
#include "minigames/SelectGameView.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

namespace {
const char* const kMainFile = "ditu.csb";

// Lays a place's own scene file (of the map's design size) on the map: its
// root's children become the map's, where the file puts them.
void addPlaceFile(Node* main, const char* file) {
  Node* root = RuvoReaderManager::getNodeFromStudio(file, ALIGN_CENTER, SCALE_NONE);
  if (!root) return;  // the loader has said why
  Strong<Node> keep(root);
  const std::vector<Node*> children = root->children();
  for (Node* child : children) {
    Strong<Node> held(child);
    child->removeFromParent();
    main->addChild(child);
  }
}
}  // namespace

std::vector<MapView::Place> MapView::places() {
  std::vector<Place> all;
  for (const ScreenRow& row : ScreenTable::rows()) {
    if (row.place.node) all.push_back({row.place.node, row.place.lock, row.place.file, row.screen});
  }
  return all;
}

bool MapView::isOpen(const std::string& node) {
  for (const Place& place : places()) {
    if (node == place.node) return ScreenTable::isOpen(place.screen);
  }
  return false;
}

void MapView::onRun() {
  setPartSource({"MAP", kMainFile, "the map"});
  addScreenBg("ditu_bj.csb");
  if (Node* fish = RuvoReaderManager::getActionNodeFromStudio("yuyou1.csb", ALIGN_CENTER, SCALE_BIG, true)) {
    addChild(fish);
  }
  Node* main = RuvoReaderManager::getNodeFromStudio(kMainFile, ALIGN_CENTER, SCALE_SMALL);
  if (!main) return;  // the loader has said why
  setUINode(main);
  addChild(main);
  if (Node* bubbles = RuvoReaderManager::getActionNodeFromStudio("yu.csb", ALIGN_CENTER, SCALE_BIG, true)) {
    main->addChild(bubbles, -1);
  }
  for (const Place& place : places()) {
    if (place.file && !part(place.node)) addPlaceFile(main, place.file);
    part(place.node, true);
    if (place.lock) part(place.lock, true);
  }
  onShowHui();
  if (MiniGameView* entry = MiniGameView::create()) addChild(entry);
  onShowWhereNext();
}

int MapView::frontier() {
  const auto& all = places();
  for (size_t i = 1; i < all.size(); ++i) {
    if (!isOpen(all[i].node)) return static_cast<int>(i) - 1;
  }
  return static_cast<int>(all.size()) - 1;
}

int MapView::opener(int locked) {
  int j = locked - 1;
  while (j > 0 && !isOpen(places()[static_cast<size_t>(j)].node)) --j;
  return std::max(j, 0);
}

void MapView::onShowWhereNext() {
  const int next = frontier();
  const Place place = places()[static_cast<size_t>(next)];
  // The last place is open for good once reached: it gets the hand only on
  // the visit that takes its lock away.
  if (static_cast<size_t>(next) + 1 == places().size() && !justOpened) return;
  Node* node = part(place.node);
  if (!node) return;
  // After the lock has shrunk away, if one is going.
  runAction(Sequence::create({
      Delay::create(justOpened ? kUnlockSeconds : 0.0),
      CallBack::create([this, node] { onPointAt(node); }),
  }));
}

void MapView::onLockedPlace(int index) {
  const Place place = places()[static_cast<size_t>(index)];
  RuvoSoundManager::getInstance()->onPlayEffect("pengzhuang.mp3");
  for (Node* shaken : {part(place.node), part(place.lock)}) {
    if (!shaken) continue;
    shaken->stopActionsByTag(kWiggleTag);
    shaken->setRotation(0);
    Action* wiggle = Sequence::create({
        RotateTo::create(0.08, -10),
        RotateTo::create(0.08, 10),
        RotateTo::create(0.08, -7),
        RotateTo::create(0.08, 7),
        RotateTo::create(0.08, 0),
    });
    if (!wiggle) continue;
    wiggle->setTag(kWiggleTag);
    shaken->runAction(wiggle);
  }
  onPointAt(part(places()[static_cast<size_t>(opener(index))].node));
}

void MapView::onPointAt(Node* place) {
  // The mini-game chooser lies over the map: no hand on top of it.
  for (Node* child : children()) {
    if (dynamic_cast<SelectGameView*>(child)) return;
  }
  Sprite* hand = RuvoEffectLayer::makePointHead(place);
  if (!hand) return;
  if (pointHand) pointHand->removeFromParent();
  pointHand = hand;
  addChild(hand, kHandZ);
}

void MapView::onShowHui() {
  const std::vector<Place> all = places();
  std::vector<CURRENTSCENE> celebrated;
  for (const Place& place : all) {
    if (!place.lock || !ScreenTable::isOpen(place.screen)) continue;  // a closed lock keeps its look
    Node* lock = part(place.lock);
    if (!lock) continue;
    if (ScreenTable::justOpened(place.screen)) {
      justOpened = true;
      lock->runAction(Sequence::create({
          ScaleTo::create(kUnlockSeconds, 0),
          CallBack::create([lock] { RuvoEffectLayer::getInstance()->addParticle("daquan.plist", lock, true); }),
      }));
      celebrated.push_back(place.screen);
    } else {
      lock->setVisible(false);
    }
  }
  // Once every place a step opens has had its look: one step may open two.
  for (CURRENTSCENE screen : celebrated) ScreenTable::clearJustOpened(screen);
}

bool MapView::onTouchBegan(Touch* touch) {
  // Holds from touch-down on a place until the record is cleared, so a second finger cannot
  // replace the choice.
  if (getClickNode()) return false;  // the map is leaving
  for (const Place& place : places()) {
    Node* node = part(place.node);
    if (getIsClickNode(node, touch->location)) {
      setClickNode(node);
      return true;
    }
  }
  return false;
}

void MapView::onTouchEnded(Touch*) { onSeleteScene(); }

void MapView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

void MapView::onSeleteScene() {
  Node* node = getClickNode();
  if (!node) return;
  const std::vector<Place> all = places();
  const Place* chosen = nullptr;
  for (const Place& place : all) {
    if (node->name() == place.node) chosen = &place;
  }
  if (!chosen || !isOpen(chosen->node)) {
    setClickNode(nullptr);
    if (chosen) onLockedPlace(static_cast<int>(chosen - all.data()));
    return;
  }
  RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  RuvoEffectLayer::getInstance()->addParticle("xiaoxing.plist", node, false);
  const float s = node->scale();
  const CURRENTSCENE screen = chosen->screen;
  node->runAction(Sequence::create({
      BackOut::create(ScaleTo::create(0.1, s * 1.1f)),
      BackOut::create(ScaleTo::create(0.1, s)),
      RuvoScreenManager::getInstance()->changeSceneAction(screen),
  }));
}

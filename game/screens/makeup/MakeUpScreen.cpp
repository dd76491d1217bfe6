#include "screens/makeup/MakeUpScreen.h"

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoReaderManager.h"
#include "kit/LockRegistry.h"
#include "kit/RuvoDrawManager.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/common/FigureTouch.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
constexpr double kHopTime = 0.5;
constexpr float kHopHeight = 50;
constexpr float kTurned = -45;

// Joins stem and number into a file name: stem "a" with 3 gives "a3.png".
std::string numbered(const char* stem, int n) { return std::string(stem) + std::to_string(n) + ".png"; }

// The boxes whose open twins a page change closes.
const char* const kOpeningBoxes[] = {"yanjinghe", "yanyinghe", "saihonghe"};
}  // namespace

// ---------------------------------------------------------------- screen

void MakeUpScreen::onRun() {
  if (Node* bg = RuvoReaderManager::getNodeFromStudio(look.background, ALIGN_CENTER, SCALE_BIG)) {
    setUIBgNode(bg);
    RuvoBgLayer::getInstance()->setBgNode(bg);
  }
  if (Node* ui = RuvoReaderManager::getNodeFromStudio(look.ui, ALIGN_BOTTOM_CENTER, SCALE_SMALL)) {
    setUINode(ui);
    addChild(ui);
    if (!getFace()) logf("MAKEUP", "\"%s\": no node \"face\"; nothing can be painted", look.ui);
  }
  // The eye colour chosen on an earlier visit (or on the other makeup
  // screen), not the one the scene file shows.
  addYanJing(false);
  if (Node* face = getFace()) {
    FigureTouch::addTo(this, {{face, face->childByName("yanjing"), face->childByName("biyan"),
                               &look == &motherMakeUp() ? kMotherGiggle : kBabyGiggle}});
  }
  if ((toolView = createTray())) addChild(toolView);
  if ((listView = createList())) {
    addChild(listView);
    listView->setVisible(false);
  }
}

Node* MakeUpScreen::getFace() const { return UINode ? UINode->childByName("face") : nullptr; }

void MakeUpScreen::onAddList(int list) {
  // Asking for the list already on show must not rebuild it. The tray sets the number to -1 on a
  // page change, which lets the same list open again afterwards.
  if (CurrentList == list) return;
  CurrentList = list;
  if (listView) listView->onAddList(list);
}

void MakeUpScreen::onJumpTool(const std::string& name) {
  if (toolView) toolView->onJumpTool(name);
}

void MakeUpScreen::addYanJing(bool withEffect) {
  Node* face = getFace();
  auto* pupils = dynamic_cast<Sprite*>(face ? face->childByName("tongkong") : nullptr);
  if (!pupils) return;
  pupils->setPicture(numbered(look.pupils, RuvoData::getInstance()->getYanJing()));
  if (withEffect) {
    RuvoEffectLayer::getInstance()->addParticle("sanhua.plist", pupils, false);
    RuvoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
  }
}

void MakeUpScreen::onCloseEye(bool closed) {
  if (Node* face = getFace()) {
    if (Node* shut = face->childByName("biyan")) shut->setVisible(closed);
    if (Node* open = face->childByName("yanjing")) open->setVisible(!closed);
  }
  // The state is recorded even when the face or its eye nodes are absent.
  eyesClosed = closed;
}

// ---------------------------------------------------------------- tray

MakeUpScreen* MakeUpTray::screen() const { return dynamic_cast<MakeUpScreen*>(parent()); }

// Pages are searched in order and only their direct children by name, so with duplicate names the
// earliest page wins.
Node* MakeUpTray::findOnPages(const std::string& name) const {
  for (Node* page : getPages()) {
    if (Node* n = page->childByName(name)) return n;
  }
  return nullptr;
}

Sprite* MakeUpTray::layerOf(const MakeUpTool& tool) const {
  MakeUpScreen* s = screen();
  Node* face = s ? s->getFace() : nullptr;
  auto* layer = dynamic_cast<Sprite*>(face ? face->childByName(tool.layer) : nullptr);
  // Logged only when the face exists; a face that failed to load was already reported by the
  // screen's onRun.
  if (!layer && face) logf("MAKEUP", "\"face\" has no sprite \"%s\"; \"%s\" paints nothing", tool.layer, tool.name);
  return layer;
}

// Jumps to the node's own current position, so it rises 50 units and lands where it started after
// 0.5 s.
void MakeUpTray::hopOnce(Node* node) { node->runAction(JumpTo::create(kHopTime, node->position(), kHopHeight, 1)); }

void MakeUpTray::onRun() {
  Node* ui = RuvoReaderManager::getNodeFromStudio(look.tray, ALIGN_BOTTOM_CENTER, SCALE_FULL_X);
  if (!ui) return;  // the loader has said why
  setUINode(ui);
  addChild(ui);
  setMaxPage(look.pages);
  onInitPage(false);
  // The pages can be walked only after onInitPage, so the lock badges come last.
  for (Node* page : getPages()) {
    for (Node* node : page->children()) LockRegistry::getInstance()->addNodeLock(node);
  }
}

void MakeUpTray::onExit() {
  // An open stroke is ended before its canvas is reloaded below, and the pointer is dropped so no
  // later move paints with it.
  if (painting) {
    RuvoDrawManager::getInstance()->onDrawEnd();
    painting = nullptr;
  }
  for (const std::string& canvas : look.canvases) RuvoDrawManager::getInstance()->clearDrawImage(canvas);
  MoveToolView::onExit();
}

void MakeUpTray::onDropEndCallBack(Touch*) { onDropEndViewFlyEffect(true); }

bool MakeUpTray::onToolDropBegan(Touch* touch) {
  Node* node = getClickNode();
  if (!node || !touch || LockRegistry::getInstance()->getNodeIsLock(node)) return false;
  const MakeUpTool* tool = look.tool(node->name());
  if (!tool) return false;  // boxes and the rest stay in the tray

  onStopJumpTool();
  setDropNode(node);
  onDropBegin(touch, tool->dragPicture, false, false);
  int colour = (RuvoData::getInstance()->*tool->colour)();
  if (Sprite* copy = getDropingView()) {
    if (tool->turnCopy) copy->setRotation(kTurned);
    if (Sprite* swatch = Sprite::create(numbered(tool->swatchStem, colour))) {
      copy->addChild(swatch);
      swatch->setPosition(tool->swatchPosition);
      if (tool->turnSwatch) swatch->setRotation(kTurned);
    }
  }
  if (Sprite* layer = layerOf(*tool)) {
    RuvoDrawManager* draw = RuvoDrawManager::getInstance();
    draw->addDrawImage(layer, tool->canvas, numbered(tool->paintStem, colour), DRAW_COPY, tool->radius, true);
    // The stroke starts at the tip too: from the finger it would draw a
    // line from the tray up to the tip.
    draw->onDrawBegan(tipOf(*tool, touch->location));
    painting = tool;
  }
  if (MakeUpScreen* s = screen()) s->onAddList(tool->list);
  return true;
}

void MakeUpTray::onToolDropMoved(Touch* touch) {
  Node* node = getDropNode();
  if (!node || !touch) return;
  // The copy first, so that the tip is where the copy is drawn this frame.
  onDropMove(touch);
  if (painting) {
    Vec2 tip = tipOf(*painting, touch->location);
    RuvoDrawManager::getInstance()->onDrawMoved(tip);
    MakeUpScreen* sc = screen();
    Node* face = sc ? sc->getFace() : nullptr;
    if (getIsClickNode(face ? face->childByName(painting->layer) : nullptr, tip)) onPlayEffect("shua.mp3");
  }
}

Vec2 MakeUpTray::tipOf(const MakeUpTool& tool, Vec2 finger) const {
  Sprite* copy = getDropingView();
  return copy ? copy->toWorld(tool.swatchPosition) : finger;
}

void MakeUpTray::onToolDropEnded(Touch* touch) {
  RuvoSoundManager::getInstance()->onRandomEffect();
  Node* node = getDropNode();
  // The stroke is closed before onDropEnd starts the flight home, so the returning copy leaves no
  // paint.
  if (node && look.tool(node->name()) && painting) RuvoDrawManager::getInstance()->onDrawEnd();
  painting = nullptr;
  onDropEnd(touch);
}

void MakeUpTray::onToolClick(Touch*) {
  onStopJumpTool();
  Node* node = getClickNode();
  if (!node) return;
  if (LockRegistry::getInstance()->getNodeIsLock(node)) {
    LockRegistry::getInstance()->onClickNodeLock(node);
    return;
  }
  const std::string& name = node->name();
  MakeUpScreen* s = screen();
  // The loop goes on after a match, so a node listed in several rows would open each list in turn
  // and keep the last.
  for (const MakeUpTap& tap : look.taps) {
    if (name != tap.node) continue;
    if (s) s->onAddList(tap.list);
    changeGRAYNodeToWhite(node);
  }
  // This box opens its list and flashes, but has no tool to hop.
  if (name == "yanjinghe") return;
  if (!look.isBox(name)) {
    hopOnce(node);
    onYingzi(node, true);
    return;
  }
  changeGRAYNodeToWhite(node);
  Node* page = node->parent();
  if (!page) return;
  // A box is tied to its tool by tag: a box with tag 4 makes the node with tag 5 on the same page
  // hop. The tool's shadow, "yingzi", shares that tag, so it is told apart by name and hidden for
  // the length of the hop. Only the first tool found hops.
  int toolTag = node->tag() + 1;
  bool hopped = false;
  for (Node* c : page->children()) {
    if (c->tag() != toolTag) continue;
    if (c->name() == "yingzi") {
      c->setVisible(false);
      c->runAction(Sequence::create({Delay::create(kHopTime), CallBack::create([c] { c->setVisible(true); })}));
    } else if (!hopped) {
      hopOnce(c);
      hopped = true;
    }
  }
}

void MakeUpTray::onCloseEye(bool closed) {
  if (MakeUpScreen* s = screen()) s->onCloseEye(closed);
}

namespace {
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

bool MakeUpTray::keepsOwnVisibility(const Node* child) const {
  return endsWith(child->name(), kOpenSuffix) || endsWith(child->name(), kClosedSuffix);
}

void MakeUpTray::onShadowsBack() {
  const std::string open = std::string("tool/tool1/") + kEyeCase + kOpenSuffix;
  Node* shadow = part((open + "_yingzi").c_str());
  if (!shadow) return;
  Node* box = part(open.c_str());
  shadow->setVisible(box && box->visible());
}

void MakeUpTray::onDecodePage() {
  onStopJumpTool();
  // Runs for the three boxes even when a tray has none of them; names that match nothing change
  // nothing.
  for (const char* box : kOpeningBoxes) onToolState(box, true);
  MakeUpScreen* s = screen();
  if (!s) return;
  // Forgetting the number lets the next tap reopen the list that was showing. The list is slid
  // away only if it has a table view.
  s->setCurrentList(-1);
  if (MakeUpItemList* list = s->getListView()) {
    if (list->getTableView()) list->onListVisible(false);
  }
}

// Does not stop at the first match: nodes sharing a name on several pages change together. For
// "yanjinghe" the twin is "yanjinghe_kai".
void MakeUpTray::onToolState(const std::string& name, bool closed) {
  std::string open = name + kOpenSuffix;
  for (Node* page : getPages()) {
    for (Node* c : page->children()) {
      if (c->name() == name) c->setVisible(closed);
      if (c->name() == open) c->setVisible(!closed);
    }
  }
}

void MakeUpTray::onJumpTool(const std::string& name) {
  // Returns before the running hint is stopped, so this name leaves another tool's hop going.
  if (name == "yanjing") return;
  onStopJumpTool();
  Node* node = findOnPages(name);
  if (!node) return;
  if (const MakeUpTool* tool = look.tool(name)) {
    if (auto* flag = dynamic_cast<Sprite*>(node->childByName("flag"))) {
      flag->setPicture(numbered(tool->swatchStem, (RuvoData::getInstance()->*tool->colour)()));
    }
  }
  // Each jump ends at the position read here, so the endless hop does not drift.
  node->runAction(RepeatForever::create(JumpTo::create(kHopTime, node->position(), kHopHeight, 1)));
  onYingzi(node, false);
}

// ---------------------------------------------------------------- list

void MakeUpItemIcon::onClick() {
  // IconStyle holds the list number given in onAddList, which leads back to the table row. The
  // choice must be stored before the hop or the pupils, since both read the number from RuvoData.
  MakeUpScreen* s = dynamic_cast<MakeUpScreen*>(ListView ? ListView->parent() : nullptr);
  const MakeUpList* row = s ? s->getLook().list(IconStyle) : nullptr;
  if (!row) return;
  (RuvoData::getInstance()->*row->choose)(IconNum);
  if (row->tool) {
    s->onJumpTool(row->tool);
  } else {
    s->addYanJing(true);
  }
}

void MakeUpItemList::onRun() {
  Node* ui = RuvoReaderManager::getNodeFromStudio(look.listFile, ALIGN_RIGHT_BOTTOM, SCALE_SMALL);
  if (!ui) return;
  setUINode(ui);
  addChild(ui);
}

void MakeUpItemList::onAddList(int list) {
  const MakeUpList* row = look.list(list);
  if (!row) return;
  // The strong references keep the new icons alive until addIconView has received them. Numbers
  // start at 1 to match the picture names and the stored choice, and an icon that cannot be made
  // is skipped.
  std::vector<Strong<RuvoListIconView>> items;
  for (int n = 1; n <= row->count; ++n) {
    MakeUpItemIcon* icon = createIcon();
    if (!icon) continue;
    icon->setIconName(row->iconName);
    icon->setIconNum(n);
    icon->setIconStyle(list);
    icon->setListView(this);
    icon->addFile(numbered(row->iconStem, n));
    items.emplace_back(icon);
  }
  addIconView(items, LIST_VERTICAL);
  onListVisible(true);
  onRunEndSlideStart();
}

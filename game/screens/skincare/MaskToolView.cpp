#include "screens/skincare/MaskToolView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/RuvoReaderManager.h"
#include "framework/RuvoScreenManager.h"
#include "kit/LockRegistry.h"
#include "kit/RuvoDrawManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/skincare/MaskView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
// One draggable tool: its kind, the picture under the finger and whether
// the tool stays in the tray while its copy is out (fruit slices do).
struct DragRow {
  const char* name;
  int kind;
  const char* picture;
  bool keepSource;
};

const DragRow kDrags[] = {
    {"ximianpu", 0, "1/2/daoju8.png", false},     {"pentou", 1, "1/2/DH01.png", false},
    {"maojin", 2, "1/2/DH02.png", false},         {"yanshuangshua", 3, "1/2/DH11.png", false},
    {"bitie", 4, "1/2/DH12.png", false},          {"niezi", 5, "1/2/DH03.png", false},
    {"zhenglianqi", 6, "1/2/DH05.png", false},    {"mianmoshua1", 7, "1/2/DH13.png", false},
    {"mianmoshua2", 7, "1/2/DH14.png", false},    {"mianmoshua3", 7, "1/2/DH15.png", false},
    {"mianmoshua4", 7, "1/2/DH16.png", false},    {"shuiguo1", 8, "1/2/DH09.png", true},
    {"shuiguo2", 8, "1/2/DH09.png", true},        {"shuiguo3", 8, "1/2/DH08.png", true},
    {"shuiguo4", 8, "1/2/DH08.png", true},        {"shuiguo5", 8, "1/2/DH06.png", true},
    {"shuiguo6", 8, "1/2/DH07.png", true},        {"shuiguo7", 8, "1/2/DH07.png", true},
    {"shuiguo8", 8, "1/2/DH07.png", true},        {"hufumian", 9, "1/2/daoju51.png", false},
    {"haimian", 10, "1/2/daoju50.png", false},
    // The sheet out of the opened packet is a face mask too.
    {"mianmopu", 7, "1/2/mianmopu.png", false},
};
// The puff, the nozzle and the towel may be dragged while a tapped tool is
// still hopping; every later tool puts the hopping ones back first.
constexpr int kDragsWithoutStop = 3;

// The mask each brush paints (brush 1 the fourth picture, and so on).
struct MaskPaint {
  const char* brush;
  const char* paint;
};
const MaskPaint kMaskPaints[] = {{"mianmoshua1", "1/1/mianmo4.png"},
                                 {"mianmoshua2", "1/1/mianmo3.png"},
                                 {"mianmoshua3", "1/1/mianmo2.png"},
                                 {"mianmoshua4", "1/1/mianmo1.png"}};

// Tools that hop when tapped.
const char* const kHoppers[] = {"ximianpu",    "pentou",      "maojin",      "yanshuangshua", "bitie",
                                "niezi",       "zhenglianqi", "mianmoshua1", "mianmoshua2",   "mianmoshua3",
                                "mianmoshua4", "shuiguo1",    "shuiguo2",    "shuiguo3",      "shuiguo4",
                                "shuiguo5",    "shuiguo6",    "hufumian",    "haimian"};
// Jars and bottles: a tap lights them up and makes their tool hop.
const char* const kContainers[] = {"mianmo1", "mianmo2", "mianmo3", "mianmo4", "yanshuang", "ximiannai", "hufushuang"};
// Every loop the tray starts.
const char* const kLoops[] = {"pentou.mp3", "zhenglianqi.mp3", "xingxing.mp3", "shizhong.mp3"};

constexpr int kDirtFadeTag = 181;
constexpr int kBrushRadius = 50;

// Where each tool acts, as a point of its picture (from the picture's
// top-left corner, in picture pixels): the drawn tip of the brushes and
// tweezers, the mouth of the nozzle (its spray comes out there too).
constexpr float kTipFromLeft = 10, kTipFromTop = 10;
constexpr float kNozzleFromLeft = 30, kNozzleFromTop = 72;

// How much of the dragged picture must cover a spot for the item to lie on
// it: the spot's centre within this share of the picture's box around its
// centre (the nose under the strip, the eye under the slice).
constexpr float kCoverShare = 0.8f;
// The sheet lies on the face when its centre is over the middle of the face.
constexpr float kFaceShare = 0.6f;
// How long the sheet mask stays on before it peels off.
constexpr double kSheetSeconds = 2.5;
// The first-visit hint waits for the tray to slide in.
constexpr double kHintDelay = 0.8;
constexpr int kHintTag = 182;

template <std::size_t N>
bool listed(const char* const (&names)[N], const std::string& name) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

const DragRow* dragRow(const std::string& name) {
  for (const DragRow& row : kDrags) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

const char* maskPaint(const std::string& brush) {
  for (const MaskPaint& m : kMaskPaints) {
    if (brush == m.brush) return m.paint;
  }
  return nullptr;
}

bool isMaskBrush(const std::string& name) { return maskPaint(name) != nullptr; }

RuvoSoundManager* sound() { return RuvoSoundManager::getInstance(); }

Action* hop(Node* node) { return JumpTo::create(0.5, node->position(), 50, 1); }
}  // namespace

MaskToolView* MaskToolView::MaskToolViewInstance = nullptr;

MaskToolView::~MaskToolView() {
  if (MaskToolViewInstance == this) MaskToolViewInstance = nullptr;
}

const char* MaskToolView::placedSlicePicture(const std::string& name) {
  // Slices 1-4 change their look when they land; 5-8 keep the picture they
  // are dragged with.
  if (name == "shuiguo1") return "1/2/DH09.png";
  if (name == "shuiguo2") return "1/2/DH08.png";
  if (name == "shuiguo3") return "1/2/DH06.png";
  if (name == "shuiguo4") return "1/2/DH07.png";
  const DragRow* row = dragRow(name);
  return row && row->kind == 8 ? row->picture : nullptr;
}

MaskView* MaskToolView::screen() const { return dynamic_cast<MaskView*>(parent()); }

Node* MaskToolView::face(const char* path) const {
  MaskView* m = screen();
  return m ? m->getFaceNode(path) : nullptr;
}

Node* MaskToolView::clock() const { return UINode ? UINode->childByName("biao") : nullptr; }

void MaskToolView::onRun() {
  if (Node* ui = RuvoReaderManager::getNodeFromStudio("1_ui.csb", ALIGN_BOTTOM_CENTER, SCALE_FULL_X)) {
    setUINode(ui);
    addChild(ui);
  }
  setMaxPage(6);
  onInitPage(false);
  toolUsed.insert(toolUsed.end(), kKinds, false);
  ToolInit();
  for (Node* page : getPages()) {
    for (Node* tool : page->children()) LockRegistry::getInstance()->addNodeLock(tool);
  }
  MaskToolViewInstance = this;
}

void MaskToolView::onExit() {
  if (MaskToolViewInstance == this) MaskToolViewInstance = nullptr;
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  draw->clearDrawImage(kMaskCanvas);
  draw->clearDrawImage(kCreamCanvas);
  for (const char* loop : kLoops) {
    int running = 0;
    for (const LOOPEFFECT& effect : sound()->getLoopEffects()) running += effect.name == loop ? 1 : 0;
    for (int i = 0; i < running; ++i) sound()->onStopLoopEffect(loop);
  }
  MoveToolView::onExit();
}

void MaskToolView::ToolInit() {
  if (Node* c = clock()) {
    c->setVisible(false);
    c->setScale(0);
  }
}

void MaskToolView::Next() {
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  if (!bar->nextButton || bar->getIsChangePending()) return;
  bar->nextButton->setVisible(true);
  sound()->onPlayEffect("click_btn.mp3");
  RuvoEffectLayer::getInstance()->addParticle("xiaoxing.plist", bar->nextButton, false);
}

bool MaskToolView::onTouchBegan(Touch* touch) {
  if (RuvoButtonLayer::getInstance()->getIsChangePending()) return false;
  return MoveToolView::onTouchBegan(touch);
}

void MaskToolView::onDecodePage() {
  removeFirstHint();
  onStopJumpTool();
  onCloseEye(false);
}

void MaskToolView::onCloseEye(bool closed) {
  if (MaskView* m = screen()) m->onCloseEye(closed);
}

void MaskToolView::onDropEndCallBack(Touch*) { onDropEndViewFlyEffect(true); }

// ------------------------------------------------------------------ taps

void MaskToolView::onToolClick(Touch*) {
  Node* tapped = getClickNode();
  if (!tapped) return;
  LockRegistry* locks = LockRegistry::getInstance();
  if (locks->getNodeIsLock(tapped)) {
    locks->onClickNodeLock(tapped);
    return;
  }
  onStopJumpTool();
  const std::string name = tapped->name();
  const int tag = tapped->tag();

  if (listed(kHoppers, name)) {
    tapped->runAction(hop(tapped));
    onYingzi(tapped, true);
  } else if (name == "mianmo_off") {
    Node* tools = UINode ? UINode->childByName("tool") : nullptr;
    Node* packet = tools ? tools->childByName("tool10") : nullptr;
    if (!packet) return;
    tapped->setVisible(false);
    if (Node* open = packet->childByName("mianmo_on")) open->setVisible(true);
    Node* sheet = packet->childByName("mianmopu");
    if (!sheet) return;
    Node* sameTag = nullptr;
    for (Node* c : packet->children()) {
      if (c->tag() == sheet->tag()) {
        sameTag = c;
        break;
      }
    }
    for (Node* n : {sheet, sameTag}) {
      if (n) n->runAction(Spawn::create({ScaleTo::create(0.5, 1), FadeTo::create(0.5, 255)}));
    }
  } else if (listed(kContainers, name)) {
    changeGRAYNodeToWhite(tapped);
    Node* page = tapped->parent();
    if (!page) return;
    Node* shadow = nullptr;
    for (std::size_t i = 0; i < page->childCount(); ++i) {
      Node* c = page->children()[i];
      if (c->tag() != tag + 1) continue;
      if (c->name() == "yingzi") {
        c->setVisible(false);
        shadow = c;
        continue;
      }
      c->runAction(hop(c));
      runAction(Sequence::create({
          Delay::create(0.5),
          CallBack::create([shadow] {
            if (shadow) shadow->setVisible(true);
          }),
      }));
    }
  }
}

// ------------------------------------------------------------------ drags

Vec2 MaskToolView::copyPoint(Touch* touch, float fromLeft, float fromTop) const {
  Sprite* copy = getDropingView();
  if (!copy) return touch->location;
  Size s = copy->contentSize();
  return Vec2(touch->location.x - (s.width * 0.5f - fromLeft) * copy->scaleX(),
              touch->location.y + (s.height * 0.5f - fromTop) * copy->scaleY());
}

void MaskToolView::addCopyParticle(const char* file, float fx, float fy, int z) {
  Sprite* copy = getDropingView();
  if (!copy) return;
  ParticleSystem* particles = ParticleSystem::create(file);
  if (!particles) return;
  Size s = copy->contentSize();
  particles->setPosition(s.width * fx, s.height * fy);
  copy->addChild(particles, z);
}

void MaskToolView::startPainting(Vec2 at, const char* canvasPath, const char* layerPath, const char* paint) {
  auto* layer = dynamic_cast<Sprite*>(face(layerPath));
  if (!layer) return;
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  // A soft round brush: the paint fades out towards the brush's rim, so a
  // stroke has soft edges instead of the hard steps of a 40 % blend over
  // whole rectangles.
  draw->addDrawImage(layer, canvasPath, paint, DRAW_COVER, kBrushRadius, true);
  draw->onDrawBegan(at);
}

Vec2 MaskToolView::paintPoint(Touch* touch, const std::string& name) const {
  if (name == "pentou") return copyPoint(touch, kNozzleFromLeft, kNozzleFromTop);
  if (name == "yanshuangshua" || name == "niezi" || isMaskBrush(name)) return copyPoint(touch, kTipFromLeft, kTipFromTop);
  return touch->location;
}

namespace {
Vec2 centreOf(Node* n) { return n->toWorld(Vec2(n->contentSize().width * 0.5f, n->contentSize().height * 0.5f)); }

// A node's content on the screen (window points), unrotated.
Rect worldBox(Node* n) {
  Size s = n->contentSize();
  Vec2 a = n->toWorld(Vec2(0, 0)), b = n->toWorld(Vec2(s.width, s.height));
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Rect shrunk(Rect r, float share) {
  float w = r.size.width * share, h = r.size.height * share;
  return Rect(r.midX() - w * 0.5f, r.midY() - h * 0.5f, w, h);
}
}  // namespace

Rect MaskToolView::copyBox() const {
  Sprite* copy = getDropingView();
  return copy && copy->parent() ? worldBox(copy) : Rect();
}

bool MaskToolView::copyCovers(Node* spot) const {
  return spot && spot->visibleInTree() && shrunk(copyBox(), kCoverShare).contains(centreOf(spot));
}

bool MaskToolView::onToolDropBegan(Touch* touch) {
  Node* tool = getClickNode();
  if (!tool || LockRegistry::getInstance()->getNodeIsLock(tool)) return false;
  const DragRow* row = dragRow(tool->name());
  if (!row) return false;
  if (row - kDrags >= kDragsWithoutStop) onStopJumpTool();
  setDropNode(tool);
  onDropBegin(touch, row->picture, row->keepSource, false);

  const std::string& name = tool->name();
  const float small = RuvoScreenManager::getScreenSmallScale();
  Sprite* copy = getDropingView();
  if (name == "pentou" || name == "maojin" || name == "haimian") {
    if (copy) copy->setScale(small * 0.8f);
  }
  if (name == "ximianpu") {
    startPainting(paintPoint(touch, name), kMaskCanvas, "lian/mianmo", "1/1/ximiannai1.png");
  } else if (name == "pentou") {
    // The spray leaves the nozzle's mouth, where the rinse acts.
    if (copy) {
      Size s = copy->contentSize();
      addCopyParticle("pentou.plist", kNozzleFromLeft / s.width, 1 - kNozzleFromTop / s.height, -1);
    }
    sound()->onPlayLoopEffect("pentou.mp3");
    startPainting(paintPoint(touch, name), kMaskCanvas, "lian/mianmo", kMaskCanvas);
  } else if (name == "yanshuangshua") {
    startPainting(paintPoint(touch, name), kCreamCanvas, "lian/yanshuang", "1/1/yanshuang1.png");
  } else if (name == "zhenglianqi") {
    addCopyParticle("zhenglianqi.plist", 0.5f, 0.8f, 1);
    sound()->onPlayLoopEffect("zhenglianqi.mp3");
  } else if (const char* paint = maskPaint(name)) {
    startPainting(paintPoint(touch, name), kMaskCanvas, "lian/mianmo", paint);
  } else if (name == "hufumian") {
    startPainting(paintPoint(touch, name), kMaskCanvas, "lian/mianmo", "1/1/hufu.png");
  } else if (name == "haimian") {
    addCopyParticle("xingguang.plist", 0.5f, 0.8f, -1);
    sound()->onPlayLoopEffect("xingxing.mp3");
  }
  toolUsed[row->kind] = true;
  removeFirstHint();
  return true;
}

bool MaskToolView::placeSlice() {
  MaskView* m = screen();
  Node* slice = getDropNode();
  const char* placed = slice ? placedSlicePicture(slice->name()) : nullptr;
  if (!m || !placed) return false;
  for (const char* slotName : {"shuiguoleft", "shuiguoright"}) {
    auto* slot = dynamic_cast<Sprite*>(m->getFaceNode(slotName));
    if (!slot || slot->opacity() != 1 || !copyCovers(slot)) continue;
    onPlayEffect("pengzhuang.mp3");
    onCloseEye(true);
    slot->setPicture(placed);
    slot->setOpacity(255);
    slot->setTag(slice->tag());
    // The slice stays on the eye: the drag ends here, through the drag view,
    // so no copy and no source are left behind as if it were still going.
    onRemoveDropView(true);
    return true;
  }
  return false;
}

void MaskToolView::onToolDropMoved(Touch* touch) {
  Node* tool = getDropNode();
  if (!tool) return;
  const std::string name = tool->name();
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  // The copy follows the finger first: what it does is judged where it is
  // now seen.
  onDropMove(touch);

  if (name == "ximianpu" || name == "hufumian") {
    draw->onDrawMoved(paintPoint(touch, name));
    onPlayEffect("shua.mp3");
  } else if (name == "pentou") {
    onCloseEye(true);
    Vec2 nozzle = paintPoint(touch, name);
    draw->onDrawMoved(nozzle);
    Node* dirt = face("lian/zanwu");
    if (dirt && getIsClickNode(dirt, nozzle)) {
      dirtOpacity -= 10;
      if (dirtOpacity >= 0) {
        dirt->stopActionsByTag(kDirtFadeTag);
        Action* fade = FadeTo::create(0.5, dirtOpacity);
        fade->setTag(kDirtFadeTag);
        dirt->runAction(fade);
      }
    }
    if (Node* drops = face("shuizhu")) {
      for (Node* drop : drops->children()) {
        if (drop->opacity() > 1 || !getIsClickNode(drop, nozzle)) continue;
        drop->setScale(static_cast<float>(lrand48() % 3 + 5) / 10.0f);
        drop->setOpacity(2);
        drop->runAction(FadeTo::create(0.5, 255));
        if (drop->name() != "lianshi") continue;
        Sprite* trickle = Sprite::create("1/1/lianshi.png");
        if (!trickle) continue;
        Vec2 start(drop->contentSize().width * 0.5f, drop->contentSize().height * 0.5f);
        trickle->setPosition(start);
        drop->addChild(trickle);
        trickle->runAction(RepeatForever::create(Sequence::create({
            Spawn::create({MoveTo::create(1.0, Vec2(start.x, start.y - 100)), FadeTo::create(1.0, 0)}),
            CallBack::create([trickle, start] {
              trickle->setPosition(start);
              trickle->setOpacity(255);
            }),
        })));
      }
    }
  } else if (name == "maojin") {
    onCloseEye(true);
    // The whole towel dries what it is rubbed over, not only its top edge.
    Rect towel = copyBox();
    if (Node* drops = face("shuizhu")) {
      for (Node* drop : drops->children()) {
        if (drop->opacity() != 255 || !towel.contains(centreOf(drop))) continue;
        drop->setOpacity(254);
        drop->runAction(FadeTo::create(0.5, 1));
        onPlayEffect("shua.mp3");
        if (drop->name() == "lianshi") drop->removeAllChildren();
      }
    }
  } else if (name == "yanshuangshua") {
    Vec2 tip = paintPoint(touch, name);
    draw->onDrawMoved(tip);
    if (getIsClickNode(face("lian/yanshuang"), tip)) onPlayEffect("shua.mp3");
    if (getIsClickNode(face("lian/yanshuang1_"), tip)) underEye1Done = true;
    if (getIsClickNode(face("lian/yanshuang2_"), tip)) underEye2Done = true;
  } else if (name == "bitie") {
    // The strip sticks when it visibly covers the nose.
    Node* worn = face("bitie");
    if (worn && worn->opacity() == 1 && copyCovers(worn)) worn->setOpacity(255);
  } else if (name == "niezi") {
    Vec2 tip = paintPoint(touch, name);
    if (Node* hairs = face("lian/zamei")) {
      for (Node* hair : hairs->children()) {
        if (!getIsClickNode(hair, tip)) continue;
        hair->runAction(Spawn::create({FadeTo::create(0.5, 0), MoveBy::create(0.5, Vec2(0, -200))}));
        Sprite* copy = getDropingView();
        if (!copy || copy->runningActionCount() > 0) continue;
        onPlayEffect("jiandao.mp3");
        copy->runAction(Sequence::create({
            CallBack::create([copy] { copy->setPicture("1/2/DH04.png"); }),
            Delay::create(0.2),
            CallBack::create([copy] { copy->setPicture("1/2/DH03.png"); }),
        }));
      }
    }
  } else if (isMaskBrush(name)) {
    Vec2 tip = paintPoint(touch, name);
    draw->onDrawMoved(tip);
    if (getIsClickNode(face("lian/yanshuang"), tip)) onPlayEffect("shua.mp3");
  } else if (placedSlicePicture(name)) {
    placeSlice();
  }
}

void MaskToolView::fadeLayerClean(Node* layer, const char* canvas) {
  auto* sprite = dynamic_cast<Sprite*>(layer);
  if (!sprite) return;
  std::string path = canvas;
  sprite->runAction(Sequence::create({
      FadeTo::create(0.5, 1),
      CallBack::create([sprite, path] {
        RuvoDrawManager::getInstance()->clearDrawImage(path);
        sprite->setPicture(path);
        sprite->setOpacity(255);
      }),
  }));
}

void MaskToolView::runClock() {
  Node* dial = clock();
  if (!dial) return;
  Node* hand = dial->childByName("biaozhen");
  dial->runAction(Sequence::create({
      ScaleTo::create(0.5, 1.0f),
      CallBack::create([this, dial, hand] {
        sound()->onPlayLoopEffect("shizhong.mp3");
        // Without its hand the whole clock turns.
        Node* turning = hand ? hand : dial;
        turning->runAction(Sequence::create({
            RotateBy::create(1.0, 360),
            CallBack::create([this, dial] {
              sound()->onStopLoopEffect("shizhong.mp3");
              dial->runAction(Sequence::create({
                  ScaleTo::create(0.5, 0.0f),
                  CallBack::create([this] {
                    sound()->onStopLoopEffect("shizhong.mp3");
                    MaskView* m = screen();
                    if (!m) return;
                    ClickHint(m->getFaceNode("tishi"));
                    m->setLeftSliceReady(true);
                    m->setRightSliceReady(true);
                  }),
              }));
            }),
        }));
      }),
  }));
}

void MaskToolView::onToolDropEnded(Touch* touch) {
  Node* left = face("shuiguoleft");
  Node* right = face("shuiguoright");
  Node* dial = clock();
  if (left && right && left->opacity() == 255 && right->opacity() == 255 && getCurrentPage() == 5 && dial &&
      !dial->visible()) {
    dial->setVisible(true);
    runClock();
  }
  Node* tool = getDropNode();
  if (!tool) return;  // a placed slice stays where it is
  const std::string name = tool->name();

  bool allUsed = true;
  for (bool used : toolUsed) allUsed = allUsed && used;
  if (allUsed) {
    RuvoData* data = RuvoData::getInstance();
    if (!data->getMapMask()) {
      data->setMapMask(true);
      data->setMapMaskFirst(true);
    }
    Next();
    dryTheFace();
  }

  sound()->onRandomEffect();
  sound()->onStopLoopEffect("xingxing.mp3");
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  if (name == "ximianpu" || isMaskBrush(name) || name == "hufumian") {
    draw->onDrawEnd();
    onCloseEye(false);
  }
  if (name == "pentou") {
    // The rinse paints too: its stroke ends with the drag like the others.
    draw->onDrawEnd();
    onCloseEye(false);
    sound()->onStopLoopEffect("pentou.mp3");
    // Once the dirt is rinsed off, what is left of the foam goes with it:
    // no streaks stay where the spray did not quite pass.
    if (dirtOpacity <= 0) fadeLayerClean(face("lian/mianmo"), kMaskCanvas);
  }
  if (name == "yanshuangshua") {
    draw->onDrawEnd();
    if (underEye1Done && underEye2Done) {
      underEye1Done = false;
      underEye2Done = false;
      if (Node* circles = face("lian/heiyanquan")) circles->setOpacity(1);
      fadeLayerClean(face("lian/yanshuang"), kCreamCanvas);
      onCloseEye(false);
    }
  }
  if (name == "bitie") {
    Node* worn = face("bitie");
    if (worn && worn->opacity() == 255) {
      if (Node* blackheads = face("lian/heitou")) blackheads->setOpacity(1);
      worn->runAction(FadeTo::create(0.5, 1));
    }
  }
  if (name == "zhenglianqi") sound()->onStopLoopEffect("zhenglianqi.mp3");
  if (name == "hufumian") fadeLayerClean(face("lian/mianmo"), kMaskCanvas);
  if (name == "haimian") sound()->onStopLoopEffect("xingxing.mp3");
  if (name == "mianmopu" && putSheetOn()) return;
  onCloseEye(false);
  onDropEnd(touch);
}

bool MaskToolView::putSheetOn() {
  Node* sheet = face("mianmotie");
  Sprite* copy = getDropingView();
  if (!sheet || !copy || sheet->opacity() != 1) return false;
  if (!shrunk(worldBox(sheet), kFaceShare).contains(centreOf(copy))) return false;
  // The sheet is laid on: the copy goes, the packet's sheet is back for
  // another time, the eyes rest under the sheet until it peels off.
  onRemoveDropView(true);
  onPlayEffect("pengzhuang.mp3");
  onCloseEye(true);
  sheet->stopAllActions();
  sheet->setOpacity(2);
  sheet->runAction(Sequence::create({
      FadeTo::create(0.3, 255),
      Delay::create(kSheetSeconds),
      CallBack::create([this, sheet] {
        RuvoEffectLayer::getInstance()->addParticle("xiaoxing.plist", sheet, false);
        onCloseEye(false);
      }),
      FadeTo::create(0.5, 1),
  }));
  return true;
}

void MaskToolView::dryTheFace() {
  Node* drops = face("shuizhu");
  if (!drops) return;
  for (Node* drop : drops->children()) {
    if (drop->opacity() <= 1) continue;
    drop->removeAllChildren();
    drop->stopAllActions();
    drop->runAction(FadeTo::create(0.5, 1));
  }
}

void MaskToolView::onEnter() {
  MoveToolView::onEnter();
  if (RuvoData::getInstance()->getMapMask()) return;
  // First visit: a hand shows that the puff is dragged up onto the face.
  Action* wait = Sequence::create({
      Delay::create(kHintDelay),
      CallBack::create([this] {
        Node* puff = nullptr;
        for (Node* page : getPages()) {
          if (!puff) puff = page->childByName("ximianpu");
        }
        Node* target = face("lian");
        if (!puff || !target || getDropingView() || getCurrentPage() != 1) return;
        RuvoEffectLayer* effects = RuvoEffectLayer::getInstance();
        effects->addMoveHead(puff, target);
        hintShown = true;
        // The hand carries a faint puff at its fingertip, so what is to be
        // dragged is plain (the hand is drawn turned round, fingertip down
        // in its own picture).
        Sprite* hand = effects->getMoveHead();
        Sprite* ghost = hand ? Sprite::create("1/2/daoju8.png") : nullptr;
        if (!ghost || hand->scaleX() == 0) return;
        ghost->setRotation(180);
        ghost->setScale(puff->scaleX() * UINode->scaleX() / hand->scaleX());
        ghost->setOpacity(170);
        ghost->setPosition(hand->contentSize().width * 0.5f, 0);
        hand->addChild(ghost, -1);
      }),
  });
  wait->setTag(kHintTag);
  runAction(wait);
}

void MaskToolView::removeFirstHint() {
  stopActionsByTag(kHintTag);
  if (!hintShown) return;
  hintShown = false;
  RuvoEffectLayer::getInstance()->removeMoveHead();
}

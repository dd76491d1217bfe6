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
#include "framework/ScreenFit.h"
#include "kit/LockRegistry.h"
#include "kit/RuvoDrawManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/skincare/MaskView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
// Every loop the tray starts.
const char* const kLoops[] = {"pentou.mp3", "zhenglianqi.mp3", "xingxing.mp3", "shizhong.mp3"};

// Marks the dirt's fade so that a new one can replace it without stopping other actions on the
// node.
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

RuvoSoundManager* sound() { return RuvoSoundManager::getInstance(); }

// The landing place is the position at the time of the call. A node caught in mid-hop would come
// to rest in the air, which is why the tap handler calls onStopJumpTool before it starts a new
// hop.
Action* hop(Node* node) { return JumpTo::create(0.5, node->position(), 50, 1); }
}  // namespace

namespace {
// Where a kind acts, as a point of the dragged picture.
enum class Aim { Centre, Nozzle, Tip };
// When a kind plays the brush sound while it moves.
enum class Rub { Never, Always, OverCream };
}  // namespace

struct MaskToolView::Kind {
  int counts;  // which of the eleven kinds a drag of it ticks
  Aim aim;
  bool stopsHops;   // hopping tools go back before it is lifted
  bool shrinkCopy;  // its copy is 0.8 of the small scale (the big tools)
  // Painted from lift to let-go with the tool's paint, or null.
  const char* canvas;
  const char* layer;
  const char* loop;      // a loop sound while it is dragged, or null
  const char* particle;  // on the copy (the spray's at the nozzle's mouth), or null
  int particleZ;
  bool closesEyes;  // the eyes shut while it moves
  Rub rub;
  void (MaskToolView::*moved)(Vec2 at);  // or null
  bool (MaskToolView::*ended)();         // or null
};

const MaskToolView::Kind& MaskToolView::kindOf(MaskKind kind) {
  using T = MaskToolView;
  // The puff, the nozzle and the towel may be dragged while a tapped tool
  // is still hopping; every later tool puts the hopping ones back first.
  static const Kind lotion{0,       Aim::Centre, false, false,       kMaskCanvas, "lian/mianmo", nullptr,
                           nullptr, 0,           false, Rub::Always, nullptr,     nullptr};
  static const Kind spray{
      1,  Aim::Nozzle, false,      true,      kMaskCanvas,      "lian/mianmo", "pentou.mp3", "pentou.plist",
      -1, true,        Rub::Never, &T::rinse, &T::rinseFoamAway};
  static const Kind towel{2,       Aim::Centre, false, true,       nullptr,  nullptr, nullptr,
                          nullptr, 0,           true,  Rub::Never, &T::wipe, nullptr};
  static const Kind eyeCream{3,       Aim::Tip, true,  false,          kCreamCanvas,       "lian/yanshuang",    nullptr,
                             nullptr, 0,        false, Rub::OverCream, &T::creamUnderEyes, &T::clearDarkCircles};
  static const Kind noseStrip{4,       Aim::Centre, true,  false,      nullptr,        nullptr,           nullptr,
                              nullptr, 0,           false, Rub::Never, &T::stickStrip, &T::takeBlackheads};
  static const Kind tweezers{5,       Aim::Tip, true,  false,      nullptr,   nullptr, nullptr,
                             nullptr, 0,        false, Rub::Never, &T::pluck, nullptr};
  static const Kind steamer{
      6, Aim::Centre, true,       false,   nullptr, nullptr, "zhenglianqi.mp3", "zhenglianqi.plist",
      1, false,       Rub::Never, nullptr, nullptr};
  static const Kind maskBrush{7,       Aim::Tip, true,  false,          kMaskCanvas, "lian/mianmo", nullptr,
                              nullptr, 0,        false, Rub::OverCream, nullptr,     nullptr};
  static const Kind slice{8,       Aim::Centre, true,  false,      nullptr,        nullptr, nullptr,
                          nullptr, 0,           false, Rub::Never, &T::placeSlice, nullptr};
  static const Kind lotionPad{9,       Aim::Centre, true,  false,       kMaskCanvas, "lian/mianmo", nullptr,
                              nullptr, 0,           false, Rub::Always, nullptr,     &T::washLotion};
  static const Kind sponge{10, Aim::Centre, true,       true,    nullptr, nullptr, "xingxing.mp3", "xingguang.plist",
                           -1, false,       Rub::Never, nullptr, nullptr};
  // The sheet out of the packet is a face mask too.
  static const Kind sheet{7,       Aim::Centre, true,  false,      nullptr, nullptr,       nullptr,
                          nullptr, 0,           false, Rub::Never, nullptr, &T::putSheetOn};
  switch (kind) {
    case MaskKind::Lotion: return lotion;
    case MaskKind::Spray: return spray;
    case MaskKind::Towel: return towel;
    case MaskKind::EyeCream: return eyeCream;
    case MaskKind::NoseStrip: return noseStrip;
    case MaskKind::Tweezers: return tweezers;
    case MaskKind::Steamer: return steamer;
    case MaskKind::MaskBrush: return maskBrush;
    case MaskKind::Slice: return slice;
    case MaskKind::LotionPad: return lotionPad;
    case MaskKind::Sponge: return sponge;
    case MaskKind::Sheet: return sheet;
  }
  return lotion;
}

// Null when the tray is not a direct child of a MaskView; face() passes that on as a null node, so
// users of either have to check.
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
}

void MaskToolView::onExit() {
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

// Hidden and scaled to 0 is the clock's state before its run: onToolDropEnded starts it only while
// it is hidden, and runClock grows it from nothing.
void MaskToolView::ToolInit() {
  if (Node* c = clock()) {
    c->setVisible(false);
    c->setScale(0);
  }
}

// Does nothing without a next button or while a screen change is pending. It can be reached again
// after later drags, and then the sound and the sparkle simply play once more.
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

bool MaskToolView::keepsOwnVisibility(const Node* child) const {
  return child->name() == kClosedPacket || child->name() == kOpenPacket;
}

void MaskToolView::onDropRemoved(Node* source) {
  if (source->name() != "mianmo2") return;
  Node* packet = part("tool/tool4");
  if (!packet) return;
  for (const char* shown : {"mianmo2", "yingzi1"}) {
    if (Node* n = packet->childByName(shown)) n->setVisible(true);
  }
  for (const char* hidden : {"mianmokai", "yingzi2"}) {
    if (Node* n = packet->childByName(hidden)) n->setVisible(false);
  }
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

  const MaskTool* tool = maskTool(name);
  if (tool && tool->hops) {
    tapped->runAction(hop(tapped));
    onYingzi(tapped, true);
  } else if (name == kClosedPacket) {
    openPacket(tapped);
  } else if (isMaskJar(name)) {
    lightJar(tapped);
  }
}

void MaskToolView::openPacket(Node* closed) {
  Node* tools = UINode ? UINode->childByName("tool") : nullptr;
  Node* packet = tools ? tools->childByName("tool10") : nullptr;
  if (!packet) return;
  closed->setVisible(false);
  if (Node* open = packet->childByName(kOpenPacket)) open->setVisible(true);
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
}

void MaskToolView::lightJar(Node* jar) {
  changeGRAYNodeToWhite(jar);
  Node* page = jar->parent();
  if (!page) return;
  const int tag = jar->tag();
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

// ------------------------------------------------------------------ drags

Vec2 MaskToolView::copyPoint(Touch* touch, float fromLeft, float fromTop) const {
  Sprite* copy = getDropingView();
  if (!copy) return touch->location;
  Size s = copy->contentSize();
  return Vec2(touch->location.x - (s.width * 0.5f - fromLeft) * copy->scaleX(),
              touch->location.y + (s.height * 0.5f - fromTop) * copy->scaleY());
}

// fx and fy are fractions of the copy's own size: 0.25 and 0.7 on a copy of 100 by 200 give (25,
// 140). As a child of the copy the effect travels with the drag and takes on its scale.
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

Vec2 MaskToolView::aimPoint(Touch* touch, const Kind& kind) const {
  switch (kind.aim) {
    case Aim::Nozzle: return copyPoint(touch, kNozzleFromLeft, kNozzleFromTop);
    case Aim::Tip: return copyPoint(touch, kTipFromLeft, kTipFromTop);
    case Aim::Centre: break;
  }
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
  Node* node = getClickNode();
  if (!node || LockRegistry::getInstance()->getNodeIsLock(node)) return false;
  const MaskTool* tool = maskTool(node->name());
  if (!tool) return false;
  const Kind& kind = kindOf(tool->kind);
  if (kind.stopsHops) onStopJumpTool();
  setDropNode(node);
  onDropBegin(touch, tool->dragPicture, tool->keepSource, false);

  Sprite* copy = getDropingView();
  if (kind.shrinkCopy && copy) copy->setScale(ScreenFit::smallScale() * 0.8f);
  if (kind.particle && copy) {
    // The spray leaves the nozzle's mouth, where the rinse acts; the
    // steam and the sparkles rise from near the top.
    Size s = copy->contentSize();
    if (kind.aim == Aim::Nozzle) {
      addCopyParticle(kind.particle, kNozzleFromLeft / s.width, 1 - kNozzleFromTop / s.height, kind.particleZ);
    } else {
      addCopyParticle(kind.particle, 0.5f, 0.8f, kind.particleZ);
    }
  }
  if (kind.loop) sound()->onPlayLoopEffect(kind.loop);
  if (kind.canvas && tool->paint) startPainting(aimPoint(touch, kind), kind.canvas, kind.layer, tool->paint);
  toolUsed[kind.counts] = true;
  removeFirstHint();
  return true;
}

void MaskToolView::placeSlice(Vec2) {
  MaskView* m = screen();
  Node* slice = getDropNode();
  const MaskTool* tool = slice ? maskTool(slice->name()) : nullptr;
  if (!m || !tool || !tool->placed) return;
  for (int side : {MaskView::kLeft, MaskView::kRight}) {
    auto* slot = dynamic_cast<Sprite*>(m->getFaceNode(MaskView::kSlotNodes[side]));
    if (!slot || m->getSlot(side) != MaskView::Slot::Empty || !copyCovers(slot)) continue;
    onPlayEffect("pengzhuang.mp3");
    onCloseEye(true);
    slot->setPicture(tool->placed);
    slot->setOpacity(255);
    slot->setTag(slice->tag());
    m->setSlot(side, MaskView::Slot::Placed);
    // The slice stays on the eye: the drag ends here, through the drag view,
    // so no copy and no source are left behind as if it were still going.
    onRemoveDropView(true);
    return;
  }
}

void MaskToolView::onToolDropMoved(Touch* touch) {
  Node* node = getDropNode();
  const MaskTool* tool = node ? maskTool(node->name()) : nullptr;
  if (!node) return;
  // The copy follows the finger first: what it does is judged where it is
  // now seen.
  onDropMove(touch);
  if (!tool) return;
  const Kind& kind = kindOf(tool->kind);
  if (kind.closesEyes) onCloseEye(true);
  const Vec2 at = aimPoint(touch, kind);
  if (kind.canvas) RuvoDrawManager::getInstance()->onDrawMoved(at);
  if (kind.rub == Rub::Always || (kind.rub == Rub::OverCream && getIsClickNode(face("lian/yanshuang"), at))) {
    onPlayEffect("shua.mp3");
  }
  if (kind.moved) (this->*kind.moved)(at);
}

void MaskToolView::rinse(Vec2 nozzle) {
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
  MaskView* m = screen();
  Node* drops = face("shuizhu");
  if (!m || !drops) return;
  for (Node* drop : drops->children()) {
    if (m->getWetness(drop) != MaskView::Wet::Dry || !getIsClickNode(drop, nozzle)) continue;
    drop->setScale(static_cast<float>(lrand48() % 3 + 5) / 10.0f);
    drop->setOpacity(2);
    m->setWetness(drop, MaskView::Wet::Wetting);
    drop->runAction(Sequence::create({
        FadeTo::create(0.5, 255),
        CallBack::create([m, drop] { m->setWetness(drop, MaskView::Wet::Wet); }),
    }));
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

namespace {
// Fades a drop off the face; it is dry once gone.
void dryDrop(MaskView* m, Node* drop) {
  m->setWetness(drop, MaskView::Wet::Drying);
  drop->runAction(Sequence::create({
      FadeTo::create(0.5, 1),
      CallBack::create([m, drop] { m->setWetness(drop, MaskView::Wet::Dry); }),
  }));
}
}  // namespace

void MaskToolView::wipe(Vec2) {
  // The whole towel dries what it is rubbed over, not only its top edge.
  Rect towel = copyBox();
  MaskView* m = screen();
  Node* drops = face("shuizhu");
  if (!m || !drops) return;
  for (Node* drop : drops->children()) {
    if (m->getWetness(drop) != MaskView::Wet::Wet || !towel.contains(centreOf(drop))) continue;
    drop->setOpacity(254);
    dryDrop(m, drop);
    onPlayEffect("shua.mp3");
    if (drop->name() == "lianshi") drop->removeAllChildren();
  }
}

void MaskToolView::creamUnderEyes(Vec2 tip) {
  if (getIsClickNode(face("lian/yanshuang1_"), tip)) underEye1Done = true;
  if (getIsClickNode(face("lian/yanshuang2_"), tip)) underEye2Done = true;
}

void MaskToolView::stickStrip(Vec2) {
  // The strip sticks when it visibly covers the nose.
  MaskView* m = screen();
  Node* worn = face("bitie");
  if (!m || !worn || m->getStrip() != MaskView::Wear::Off || !copyCovers(worn)) return;
  worn->setOpacity(255);
  m->setStrip(MaskView::Wear::On);
}

void MaskToolView::pluck(Vec2 tip) {
  Node* hairs = face("lian/zamei");
  if (!hairs) return;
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

// The order hides the change: the layer fades to 1, the canvas is emptied while it is nearly
// invisible, and only then does the opacity return to 255, so that the next stroke shows at once.
// The path is copied into a string that the callback owns, because it runs 0.5 s after this method
// has returned.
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

// Growing takes 0.5 s, the turn 1 s and shrinking 0.5 s, so about 2 s pass before the hint is
// shown and both slices are reported ready to the screen. The clock ends at scale 0 but still
// visible, and that keeps onToolDropEnded from starting it again.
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
  MaskView* m = screen();
  Node* dial = clock();
  if (m && m->getSlot(MaskView::kLeft) == MaskView::Slot::Placed &&
      m->getSlot(MaskView::kRight) == MaskView::Slot::Placed && getCurrentPage() == 5 && dial && !dial->visible()) {
    dial->setVisible(true);
    runClock();
  }
  Node* node = getDropNode();
  if (!node) return;  // a placed slice stays where it is
  const MaskTool* tool = maskTool(node->name());

  bool allUsed = true;
  for (bool used : toolUsed) allUsed = allUsed && used;
  if (allUsed) {
    ScreenTable::reach(SCENE_MASK);
    Next();
    dryTheFace();
  }

  sound()->onRandomEffect();
  if (tool) {
    const Kind& kind = kindOf(tool->kind);
    if (kind.canvas) RuvoDrawManager::getInstance()->onDrawEnd();
    if (kind.loop) sound()->onStopLoopEffect(kind.loop);
    if (kind.ended && (this->*kind.ended)()) return;
  }
  onCloseEye(false);
  onDropEnd(touch);
}

bool MaskToolView::rinseFoamAway() {
  // Once the dirt is rinsed off, what is left of the foam goes with it:
  // no streaks stay where the spray did not quite pass.
  if (dirtOpacity <= 0) fadeLayerClean(face("lian/mianmo"), kMaskCanvas);
  return false;
}

bool MaskToolView::clearDarkCircles() {
  if (!underEye1Done || !underEye2Done) return false;
  underEye1Done = false;
  underEye2Done = false;
  if (Node* circles = face("lian/heiyanquan")) circles->setOpacity(1);
  fadeLayerClean(face("lian/yanshuang"), kCreamCanvas);
  return false;
}

bool MaskToolView::takeBlackheads() {
  MaskView* m = screen();
  Node* worn = face("bitie");
  if (!m || !worn || m->getStrip() != MaskView::Wear::On) return false;
  if (Node* blackheads = face("lian/heitou")) blackheads->setOpacity(1);
  m->setStrip(MaskView::Wear::ComingOff);
  worn->runAction(Sequence::create({
      FadeTo::create(0.5, 1),
      CallBack::create([m] { m->setStrip(MaskView::Wear::Off); }),
  }));
  return false;
}

bool MaskToolView::washLotion() {
  fadeLayerClean(face("lian/mianmo"), kMaskCanvas);
  return false;
}

bool MaskToolView::putSheetOn() {
  MaskView* m = screen();
  Node* sheet = face("mianmotie");
  Sprite* copy = getDropingView();
  if (!m || !sheet || !copy || m->getSheet() != MaskView::Wear::Off) return false;
  if (!shrunk(worldBox(sheet), kFaceShare).contains(centreOf(copy))) return false;
  // The sheet is laid on: the copy goes, the packet's sheet is back for
  // another time, the eyes rest under the sheet until it peels off.
  onRemoveDropView(true);
  onPlayEffect("pengzhuang.mp3");
  onCloseEye(true);
  sheet->stopAllActions();
  sheet->setOpacity(2);
  m->setSheet(MaskView::Wear::On);
  sheet->runAction(Sequence::create({
      FadeTo::create(0.3, 255),
      Delay::create(kSheetSeconds),
      CallBack::create([this, m, sheet] {
        RuvoEffectLayer::getInstance()->addParticle("xiaoxing.plist", sheet, false);
        onCloseEye(false);
        m->setSheet(MaskView::Wear::ComingOff);
      }),
      FadeTo::create(0.5, 1),
      CallBack::create([m] { m->setSheet(MaskView::Wear::Off); }),
  }));
  return true;
}

void MaskToolView::dryTheFace() {
  MaskView* m = screen();
  Node* drops = face("shuizhu");
  if (!m || !drops) return;
  for (Node* drop : drops->children()) {
    if (m->getWetness(drop) == MaskView::Wet::Dry) continue;
    drop->removeAllChildren();
    drop->stopAllActions();
    dryDrop(m, drop);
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
        // dragged is plain (the fingertip is the top edge of its picture).
        Sprite* hand = effects->getMoveHead();
        Sprite* ghost = hand ? Sprite::create("1/2/daoju8.png") : nullptr;
        if (!ghost || hand->scaleX() == 0) return;
        ghost->setScale(puff->scaleX() * UINode->scaleX() / hand->scaleX());
        ghost->setOpacity(170);
        ghost->setPosition(hand->contentSize().width * 0.5f, hand->contentSize().height);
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

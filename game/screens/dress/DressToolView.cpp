#include "screens/dress/DressToolView.h"

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "framework/RuvoReaderManager.h"
#include "screens/dress/DressList.h"
#include "screens/dress/DressView.h"

using namespace engine;

namespace {
const char* const kTrayFile = "5_ui.csb";
constexpr double kSlide = 0.5;
}  // namespace

void DressToolView::onRun() {
  Node* tray = RuvoReaderManager::getNodeFromStudio(kTrayFile, ALIGN_BOTTOM_CENTER, SCALE_FULL_X);
  if (!tray) return;
  setUINode(tray);
  addChild(tray);
  // Missing parts are reported here, once; the switches look them up quietly.
  setPartSource({"DRESS", kTrayFile, "the tray"});
  for (const char* name : {"tool", "tool3", "mom", "baby"}) part(name, true);
  setMaxPage(2);
  onInitPage(false);
  for (const char* name : {"mom", "baby"}) {
    if (Node* button = part(name)) restScales[button] = Vec2(button->scaleX(), button->scaleY());
  }
  if (Node* mom = part("mom")) mom->setOpacity(1);
  pulse(part("baby"));
}

std::vector<Node*> DressToolView::getSwitches() const {
  std::vector<Node*> switches;
  for (const char* name : {"baby", "mom"}) {
    if (Node* n = part(name)) switches.push_back(n);
  }
  return switches;
}

Node* DressToolView::getFixedTools() const { return part("tool3"); }

bool DressToolView::keepsPages(const Node* tapped) const {
  return tapped->name() == "baby" || MoveToolView::keepsPages(tapped);
}

void DressToolView::toRest(Node* node) {
  auto it = restScales.find(node);
  if (it == restScales.end()) return;
  node->setScaleX(it->second.x);
  node->setScaleY(it->second.y);
}

void DressToolView::pulse(Node* node) {
  if (!node) return;
  // From the switch's own size every time: a pulse stopped half-way must
  // not become the size the next one starts from.
  node->stopAllActions();
  toRest(node);
  float sx = node->scaleX();
  float sy = node->scaleY();
  node->runAction(
      RepeatForever::create(Sequence::create({ScaleTo::create(kSlide, 0.9f * sy), ScaleTo::create(kSlide, sx)})));
}

void DressToolView::onToolClick(Touch*) {
  RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  auto* screen = dynamic_cast<DressView*>(parent());
  onStopJumpTool();
  Node* clicked = getClickNode();
  if (!clicked) return;
  const std::string& name = clicked->name();
  if (const DressCategory* category = getDressCategoryByButton(name)) {
    if (screen) screen->onAddList(category->list);
    return;
  }
  if (name == "baby" && clicked->opacity() == 255)
    showBaby();
  else if (name == "mom" && clicked->opacity() == 255)
    showMom();
}

void DressToolView::swapSwitches(Node* tapped, Node* other) {
  if (!tapped) return;
  Strong<Node> keep(other);
  tapped->stopAllActions();
  toRest(tapped);
  tapped->runAction(Sequence::create({
      FadeTo::create(kSlide, 1),
      CallBack::create([keep] {
        if (keep) keep->runAction(FadeTo::create(kSlide, 255));
      }),
  }));
  pulse(other);
}

void DressToolView::showBaby() {
  Node* tool = part("tool");
  Strong<Node> fixed(part("tool3"));
  babyShown = true;
  if (pageDots) pageDots->removeAllChildren();
  swapSwitches(part("baby"), part("mom"));
  if (!tool) return;
  tool->stopAllActions();
  tool->runAction(Sequence::create({
      MoveTo::create(kSlide, Vec2(tool->position().x, kAwayY)),
      Hide::create(),
      CallBack::create([fixed] {
        if (fixed) fixed->runAction(MoveTo::create(kSlide, Vec2(0, 0)));
      }),
  }));
}

void DressToolView::showMom() {
  Node* fixed = part("tool3");
  swapSwitches(part("mom"), part("baby"));
  Vec2 page((1 - CurrentPage) * kPagePitch, 0);
  // The tray's own call-backs die with this view.
  auto back = CallBack::create([this, page] {
    Node* pages = UINode ? UINode->childByName("tool") : nullptr;
    if (!pages) {
      babyShown = false;
      return;
    }
    pages->setPosition(page.x, kAwayY);
    pages->setVisible(true);
    pages->runAction(Sequence::create({
        MoveTo::create(kSlide, page),
        CallBack::create([this] {
          babyShown = false;
          // The dots of the page the tray is on; the rebuild must not take
          // a switch or baby button under a finger for the reason to skip it.
          Node* clicked = getClickNode();
          setClickNode(nullptr);
          onInitPage(true);
          setClickNode(clicked);
        }),
    }));
  });
  if (fixed) {
    fixed->stopAllActions();
    fixed->runAction(Sequence::create({MoveTo::create(kSlide, Vec2(fixed->position().x, kAwayY)), back}));
  } else {
    runAction(back);
  }
}

void DressToolView::onTouchMoved(Touch* touch) {
  // While the baby's buttons are shown the tray does not follow the finger.
  if (babyShown)
    ToolView::onTouchMoved(touch);
  else
    MoveToolView::onTouchMoved(touch);
}

void DressToolView::onTouchEnded(Touch* touch) {
  Node* clicked = getClickNode();
  bool switching = clicked && (clicked->name() == "mom" || clicked->name() == "baby");
  // No paging while the baby is shown or the tray is switching: that would
  // bring "tool" back, or send it to a page before its slide.
  if (babyShown || switching)
    ToolView::onTouchEnded(touch);
  else
    MoveToolView::onTouchEnded(touch);
}

void DressToolView::onTouchCancelled(Touch* touch) {
  if (babyShown)
    ToolView::onTouchCancelled(touch);
  else
    MoveToolView::onTouchCancelled(touch);
}

#include "screens/common/FigureTouch.h"

#include <climits>
#include <unordered_map>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Input.h"

using namespace engine;

namespace {
// The scale each bouncing figure returns to. An entry is only trusted while
// the figure's bounce still runs (a node that went away mid-bounce leaves a
// stale entry, and a new node at the same address has no bounce running).
std::unordered_map<const Node*, Vec2>& restScales() {
  static std::unordered_map<const Node*, Vec2> table;
  return table;
}

void bounce(Node* body, bool turn) {
  auto& rests = restScales();
  auto known = rests.find(body);
  Vec2 rest(body->scaleX(), body->scaleY());
  if (body->actionByTag(FigureTouch::kBounceTag) && known != rests.end()) rest = known->second;
  body->stopActionsByTag(FigureTouch::kBounceTag);
  if (turn) rest.x = -rest.x;
  body->setScale(rest.x, rest.y);
  rests[body] = rest;
  const double step = FigureTouch::kBounceSeconds / 3;
  Action* hop = Sequence::create({
      ScaleTo::create(step, rest.x * 1.08f, rest.y * 0.92f),
      ScaleTo::create(step, rest.x * 0.96f, rest.y * 1.06f),
      ScaleTo::create(step, rest.x, rest.y),
      CallBack::create([body] { restScales().erase(body); }),
  });
  if (!hop) return;
  hop->setTag(FigureTouch::kBounceTag);
  body->runAction(hop);
}

void blink(Node* open, Node* closed) {
  // Eyes shut already (a tool closed them) stay as they are.
  if (!closed || closed->visible()) return;
  closed->stopActionsByTag(FigureTouch::kBlinkTag);
  closed->setVisible(true);
  if (open) open->setVisible(false);
  Action* reopen = Sequence::create({
      Delay::create(FigureTouch::kBlinkSeconds),
      CallBack::create([open, closed] {
        closed->setVisible(false);
        if (open) open->setVisible(true);
      }),
  });
  if (!reopen) return;
  reopen->setTag(FigureTouch::kBlinkTag);
  closed->runAction(reopen);
}
}  // namespace

FigureTouch* FigureTouch::addTo(Node* screen, std::vector<TouchFigure> figures) {
  if (!screen) return nullptr;
  FigureTouch* watcher = create();
  if (!watcher) return nullptr;
  watcher->figures = std::move(figures);
  // Below every other child: asked after the screen and all it holds.
  screen->addChild(watcher, INT_MIN / 2);
  return watcher;
}

void FigureTouch::answer(const TouchFigure& figure, bool turn) {
  if (!figure.body) return;
  if (figure.sound) RuvoSoundManager::getInstance()->onPlayEffect(figure.sound);
  bounce(figure.body, turn);
  blink(figure.openEyes, figure.closedEyes);
}

bool FigureTouch::onTouchBegan(Touch* touch) {
  for (const TouchFigure& figure : figures) {
    if (figure.body && getIsClickNode(figure.body, touch->location)) {
      answer(figure);
      return true;
    }
  }
  return false;
}

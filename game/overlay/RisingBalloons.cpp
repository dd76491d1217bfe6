#include "overlay/RisingBalloons.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"

using namespace engine;

void addRisingBalloons(Node* parent, int z) {
  if (!parent) return;
  const float s = ScreenFit::smallScale();
  const Size win = Director::instance().windowSize();
  for (int i = 0; i < 8; ++i) {
    int k = i % 4 + 1;
    Sprite* balloon = Sprite::create("common/qiu" + std::to_string(k) + ".png");
    if (!balloon) continue;
    parent->addChild(balloon, z);
    balloon->setScale(2 * s);
    float half = balloon->contentSize().height * 0.5f * balloon->scaleY();
    float x = win.width / 5 * k;
    balloon->setPosition(x, -half);
    double seconds = (lrand48() % 20 + 10) / 10.0;
    std::vector<Action*> steps;
    if (i >= 4) steps.push_back(Delay::create(0.8));
    steps.push_back(MoveTo::create(seconds, Vec2(x, -half + win.height + half)));
    steps.push_back(CallBack::create([balloon] {
      Strong<Node> keep(balloon);  // its own action is running
      balloon->removeFromParent();
    }));
    balloon->runAction(Sequence::create(steps));
  }
}

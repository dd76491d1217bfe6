#include "overlay/GrownUpGate.h"

#include <cstdlib>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/RuvoReaderManager.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

namespace {
const char* const kFile = "gate/gate.csb";
// Above everything else the effect layer holds (the screenshot dialog among
// them), so the gate is seen over the dialog that asked for it.
constexpr int kZ = 10000;

GrownUpGate* openGate = nullptr;
GrownUpGate::Counts gateCounts;

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == '|') {
      out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  out.push_back(word);
  return out;
}

Label* labelOf(Node* ui, const char* name) { return ui ? dynamic_cast<Label*>(ui->childByName(name)) : nullptr; }
}  // namespace

GrownUpGate* GrownUpGate::ask(std::function<void()> onPass) {
  if (openGate) return nullptr;
  RuvoEffectLayer* layer = RuvoEffectLayer::getInstance();
  GrownUpGate* gate = create();
  if (!layer || !gate) return nullptr;
  if (!gate->getUINode()) {
    // The loader has said why; without its keys nobody could answer it.
    return nullptr;
  }
  gate->onPass_ = std::move(onPass);
  layer->addChild(gate, kZ);
  return gate;
}

GrownUpGate* GrownUpGate::current() { return openGate; }

const GrownUpGate::Counts& GrownUpGate::counts() { return gateCounts; }
void GrownUpGate::resetCounts() { gateCounts = Counts(); }

void GrownUpGate::onRun() {
  setPartSource({"GATE", kFile, "the gate"});
  addGrayLayer();
  Node* ui = RuvoReaderManager::getNodeFromStudio680_1024(kFile, ALIGN_CENTER, SCALE_SMALL);
  if (!ui) return;
  setUINode(ui);
  addChild(ui);
  for (int d = 0; d <= 9; ++d) {
    std::string name = "key" + std::to_string(d);
    part(name.c_str(), true);
  }
  part("close", true);

  Label* words = labelOf(ui, "words");
  if (words) words_ = splitWords(words->text());
  bool usable = words_.size() == 10;
  for (const std::string& w : words_) usable = usable && !w.empty();
  if (!usable) {
    logf("GATE", "\"%s\": the label \"words\" does not hold ten words separated by \"|\"; the question shows digits",
         kFile);
    words_.clear();
    for (int d = 0; d <= 9; ++d) words_.push_back(std::to_string(d));
  }
  newQuestion();
}

GrownUpGate::GrownUpGate() { setFixedTouchPriority(kTouchPriority); }

void GrownUpGate::onEnter() {
  openGate = this;
  RuvoBaseView::onEnter();
}

void GrownUpGate::onExit() {
  if (openGate == this) openGate = nullptr;
  RuvoBaseView::onExit();
}

Node* GrownUpGate::key(int digit) const {
  if (digit < 0 || digit > 9) return nullptr;
  return part(("key" + std::to_string(digit)).c_str());
}

Node* GrownUpGate::closeButton() const { return part("close"); }

bool GrownUpGate::onTouchBegan(Touch* touch) {
  setClickNode(nullptr);
  for (int d = 0; d <= 9; ++d) {
    Node* k = key(d);
    if (k && getIsClickNode(k, touch->location)) {
      setClickNode(k);
      k->stopAllActions();
      k->setScale(0.92f);
      return true;
    }
  }
  Node* c = closeButton();
  if (c && getIsClickNode(c, touch->location)) setClickNode(c);
  return true;  // nothing below the gate reacts while it is open
}

void GrownUpGate::onTouchCancelled(Touch*) {
  if (Node* pressed = getClickNode()) pressed->setScale(1.0f);
  setClickNode(nullptr);
}

void GrownUpGate::onTouchEnded(Touch*) {
  Node* pressed = getClickNode();
  setClickNode(nullptr);
  if (!pressed) return;
  pressed->setScale(1.0f);
  RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  if (pressed == closeButton()) {
    ++gateCounts.closed;
    close();
    return;
  }
  for (int d = 0; d <= 9; ++d) {
    if (pressed == key(d)) {
      onKey(d);
      return;
    }
  }
}

void GrownUpGate::onKey(int digit) {
  entered_.push_back(digit);
  showEntered();
  if (entered_.size() < question_.size()) return;
  if (entered_ == question_) {
    ++gateCounts.passed;
    // Taken before the gate goes: removing it may release it.
    std::function<void()> pass = std::move(onPass_);
    onPass_ = nullptr;
    close();
    if (pass) pass();
    return;
  }
  ++gateCounts.failed;
  if (Node* board = part("board")) {
    board->stopAllActions();
    board->runAction(Sequence::create(
        {MoveBy::create(0.06, Vec2(-14, 0)), MoveBy::create(0.12, Vec2(28, 0)), MoveBy::create(0.06, Vec2(-14, 0))}));
  }
  newQuestion();
}

void GrownUpGate::newQuestion() {
  ++gateCounts.asked;
  question_.clear();
  entered_.clear();
  std::string text;
  for (int i = 0; i < kDigits; ++i) {
    int d = static_cast<int>(lrand48() % 10);
    question_.push_back(d);
    if (i) text += ", ";
    text += words_[d];
  }
  if (Label* q = labelOf(UINode, "question")) q->setText(text);
  showEntered();
}

void GrownUpGate::showEntered() {
  for (int i = 1; i <= kDigits; ++i) {
    Node* dot = part(("dot" + std::to_string(i)).c_str());
    if (dot) dot->setOpacity(static_cast<size_t>(i) <= entered_.size() ? uint8_t{255} : uint8_t{70});
  }
}

void GrownUpGate::close() {
  onPass_ = nullptr;
  // Leaving the parent runs onExit, which forgets this as the open gate.
  removeFromParent();
}

#include "minigames/MiniGameBaseView.h"

#include <cstdio>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "framework/ScreenFit.h"
#include "overlay/RuvoButtonLayer.h"
#include "state/Wallet.h"

using namespace engine;

namespace {
const char* const kTimerKey = "updateTimer";
// Both games play this piece; the map's comes back when they end.
const char* const kMusic = "sound/minigame.mp3";

// Pauses or resumes the node and everything below it.
void setTreePaused(Node* node, bool paused) {
  if (paused)
    node->pause();
  else
    node->resume();
  for (Node* child : node->children()) setTreePaused(child, paused);
}

void showText(Label* label, int value) {
  if (label) label->setText(std::to_string(value));
}

void playClick() { RuvoSoundManager::getInstance()->onPlayEffect("click_btn.mp3"); }
}  // namespace

Node* miniGamePart(Node* root, const std::string& file, const std::string& name) {
  Node* node = root ? root->childByName(name) : nullptr;
  if (!node && root)
    logf("MINIGAME", "\"%s\": no node \"%s\"; the game goes on without it", file.c_str(), name.c_str());
  return node;
}

// ---------------------------------------------------------------- the game

void MiniGameBaseView::onRunFrame() {
  if (Node* bg = RuvoReaderManager::getNodeFromStudio680_1024(files.background, ALIGN_CENTER, SCALE_BIG)) {
    setUIBgNode(bg);
    addChild(bg, 0);
  }
  if (Node* field = RuvoReaderManager::getNodeFromStudio680_1024(files.playfield, files.playfieldAlign, SCALE_SMALL)) {
    setUINode(field);
    addChild(field, 2);
    timeLabel = dynamic_cast<Label*>(miniGamePart(field, files.playfield, "shijian"));
    scoreLabel = dynamic_cast<Label*>(miniGamePart(field, files.playfield, "score"));
  }
  onChangeTimer();
  onChangeScore();
  gameOver = false;

  ImageMenuItem* button =
      ImageMenuItem::create(files.pauseButton, files.pauseButton, files.pauseButton, [this](MenuItem*) { onPause(); });
  if (!button) return;
  button->setName("pause");  // for scripts and tests
  const Size win = Director::instance().windowSize();
  button->setScale(ScreenFit::smallScale());
  button->setPosition(win.width - button->contentSize().width * 0.5f * button->scaleX(),
                      win.height - ScreenFit::bigScale() * 160);
  Menu* menu = Menu::create({button});
  if (!menu) return;
  menu->setPosition(0, 0);
  // Above the playfield and whatever falls in front of it.
  addChild(menu, 3);
  pauseButton = button;
}

void MiniGameBaseView::onEnter() {
  RuvoButtonLayer::getInstance()->setVisible(false);
  RuvoSoundManager::getInstance()->onPlayOverBgSound(kMusic);
  if (!gameOver) {
    schedule(
        kTimerKey, [this](float dt) { updateTimer(dt); }, 1.0f);
    onScheduleGame();
  }
  RuvoBaseView::onEnter();
}

void MiniGameBaseView::onExit() {
  RuvoButtonLayer::getInstance()->setVisible(true);
  RuvoSoundManager::getInstance()->onEndOverBgSound(kMusic);
  unschedule(kTimerKey);
  onUnscheduleGame();
  RuvoBaseView::onExit();
}

void MiniGameBaseView::updateTimer(float) {
  --timeLeft;
  onChangeTimer();
}

void MiniGameBaseView::onChangeTimer() {
  // The first call, from onRunFrame, writes 01:00 for 60. Zero is still shown as 00:00; the 61st
  // tick makes it -1 and ends the game.
  if (timeLeft < 0) {
    RuvoSoundManager::getInstance()->onPlayEffect(files.timeUpSound);
    onGameOver();
    return;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", timeLeft / 60, timeLeft % 60);
  if (timeLabel) timeLabel->setText(text);
}

void MiniGameBaseView::onChangeScore() { showText(scoreLabel, Score); }

void MiniGameBaseView::onPause(Node*) {
  if (gameOver) return;
  playClick();
  setTreePaused(this, true);
  if (MiniGamePauseView* dialog = createPauseView()) addChild(dialog, kDialogZ);
}

void MiniGameBaseView::onResume() { setTreePaused(this, false); }

void MiniGameBaseView::onGameOver(MiniGameEnding how) {
  if (gameOver) return;
  gameOver = true;
  ending = how;
  unschedule(kTimerKey);
  onUnscheduleGame();
  onStopThings();
  runAction(Sequence::create({
      Delay::create(how == MiniGameEnding::Bomb ? kBombResultDelay : kResultDelay),
      CallBack::create([this] {
        MiniGameOverView* dialog = createGameOverView();
        if (!dialog) return;
        dialog->setEnding(ending);
        dialog->onChangeScore(getAward());
        addChild(dialog, kDialogZ);
      }),
  }));
}

void MiniGameBaseView::onBomb(Vec2 at) {
  if (gameOver) return;
  const Vec2 here = toLocal(at);
  if (Sprite* boom = here.valid() ? Sprite::create(kBoomPicture) : nullptr) {
    addChild(boom, kBoomZ);
    boom->setPosition(here);
    const float s = ScreenFit::smallScale();
    boom->setScale(s * 0.3f);
    boom->runAction(Sequence::create({
        BackOut::create(ScaleTo::create(0.25, s * 1.3f)),
        Delay::create(0.4),
        Spawn::create({ScaleTo::create(0.3, s * 1.5f), FadeTo::create(0.3, 0)}),
        CallBack::create([boom] { boom->removeFromParent(); }),
    }));
  }
  if (UINode) {
    const float d = 10 * ScreenFit::smallScale();
    UINode->runAction(Sequence::create({
        MoveBy::create(0.05, Vec2(d, 0)),
        MoveBy::create(0.05, Vec2(-2 * d, 0)),
        MoveBy::create(0.05, Vec2(2 * d, 0)),
        MoveBy::create(0.05, Vec2(-2 * d, 0)),
        MoveBy::create(0.05, Vec2(d, 0)),
    }));
  }
  onGameOver(MiniGameEnding::Bomb);
}

void MiniGameBaseView::addPlusMark(const char* picture, Vec2 at) {
  if (!UINode || !at.valid()) return;
  Sprite* plus = Sprite::create(picture);
  if (!plus) return;
  UINode->addChild(plus);
  plus->setPosition(at);
  plus->runAction(Sequence::create({
      Spawn::create({MoveTo::create(0.5, at + Vec2(0, 100)), FadeTo::create(0.5, 0)}),
      CallBack::create([plus] { plus->removeFromParent(); }),
  }));
}

void MiniGameBaseView::onLeave() { removeFromParent(); }

void MiniGameBaseView::onAgain() {
  // Holds the view through its own removal. The old game leaves before the new one enters: its
  // onExit shows the button bar and the new onEnter hides it again; the reverse order would leave
  // the bar showing.
  Strong<Node> keep(this);
  Node* layer = parent();
  MiniGameBaseView* fresh = createNewGame();
  removeFromParent();
  if (layer && fresh) layer->addChild(fresh);
}

// ---------------------------------------------------------------- dialogs

void MiniGameDialogView::onRun() {
  addGrayLayer();
  Node* ui = RuvoReaderManager::getNodeFromStudio680_1024(file, ALIGN_CENTER, SCALE_SMALL);
  if (!ui) return;  // the loader has said why; a tap now takes the way out
  setUINode(ui);
  addChild(ui);
  for (const std::string& name : buttonNames) buttons.push_back(miniGamePart(ui, file, name));
}

Node* MiniGameDialogView::part(const std::string& name) const { return miniGamePart(UINode, file, name); }

MiniGameBaseView* MiniGameDialogView::getGame() const { return dynamic_cast<MiniGameBaseView*>(parent()); }

bool MiniGameDialogView::onTouchBegan(Touch* touch) {
  setClickNode(nullptr);
  // Without a scene there is nothing to hit, so a touch anywhere counts as a tap for onTouchEnded.
  tapped = !UINode;
  for (Node* button : buttons) {
    if (getIsClickNode(button, touch->location)) {
      setClickNode(button);
      break;
    }
  }
  return true;
}

void MiniGameDialogView::onTouchEnded(Touch*) {
  Node* node = getClickNode();
  // The name is copied and the touch state cleared before onButton, which may remove this dialog.
  // A touch that hit no button of a loaded dialog gives an empty name and does nothing.
  const std::string name = node ? node->name() : tapped ? fallbackButton : std::string();
  setClickNode(nullptr);
  tapped = false;
  if (name.empty()) return;
  playClick();
  onButton(name);
}

void MiniGameDialogView::onTouchCancelled(Touch*) {
  setClickNode(nullptr);
  tapped = false;
}

void MiniGamePauseView::onButton(const std::string& name) {
  MiniGameBaseView* game = getGame();
  if (game) game->onResume();
  if (name == "back" && game)
    game->onLeave();
  else
    removeFromParent();
}

void MiniGameOverView::onChangeScore(int score) {
  if (UINode) {
    showText(dynamic_cast<Label*>(part("score")), score);
    showText(dynamic_cast<Label*>(part("coin")), score);
  }
  Wallet::earn(score);
}

void MiniGameOverView::setEnding(MiniGameEnding how) {
  Node* bombPanel = UINode ? UINode->childByName("ban_zhadan") : nullptr;
  if (!bombPanel) return;  // the one panel serves every ending
  const bool bomb = how == MiniGameEnding::Bomb;
  bombPanel->setVisible(bomb);
  if (Node* panel = UINode->childByName("ban")) panel->setVisible(!bomb);
}

void MiniGameOverView::onButton(const std::string& name) {
  MiniGameBaseView* game = getGame();
  if (!game) {
    removeFromParent();
    return;
  }
  if (name == "again")
    game->onAgain();
  else
    game->onLeave();
}

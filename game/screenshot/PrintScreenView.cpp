#include "screenshot/PrintScreenView.h"

#include "audio/RuvoSoundManager.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "framework/RuvoReaderManager.h"
#include "framework/ScreenFit.h"
#include "host/RuvoSDKManager.h"
#include "overlay/GrownUpGate.h"
#include "screenshot/RuvoPrintScreenManager.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
const char* const kButtons[] = {"close", "email", "photo"};
}

void PrintScreenView::onRun() {
  bannerWasVisible = RuvoData::getInstance()->getBannerVisible();
  RuvoSDKManager::hideBanner();
  RuvoSoundManager::getInstance()->onPlayEffect("xiangji.mp3");
  const Size window = Director::instance().windowSize();
  if (Sprite* backdrop = Sprite::create("printscreen/printscreen_alpha_bg.png")) {
    addChild(backdrop);
    backdrop->setScale(ScreenFit::bigScale());
    backdrop->setPosition(window.width * 0.5f, window.height * 0.5f);
  }
  Node* ui = RuvoReaderManager::getNodeFromStudio680_1024("printscreen/printscreen.csb", ALIGN_CENTER, SCALE_FULL);
  if (!ui) return;  // the loader has said why; the dialog still takes touches
  setUINode(ui);
  addChild(ui);

  Sprite* shot = RuvoPrintScreenManager::getInstance()->printScreen();
  RuvoPrintScreenManager::getInstance()->setResultListener(this, [this](bool written) { showResult(written); });
  Node* holder = ui->childByName("png");
  Node* frame = ui->childByName("core");
  if (shot && holder) {
    shot->removeFromParent();  // shown by an earlier dialog
    holder->addChild(shot);
    if (frame && window.width > 0 && window.height > 0) {
      shot->setScale(frame->contentSize().width * frame->scaleX() / window.width,
                     frame->contentSize().height * frame->scaleY() / window.height);
    }
  }
  // The dialog is stretched to the window; its buttons keep their shape.
  const float sx = ui->scaleX(), sy = ui->scaleY();
  for (const char* name : kButtons) {
    Node* button = ui->childByName(name);
    if (!button) continue;
    if (sx > sy)
      button->setScaleX(sy / sx);
    else
      button->setScaleY(sx / sy);
  }
}

bool PrintScreenView::onTouchBegan(Touch* touch) {
  setClickNode(nullptr);
  if (UINode) {
    for (const char* name : kButtons) {
      Node* button = UINode->childByName(name);
      if (button && getIsClickNode(button, touch->location)) {
        setClickNode(button);
        break;
      }
    }
  }
  return true;  // nothing below reacts while the dialog is open
}

void PrintScreenView::onTouchEnded(Touch*) {
  Node* button = getClickNode();
  if (!button) return;
  setClickNode(nullptr);
  RuvoPrintScreenManager* shots = RuvoPrintScreenManager::getInstance();
  if (button->name() == "email") {
    // Sending leaves the game: a grown-up's act. Saving to the device's
    // pictures stays the child's.
    GrownUpGate::ask([shots] { shots->sendEmailPrintScreen(); });
  } else if (button->name() == "photo") {
    shots->savePrintScreen();
  } else if (button->name() == "close") {
    if (bannerWasVisible) RuvoSDKManager::showBanner();
    removeFromParent();
  }
}

void PrintScreenView::onExit() {
  RuvoPrintScreenManager::getInstance()->clearResultListener(this);
  RuvoBaseView::onExit();
}

void PrintScreenView::showResult(bool written) {
  if (!UINode) return;
  if (Node* old = UINode->childByName("result")) old->removeFromParent();
  Sprite* mark = Sprite::create(written ? "printscreen/saved.png" : "printscreen/not_saved.png");
  if (!mark) return;
  mark->setName("result");
  UINode->addChild(mark);
  if (Node* photo = UINode->childByName("photo")) {
    // Above the camera button, as wide as it, keeping its own shape.
    mark->setPosition(photo->position().x, photo->position().y + photo->contentSize().height * photo->scaleY() * 0.95f);
    mark->setScaleX(photo->scaleX() * 0.8f);
    mark->setScaleY(photo->scaleY() * 0.8f);
  }
}

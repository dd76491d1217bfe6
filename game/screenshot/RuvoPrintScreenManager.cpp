#include "screenshot/RuvoPrintScreenManager.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoMainLayer.h"
#include "host/RuvoSDKManager.h"
#include "overlay/RuvoEffectLayer.h"
#include "state/FreshLaunch.h"

using namespace engine;

RuvoPrintScreenManager* RuvoPrintScreenManager::getInstance() {
  static RuvoPrintScreenManager* instance = [] {
    auto* manager = new RuvoPrintScreenManager();
    FreshLaunch::add([manager] { manager->resetForTests(); });
    return manager;
  }();
  return instance;
}

void RuvoPrintScreenManager::resetForTests() {
  screenTexture.reset();
  fileWritten = false;
  fileOk = std::make_shared<bool>(false);
  writtenPath.clear();
}

RenderTexture* RuvoPrintScreenManager::printScreen() {
  fileWritten = false;
  fileOk = std::make_shared<bool>(false);
  writtenPath.clear();
  const Size window = Director::instance().windowSize();
  const int w = static_cast<int>(window.width), h = static_cast<int>(window.height);
  // A window that changed size since the last capture gets a texture of its
  // own size: the picture must match what the player sees.
  if (!screenTexture || screenTexture->pixelWidth() != w || screenTexture->pixelHeight() != h) {
    screenTexture.reset(RenderTexture::create(w, h));
    if (!screenTexture) return nullptr;  // the engine has said why
  }
  // Not cleared: the screens' full-window backgrounds cover the last capture.
  for (Node* layer : {static_cast<Node*>(RuvoBgLayer::getInstance()), static_cast<Node*>(RuvoMainLayer::getInstance()),
                      static_cast<Node*>(RuvoEffectLayer::getInstance())}) {
    screenTexture->drawNode(layer);
  }
  return screenTexture.get();
}

void RuvoPrintScreenManager::savePrintScreen() { beginSavePrintScreen(Action::Save); }

void RuvoPrintScreenManager::sendEmailPrintScreen() { beginSavePrintScreen(Action::Email); }

void RuvoPrintScreenManager::beginSavePrintScreen(Action action) {
  if (!fileWritten && screenTexture) {
    std::string path = RuvoSDKManager::getSDPictures();
    if (path.empty()) {
      logLine("SCREENSHOT", "the host gave no picture path: nothing is written, saved or sent");
    } else {
      std::shared_ptr<bool> ok = fileOk;
      screenTexture->saveToFileLater(path, true, [this, ok, path](bool written) {
        *ok = written;
        if (written && ok == fileOk) writtenPath = path;
      });
    }
  }
  fileWritten = true;
  Node* scene = Director::instance().runningScene();
  if (!scene) return;
  std::shared_ptr<bool> ok = fileOk;
  scene->runAction(Sequence::create({
      Delay::create(0.2),
      CallBack::create([this, action, ok] { savePrintScreening(action, *ok); }),
  }));
}

void RuvoPrintScreenManager::savePrintScreening(Action action, bool written) {
  // The host picks the picture up from the path it gave: without a written
  // file there is nothing for it to save or send.
  if (!written) return;
  if (action == Action::Save) RuvoSDKManager::savePrintScreen();
  else RuvoSDKManager::sendEmailPrintScreen();
}

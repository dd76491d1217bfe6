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
  write.reset();
  pendingPath.clear();
  writtenPath.clear();
  setResultListener(nullptr, nullptr);
}

RenderTexture* RuvoPrintScreenManager::printScreen() {
  fileWritten = false;
  write.reset();
  pendingPath.clear();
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
      write = screenTexture->writeFileOffFrame(path, true);
      pendingPath = path;
    }
  }
  fileWritten = true;
  Node* scene = Director::instance().runningScene();
  if (!scene) return;
  std::shared_ptr<FileWrite> mine = write;
  std::string path = pendingPath;
  scene->runAction(Sequence::create({
      Delay::create(0.2),
      CallBack::create([this, action, mine, path] { finishPress(action, mine, path); }),
  }));
}

void RuvoPrintScreenManager::finishPress(Action action, std::shared_ptr<FileWrite> mine, std::string path) {
  if (mine && !mine->started()) {
    // Its frame has not been drawn yet (a long frame ran the 0.2 s out
    // before it): asked again next frame.
    if (Node* scene = Director::instance().runningScene()) {
      scene->runAction(Sequence::create({
          Delay::create(1.0 / 60.0),
          CallBack::create([this, action, mine, path] { finishPress(action, mine, path); }),
      }));
      return;
    }
  }
  const bool written = mine && mine->wait();
  if (written && mine == write) writtenPath = path;
  savePrintScreening(action, written);
  if (resultListener) resultListener(written);
}

void RuvoPrintScreenManager::savePrintScreening(Action action, bool written) {
  // The host picks the picture up from the path it gave: without a written
  // file there is nothing for it to save or send.
  if (!written) return;
  if (action == Action::Save)
    RuvoSDKManager::savePrintScreen();
  else
    RuvoSDKManager::sendEmailPrintScreen();
}

#include "screenshot/RuvoPrintScreenManager.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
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
  screenPicture.reset();
  screenSprite.reset();
  fileWritten = false;
  write.reset();
  pendingPath.clear();
  writtenPath.clear();
  setResultListener(nullptr, nullptr);
}

Sprite* RuvoPrintScreenManager::printScreen() {
  fileWritten = false;
  write.reset();
  pendingPath.clear();
  writtenPath.clear();
  const Size window = Director::instance().windowSize();
  const int w = static_cast<int>(window.width), h = static_cast<int>(window.height);
  Node* const layers[] = {RuvoBgLayer::getInstance(), RuvoMainLayer::getInstance(), RuvoEffectLayer::getInstance()};
  Strong<Image> picture;
  Renderer* renderer = Director::instance().renderer();
  if (renderer && renderer->outputInMemory() && !renderer->inFrame()) {
    // Drawn as a frame of the output itself, the way every frame is: the
    // very pixels the window shows of these layers. The output holds that
    // picture until the next frame draws over it.
    renderer->beginFrame();
    for (Node* layer : layers) {
      const Node* parent = layer->parent();
      layer->visit(*renderer, parent ? parent->worldTransform() : Affine::identity(), Tint());
    }
    renderer->endFrame();
    picture.reset(renderer->readPixels());
    renderer->forgetDrawn();
  } else {
    // A render texture: a window's output cannot be read back as drawn (it
    // may be of another size than the canvas). A window-sized one is kept
    // from capture to capture (made anew when the window size changed: the
    // picture must match what the player sees), and not cleared: the
    // screens' full-window backgrounds cover the last capture.
    if (!screenTexture || screenTexture->pixelWidth() != w || screenTexture->pixelHeight() != h) {
      screenTexture.reset(RenderTexture::create(w, h));
      if (!screenTexture) return nullptr;  // the engine has said why
    }
    for (Node* layer : layers) screenTexture->drawNode(layer);
    picture.reset(screenTexture->readPixels());
  }
  // Read back once: the dialog shows these pixels and the file is made of
  // them (nothing reads the output again, however often they are shown).
  Texture* texture = picture ? Texture::createTaking(picture.get()) : nullptr;
  Sprite* sprite = texture ? Sprite::create(texture) : nullptr;
  if (!sprite) return nullptr;  // the engine has said why
  screenPicture = picture;
  screenSprite.reset(sprite);
  return sprite;
}

void RuvoPrintScreenManager::savePrintScreen() { beginSavePrintScreen(Action::Save); }

void RuvoPrintScreenManager::sendEmailPrintScreen() { beginSavePrintScreen(Action::Email); }

void RuvoPrintScreenManager::beginSavePrintScreen(Action action) {
  if (!fileWritten && screenPicture) {
    std::string path = RuvoSDKManager::getSDPictures();
    if (path.empty()) {
      logLine("SCREENSHOT", "the host gave no picture path: nothing is written, saved or sent");
    } else {
      write = FileWrite::start(screenPicture.get(), path, true);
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
  // The write started with the press: however long a frame ran the 0.2 s
  // out, this waits for the file.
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

#include "screens/common/SaveFaceView.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "framework/ScreenFit.h"
#include "state/RuvoData.h"

using namespace engine;

RenderTexture* SaveFaceView::takeSnapshot(Node* node) {
  if (!node) return nullptr;
  Size window = Director::instance().windowSize();
  int w = static_cast<int>(window.width), h = static_cast<int>(window.height);
  RenderTexture* shot = RenderTexture::createDrawn(node, w, h);
  if (!shot) return nullptr;  // the engine has said why
  Vec2 world = node->parent() ? node->parentToWorld(node->position()) : node->position();
  shot->setAnchor(Vec2(world.x / w, world.y / h));
  Size size = node->contentSize();
  shot->setContentSize(Size(size.width * ScreenFit::nodeScaleX(node), size.height * ScreenFit::nodeScaleY(node)));
  return shot;
}

void SaveFaceView::saveNode(const char* name, Getter get, Setter set) {
  Node* node = UINode ? UINode->childByName(name) : nullptr;
  if (!node) {
    logf("SNAPSHOT", "no node \"%s\" on this screen; the previous snapshot is kept", name);
    return;
  }
  // A node scaled to nothing (a necklace not finished yet) would make an
  // empty snapshot that later screens stretch by dividing by its size.
  if (node->contentSize().width * ScreenFit::nodeScaleX(node) == 0 ||
      node->contentSize().height * ScreenFit::nodeScaleY(node) == 0) {
    logf("SNAPSHOT", "\"%s\" is not shown at any size; the previous snapshot is kept", name);
    return;
  }
  RenderTexture* shot = takeSnapshot(node);
  if (!shot) {
    logf("SNAPSHOT", "\"%s\" could not be drawn; the previous snapshot is kept", name);
    return;
  }
  RuvoData* data = RuvoData::getInstance();
  if (RenderTexture* old = (data->*get)()) {
    (data->*set)(nullptr);
    old->release();
  }
  shot->retain();
  (data->*set)(shot);
  // Kept with this view until it leaves, as any of its pictures would be;
  // a snapshot is never drawn over the screen it was taken from.
  shot->setVisible(false);
  addChild(shot);
}

void SaveFaceView::showSaved(const char* slot, Getter get) {
  RenderTexture* shot = (RuvoData::getInstance()->*get)();
  if (!shot) return;
  Node* mom = UINode ? UINode->childByName("Mom") : nullptr;
  Node* target = mom ? mom->childByName(slot) : nullptr;
  if (!target) {
    logf("SNAPSHOT", "no node \"Mom/%s\" on this screen; the snapshot is not shown", slot);
    return;
  }
  // If the snapshot already hangs here, this detaches it too; RuvoData's reference keeps it alive.
  target->removeAllChildren();
  shot->retain();  // across the move from its previous holder
  shot->removeFromParent();
  target->addChild(shot);
  shot->release();
  shot->setVisible(true);
  Size t = target->contentSize(), s = shot->contentSize();
  shot->setPosition(t.width * 0.5f, t.height * 0.5f);
  // Guards the divisions. With a target 300 wide, a content width of 150 and 1000 pixels, the
  // scale is 2 * 6.67 = 13.3: the whole picture spans 2000, and the 150-wide node within it shows
  // 300 wide.
  if (s.width > 0 && s.height > 0) {
    shot->setScale(t.width / s.width * (shot->pixelWidth() / s.width),
                   t.height / s.height * (shot->pixelHeight() / s.height));
  }
}

void SaveFaceView::onSaveFace() { saveNode("face", &RuvoData::getSaveFace, &RuvoData::setSaveFace); }
void SaveFaceView::onSaveXiangLian() {
  saveNode("xianglian_", &RuvoData::getSaveXiangLian, &RuvoData::setSaveXiangLian);
}
void SaveFaceView::addSaveFace() { showSaved("face", &RuvoData::getSaveFace); }
void SaveFaceView::addSaveXiangLian() { showSaved("xianglian", &RuvoData::getSaveXiangLian); }

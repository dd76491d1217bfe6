#include "framework/RuvoReaderManager.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/SceneFile.h"
#include "engine/Timeline.h"
#include "framework/ScreenFit.h"

using namespace engine;

void RuvoReaderManager::fitNode(Node* root, int align, int scale) {
  if (!root) return;
  switch (scale) {
    case SCALE_BIG: root->setScale(ScreenFit::bigScale()); break;
    case SCALE_SMALL: root->setScale(ScreenFit::smallScale()); break;
    case SCALE_FULL:
      root->setScaleX(ScreenFit::fullScaleX());
      root->setScaleY(ScreenFit::fullScaleY());
      break;
    case SCALE_FULL_X: root->setScale(ScreenFit::fullScaleX()); break;
    case SCALE_FULL_Y: root->setScale(ScreenFit::fullScaleY()); break;
    default: break;  // SCALE_NONE and unknown rules keep the file's scale
  }
  Size win = Director::instance().windowSize();
  float W = win.width, H = win.height;
  // Size of the design canvas after scaling, not of the root's own content; the scale must
  // therefore be set before this point.
  float w = root->scaleX() * kDesignCanvas.width;
  float h = root->scaleY() * kDesignCanvas.height;
  root->setPosition(0, 0);
  switch (align) {
    // A canvas larger than the window gets a negative offset: W = 800 and w = 1000 give x = -100,
    // so 100 is cut off on either side.
    case ALIGN_CENTER: root->setPosition((W - w) * 0.5f, (H - h) * 0.5f); break;
    case ALIGN_LEFT_BOTTOM: root->setPosition(0, 0); break;
    case ALIGN_LEFT_TOP: root->setPosition(0, H - h); break;
    case ALIGN_LEFT_CENTER: root->setPosition(0, (H - h) * 0.5f); break;
    case ALIGN_TOP_CENTER: root->setPosition((W - w) * 0.5f, H - h); break;
    case ALIGN_RIGHT_BOTTOM: root->setPosition(W - w, 0); break;
    case ALIGN_RIGHT_TOP: root->setPosition(W - w, H - h); break;
    case ALIGN_RIGHT_CENTER: root->setPosition(W - w, (H - h) * 0.5f); break;
    case ALIGN_BOTTOM_CENTER: root->setPosition((W - w) * 0.5f, 0); break;
    default: break;
  }
}

Node* RuvoReaderManager::getNodeFromStudio(const std::string& path, ALIGNTYPE align, SCALETYPE scale) {
  // A failed load passes through as null, which fitNode() ignores.
  Node* root = SceneFile::load(path);
  fitNode(root, align, scale);
  return root;
}

Node* RuvoReaderManager::getNodeFromStudio680_1024(const std::string& path, ALIGNTYPE align, SCALETYPE scale) {
  // The *680_1024 factors give the same values as the plain ones.
  return getNodeFromStudio(path, align, scale);
}

Node* RuvoReaderManager::getActionNodeFromStudio(const std::string& path, ALIGNTYPE align, SCALETYPE scale, bool loop) {
  Node* root = getNodeFromStudio(path, align, scale);
  if (!root) return nullptr;
  Timeline* timeline = SceneFile::loadTimeline(path, loop);
  if (timeline) root->runAction(timeline);
  if (!loop) {
    double seconds = timeline ? timeline->durationFrames() / 60.0 : 0.0;
    root->runAction(Sequence::create({Delay::create(seconds), CallBack::create([root] { root->removeFromParent(); })}));
  }
  return root;
}

/*
 * Builds an item's look from picture files, with the first one fixing the item's size, and
 * recolours it when the selection changes.
 */
#include "kit/RuvoListIconView.h"

#include "engine/Sprite.h"
#include "kit/LockRegistry.h"

using namespace engine;

void RuvoListIconView::onClick() {}

void RuvoListIconView::addFile(const std::string& path) {
  setFileName(path);
  Sprite* picture = Sprite::create(path);
  if (!picture) return;
  Node* icon = childByName("icon");
  if (!icon) {
    addChild(picture);
    setAnchor(Vec2(0.5f, 0.5f));
    picture->setName("icon");
    Size s = picture->contentSize();
    setContentSize(Size(s.width * kIconFrame, s.height * kIconFrame));
  } else {
    icon->addChild(picture);
  }
  // For a first picture of 100 x 50 the view is now 128 x 64, so the picture stands at (64, 32).
  Size own = contentSize();
  picture->setPosition(own.width * 0.5f, own.height * 0.5f);
  LockRegistry::getInstance()->addIconLock(this);
}

void RuvoListIconView::onClickEffect(bool selected) {
  if (Node* icon = childByName("icon")) icon->setColor(selected ? kSelectedTint : Color3B::white());
}

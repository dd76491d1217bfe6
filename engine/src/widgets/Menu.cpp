#include "engine/Menu.h"

#include "engine/Director.h"

namespace engine {

// ---- MenuItem ----

MenuItem* MenuItem::create(Callback callback) {
  MenuItem* item = makeObject<MenuItem>();
  if (item) item->setCallback(std::move(callback));
  return item;
}

bool MenuItem::init() {
  setAnchor({0.5f, 0.5f});
  return true;
}

void MenuItem::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // Cleared before the single updateLook(), so enabling the item again does not bring back a stale
  // pressed look.
  if (!on) pressed_ = false;
  updateLook();
}

void MenuItem::setPressed(bool on) {
  if (on == pressed_) return;
  pressed_ = on;
  updateLook();
}

void MenuItem::activate() {
  if (!callback_) return;
  // The call-back may drop the last reference to this item.
  Strong<MenuItem> keep(this);
  // Called through a copy, so the call-back may replace the item's own callback_ while it runs.
  Callback cb = callback_;
  cb(this);
}

// Tests in the item's own space, so position, rotation and scale are accounted for by toLocal().
bool MenuItem::hit(Vec2 worldPoint) const {
  Vec2 p = toLocal(worldPoint);
  Size s = contentSize();
  return Rect(0, 0, s.width, s.height).contains(p);
}

// ---- ImageMenuItem ----

ImageMenuItem* ImageMenuItem::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                     Callback callback) {
  ImageMenuItem* item = makeObject<ImageMenuItem>();
  if (!item) return nullptr;
  item->setCallback(std::move(callback));
  item->normal_ = Sprite::create(normal);
  item->pressedSprite_ = Sprite::create(pressed.empty() ? normal : pressed);
  item->disabled_ = Sprite::create(disabled.empty() ? normal : disabled);
  if (!item->normal_ || !item->pressedSprite_ || !item->disabled_) return nullptr;
  item->setContentSize(item->normal_->contentSize());
  for (Sprite* s : {item->normal_, item->pressedSprite_, item->disabled_}) {
    Size size = item->contentSize();
    s->setPosition(size.width * 0.5f, size.height * 0.5f);
    item->addChild(s);
  }
  item->updateLook();
  return item;
}

Sprite* ImageMenuItem::shownSprite() const {
  if (!enabled()) return disabled_;
  return pressed() ? pressedSprite_ : normal_;
}

void ImageMenuItem::updateLook() {
  if (!normal_) return;
  Sprite* shown = shownSprite();
  normal_->setVisible(shown == normal_);
  pressedSprite_->setVisible(shown == pressedSprite_);
  disabled_->setVisible(shown == disabled_);
}

// ---- Menu ----

Menu* Menu::create() { return makeObject<Menu>(); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  Menu* menu = makeObject<Menu>();
  if (!menu) return nullptr;
  for (MenuItem* item : items) {
    // Null entries are skipped, so the result of a failed item creation can be passed in directly.
    if (item) menu->addItem(item);
  }
  return menu;
}

// Covers a menu destroyed without onExit(), which would otherwise leave its listener registered.
Menu::~Menu() {
  if (listener_) Director::instance().input().removeTouchListener(listener_.get());
}

bool Menu::init() {
  setIgnoreAnchor(true);
  // The size does not limit touches: itemAt() tests only the items.
  setContentSize(Director::instance().windowSize());
  return true;
}

void Menu::onEnter() {
  Node::onEnter();
  // Stops a repeated entry from registering a second listener, which would deliver each touch
  // twice.
  if (listener_) return;
  TouchListener* l = makeForwardingListener(this);
  if (!l) return;
  listener_.reset(l);
  Director::instance().input().addTouchListener(l, this);
}

void Menu::onExit() {
  if (listener_) {
    Director::instance().input().removeTouchListener(listener_.get());
    listener_.reset();
  }
  // A touch in progress ends here without activating, so the item is not left looking pressed.
  if (held_) {
    held_->setPressed(false);
    held_.reset();
  }
  Node::onExit();
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
  const auto& kids = children();
  // Runs from the last child to the first, so the later of two overlapping items wins. Disabled or
  // hidden items are passed over and a touch can reach the one beneath. Only direct children are
  // considered.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->enabled() || !item->visibleInTree()) continue;
    if (item->hit(worldPoint)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch& touch) {
  // One finger at a time: a new touch means the last one is over, even if
  // its end never reached us.
  if (held_) {
    held_->setPressed(false);
    held_.reset();
  }
  if (!enabled_ || !visibleInTree()) return false;
  MenuItem* item = itemAt(touch.location);
  // Returning false leaves held_ empty, so the later handlers ignore this touch.
  if (!item) return false;
  held_.reset(item);
  item->setPressed(true);
  return true;
}

void Menu::touchMoved(Touch& touch) {
  if (!held_) return;
  MenuItem* item = held_.get();
  // held_ is kept when the finger slides off, so sliding back presses the item again.
  item->setPressed(item->enabled() && item->visibleInTree() && item->hit(touch.location));
}

void Menu::touchEnded(Touch& touch) {
  if (!held_) return;
  Strong<Menu> keepMenu(this);
  Strong<MenuItem> item = held_;
  // Cleared before the call-back runs, so a touch or onExit() triggered from inside it finds
  // nothing held.
  held_.reset();
  item->setPressed(false);
  // The item may have been removed, disabled or hidden since the touch began, so every condition
  // is tested again.
  if (enabled_ && item->parent() == this && item->enabled() && item->visibleInTree() && item->hit(touch.location))
    item->activate();
}

void Menu::touchCancelled(Touch&) {
  if (!held_) return;
  held_->setPressed(false);
  held_.reset();
}

}  // namespace engine

// Menus of buttons.
//
// A Menu is a container that ignores its anchor (its position is its
// lower-left corner, usually (0, 0)); its items are its children. While it is
// in the running scene it listens to touches at scene-graph priority (so it
// is asked in visual order with the rest of the scene) and swallows the
// touches it claims:
//   - touch-down claims the touch when it lands inside an item (its content
//     rectangle, tested in the item's own space, so scale and rotation
//     count) that is enabled and visible with all its ancestors; the
//     topmost such item wins (last drawn). The item is shown pressed. A
//     touch that hits no item is left to others;
//   - while the finger moves, the item is shown pressed exactly while the
//     finger is inside it;
//   - on release inside the item (still enabled and visible) its call-back
//     runs, once; released elsewhere, or cancelled, nothing runs.
// A disabled or hidden menu (or one inside a hidden parent) claims nothing.
// The item and menu stay alive while the call-back runs, even if it removes
// them.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class MenuItem : public Node {
public:
  using Callback = std::function<void(MenuItem* item)>;

  // An item without a look (its content size decides where it is hit).
  // Returns a not-yet-owned item, or null.
  static MenuItem* create(Callback callback);

  bool init() override;

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  bool pressed() const { return pressed_; }
  // Shows the pressed look (or not). Menus call this; so may a test.
  virtual void setPressed(bool on);
  // Runs the call-back (when there is one).
  void activate();
  // True when the world point lies in the item's content rectangle.
  bool hit(Vec2 worldPoint) const;

protected:
  virtual void updateLook() {}

private:
  Callback callback_;
  bool enabled_ = true;
  bool pressed_ = false;
};

// An item of three pictures: normal, pressed (while held) and disabled.
// An empty pressed or disabled name shows the normal picture in that state.
// The content size is the normal picture's size; pictures sit centred in it.
// Missing pictures log one line each (the sprite's) and show nothing.
class ImageMenuItem : public MenuItem {
public:
  static ImageMenuItem* create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                               Callback callback);

  // Not owned by the caller; never null after create.
  Sprite* normalSprite() const { return normal_; }
  Sprite* pressedSprite() const { return pressedSprite_; }
  Sprite* disabledSprite() const { return disabled_; }
  // The sprite shown now.
  Sprite* shownSprite() const;

protected:
  void updateLook() override;

private:
  Sprite* normal_ = nullptr;
  Sprite* pressedSprite_ = nullptr;
  Sprite* disabled_ = nullptr;
};

class Menu : public Node {
public:
  // An empty menu at (0, 0) the size of the window. Returns a not-yet-owned
  // menu, or null.
  static Menu* create();
  // A menu with these items (null entries are skipped).
  static Menu* create(std::initializer_list<MenuItem*> items);

  bool init() override;
  void onEnter() override;
  void onExit() override;

  void addItem(MenuItem* item, int z = 0) { addChild(item, z); }
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  // The item held by the current touch, or null.
  MenuItem* heldItem() const { return held_.get(); }

  // The touch hooks, public so a test or an owner can drive the menu.
  bool touchBegan(Touch& touch);
  void touchMoved(Touch& touch);
  void touchEnded(Touch& touch);
  void touchCancelled(Touch& touch);

  // The topmost enabled, visible item under the world point, or null.
  MenuItem* itemAt(Vec2 worldPoint) const;

protected:
  ~Menu() override;

private:
  bool enabled_ = true;
  Strong<MenuItem> held_;
  Strong<TouchListener> listener_;  // registered while in the running scene
};

}  // namespace engine

// Root layer 5, above everything: particles, the star shower, the loading
// picture, the screenshot dialog and the floating copy of a dragged tool.
// Its fixed-priority listener runs before all others and swallows every new
// touch while a drag copy (tag 10000) floats on it.
#pragma once
#include <string>

#include "engine/Node.h"

namespace engine {
class Sprite;
class TouchListener;
struct Touch;
}  // namespace engine

class RuvoEffectLayer : public engine::Layer {
public:
  static constexpr int kDragCopyTag = 10000;

  static RuvoEffectLayer* getInstance();
  static RuvoEffectLayer* create();

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  virtual bool onTouchBegan(engine::Touch* touch);
  virtual void onTouchMoved(engine::Touch* touch);
  virtual void onTouchEnded(engine::Touch* touch);
  virtual void onTouchCancelled(engine::Touch* touch);

  virtual bool getIsScreenStar() const { return IsScreenStar; }
  virtual void setIsScreenStar(bool on) { IsScreenStar = on; }

  // One burst of five twinkling stars at random places.
  void addScreenStar();

private:
  engine::TouchListener* touchListener = nullptr;
  bool IsScreenStar = false;
};

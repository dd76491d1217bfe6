// A solid rectangle of colour: a layer (it ignores its anchor, so its
// position is its lower-left corner) that fills its content rectangle.
// The colour and opacity are the node's own (setColor / setOpacity) and
// cascade from ancestors like any node's tint.
#pragma once
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class ColorLayer : public Layer {
public:
  // Window-sized, of colour (r, g, b) and opacity a. Returns a not-yet-owned
  // layer, or null.
  static ColorLayer* create(Color4B color);
  // Of the given size (negative sides count as 0).
  static ColorLayer* create(Color4B color, Size size);

  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc blendFunc() const { return blend_; }

  void draw(Renderer& renderer, const Affine& world, const Tint& tint) override;

private:
  BlendFunc blend_ = BlendFunc::normal();
};

}  // namespace engine

/*
 * Fills a node's content rectangle with one colour, whose alpha is kept as the node's opacity.
 */
#include "engine/ColorLayer.h"

#include <algorithm>

namespace engine {

ColorLayer* ColorLayer::create(Color4B color) {
  ColorLayer* layer = makeObject<ColorLayer>();
  if (!layer) return nullptr;
  layer->setColor({color.r, color.g, color.b});
  layer->setOpacity(color.a);
  return layer;
}

ColorLayer* ColorLayer::create(Color4B color, Size size) {
  ColorLayer* layer = create(color);
  // A negative side becomes 0: (-5, 20) gives 0 x 20.
  if (layer) layer->setContentSize({std::max(0.f, size.width), std::max(0.f, size.height)});
  return layer;
}

void ColorLayer::draw(Renderer& renderer, const Affine& world, const Tint& tint) {
  Size s = contentSize();
  // Other blend functions can change the target even at opacity 0, so they still draw.
  if (tint.opacity == 0 && blend_ == BlendFunc::normal()) return;
  renderer.fillRect(world, Rect(0, 0, s.width, s.height), Color4B(tint.color, tint.opacity), blend_);
}

}  // namespace engine

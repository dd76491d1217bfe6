/*
 * Draws a picture cut off at a percentage of its width, taking the same share of the texture as of
 * the node's area so that the picture is revealed rather than squeezed.
 */
#include "engine/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace engine {

ProgressBar* ProgressBar::create(const std::string& picture) {
  ProgressBar* bar = makeObject<ProgressBar>();
  if (!bar) return nullptr;
  if (!picture.empty()) bar->setPicture(picture);
  return bar;
}

bool ProgressBar::init() {
  setAnchor({0.5f, 0.5f});
  return true;
}

void ProgressBar::setPercent(float percent) {
  // NaN and infinities leave the previous value in place.
  if (!std::isfinite(percent)) return;
  percent_ = std::clamp(percent, 0.0f, 100.0f);
}

bool ProgressBar::setPicture(const std::string& picture, bool keepContentSize) {
  file_ = picture;
  texture_.reset(picture.empty() ? nullptr : Texture::createFromFile(picture));
  // A picture that fails to load shrinks the node to an empty size, unless the caller keeps the
  // current one.
  if (!keepContentSize) setContentSize(texture_ ? texture_->size() : Size());
  return texture_.get() != nullptr;
}

Rect ProgressBar::filledRect() const {
  Size s = contentSize();
  return {0, 0, s.width * percent_ / 100.0f, s.height};
}

void ProgressBar::draw(Renderer& renderer, const Affine& world, const Tint& tint) {
  if (!texture_ || percent_ <= 0 || tint.opacity == 0) return;
  Rect local = filledRect();
  if (local.empty()) return;
  const float f = percent_ / 100.0f;
  // At 25 percent, a texture 200 wide gives its left 50.
  Rect source(0, 0, texture_->width() * f, static_cast<float>(texture_->height()));
  renderer.drawImage(texture_.get(), source, world, local, Color4B(tint.color, tint.opacity));
}

}  // namespace engine

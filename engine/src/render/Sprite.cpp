#include "engine/Sprite.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

Sprite* Sprite::create() { return makeObject<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
  Sprite* s = makeObject<Sprite>();
  if (s) s->setPicture(file);
  return s;
}

Sprite* Sprite::create(Texture* texture) {
  Sprite* s = makeObject<Sprite>();
  if (s) s->setTexture(texture);
  return s;
}

Sprite* Sprite::create(Texture* texture, const Rect& rect) {
  Sprite* s = makeObject<Sprite>();
  if (s) s->setTexture(texture, rect);
  return s;
}

Sprite::~Sprite() = default;

bool Sprite::init() {
  setAnchor({0.5f, 0.5f});
  return true;
}

bool Sprite::setPicture(const std::string& file, bool keepContentSize) {
  Texture* t = TextureCache::instance().get(file);  // logs the reason on failure
  setTexture(t, keepContentSize);
  // Set after setTexture(), which clears file_. A failed load takes the old texture away as well.
  file_ = t ? file : std::string();
  return t != nullptr;
}

void Sprite::setTexture(Texture* texture, bool keepContentSize) {
  texture_.reset(texture);
  file_.clear();
  wholeTexture_ = true;
  rect_ = texture ? Rect(0, 0, texture->size().width, texture->size().height) : Rect();
  if (!keepContentSize) setContentSize(rect_.size);
}

void Sprite::setTexture(Texture* texture, const Rect& rect, bool keepContentSize) {
  texture_.reset(texture);
  file_.clear();
  wholeTexture_ = false;
  rect_ = Rect();
  setTextureRect(rect, keepContentSize);
}

void Sprite::setTextureRect(const Rect& rect, bool keepContentSize) {
  Texture* t = texture_.get();
  if (!t) {
    rect_ = Rect();
    if (!keepContentSize) setContentSize(Size());
    return;
  }
  // Clip to the texture: a rectangle reaching outside would sample garbage
  // (or the opposite edge).
  float x0 = std::max(0.f, rect.minX()), y0 = std::max(0.f, rect.minY());
  float x1 = std::min(t->size().width, rect.maxX()), y1 = std::min(t->size().height, rect.maxY());
  rect_ = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
  wholeTexture_ = false;
  if (!keepContentSize) setContentSize(rect_.size);
}

Rect Sprite::textureRect() const {
  Texture* t = texture_.get();
  // Asks the texture afresh, so a whole-texture sprite follows a texture whose size changes later;
  // its content size does not.
  if (wholeTexture_ && t) return Rect(0, 0, t->size().width, t->size().height);
  return rect_;
}

void Sprite::draw(Renderer& renderer, const Affine& world, const Tint& tint) {
  Texture* t = texture_.get();
  if (!t) return;
  Rect source = textureRect();
  if (source.empty()) return;
  Size s = contentSize();
  renderer.drawImage(t, source, world, Rect(0, 0, s.width, s.height), Color4B(tint.color, tint.opacity), flipX_, flipY_,
                     blend_);
}

bool Sprite::coversOutput(Renderer& renderer, const Affine& world, const Tint& tint) const {
  Texture* t = texture_.get();
  if (!t) return false;
  Size s = contentSize();
  return renderer.pictureCoversOutput(t, textureRect(), world, Rect(0, 0, s.width, s.height),
                                      Color4B(tint.color, tint.opacity), flipX_, flipY_, blend_);
}

void Sprite::prepare(Renderer& renderer, const Affine& world, const Tint& tint) {
  Texture* t = texture_.get();
  if (!t) return;
  if (t->isRenderTarget()) {
    // Shown through a picture of its own making where the output cannot
    // blend a render target as it is (a render texture's straight copy):
    // that picture is made by its own draw(), prepared.
    renderer.prepareDrawing(*t, [&] { draw(renderer, world, tint); });
    return;
  }
  Size s = contentSize();
  renderer.prepareImage(t, textureRect(), world, Rect(0, 0, s.width, s.height), Color4B(tint.color, tint.opacity),
                        flipX_, flipY_, blend_);
}

}  // namespace engine

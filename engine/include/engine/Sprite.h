// A node that shows a picture: a texture, or a sub-rectangle of one,
// stretched over the node's content rectangle.
//
// Setting a picture sets the content size to the picture's size unless the
// call is asked to keep it. The default anchor is the centre (0.5, 0.5).
// Colour and opacity come from the node's tint as drawn (its own colour and
// opacity times the cascading ancestors'), multiplied into the picture.
// A picture that cannot be loaded leaves an empty sprite (no texture, content
// size 0 unless set) that draws nothing, after one log line.
#pragma once
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
  // An empty sprite. Returns a not-yet-owned sprite, or null.
  static Sprite* create();
  // A sprite of a picture file (through TextureCache). A missing or broken
  // file logs one line and still returns an empty sprite.
  static Sprite* create(const std::string& file);
  // A sprite of the whole texture (retained; null gives an empty sprite).
  static Sprite* create(Texture* texture);
  // A sprite of the texture's sub-rectangle (texture pixels, origin top-left).
  static Sprite* create(Texture* texture, const Rect& rect);

  bool init() override;

  // ---- the picture ----
  // Shows the whole picture of that file. On failure logs one line, becomes
  // empty (content size 0 unless keepContentSize) and returns false.
  bool setPicture(const std::string& file, bool keepContentSize = false);
  // Shows the whole texture (retained; the old one is released). Null empties
  // the sprite. The rectangle then follows the texture's size if it changes.
  void setTexture(Texture* texture, bool keepContentSize = false);
  // Shows the texture's sub-rectangle, clipped to the texture.
  void setTexture(Texture* texture, const Rect& rect, bool keepContentSize = false);
  // Changes the sub-rectangle of the current texture.
  void setTextureRect(const Rect& rect, bool keepContentSize = false);
  // Not owned by the caller; null when empty.
  Texture* texture() const { return texture_.get(); }
  // The shown part of the texture, in texture pixels (origin top-left).
  Rect textureRect() const;
  // The file given to create(file)/setPicture ("" when the picture came from
  // a texture, or after a failed load).
  const std::string& pictureFile() const { return file_; }
  bool hasPicture() const { return texture_.get() != nullptr; }

  // Mirrors the picture inside the content rectangle (the node's geometry
  // and children are not mirrored).
  void setFlipX(bool on) { flipX_ = on; }
  void setFlipY(bool on) { flipY_ = on; }
  bool flippedX() const { return flipX_; }
  bool flippedY() const { return flipY_; }

  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc blendFunc() const { return blend_; }

  void draw(Renderer& renderer, const Affine& world, const Tint& tint) override;
  bool coversOutput(Renderer& renderer, const Affine& world, const Tint& tint) const override;
  void prepare(Renderer& renderer, const Affine& world, const Tint& tint) override;

protected:
  ~Sprite() override;

private:
  Strong<Texture> texture_;
  Rect rect_;
  bool wholeTexture_ = true;
  bool flipX_ = false;
  bool flipY_ = false;
  BlendFunc blend_ = BlendFunc::normal();
  std::string file_;
};

}  // namespace engine

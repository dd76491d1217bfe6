// A bar that shows the left part of a picture: percent 0 shows nothing,
// 100 the whole picture. The filled part covers content x from 0 to
// width × percent / 100 and shows the same part of the picture (the picture
// is cut, not squeezed). The content size is the picture's size unless set;
// the default anchor is the centre. Colour and opacity as for any node.
#pragma once
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class ProgressBar : public Node {
public:
  // A bar of that picture file at 100 percent. A missing picture logs one
  // line (the texture cache's) and gives an empty bar that draws nothing.
  // Returns a not-yet-owned bar, or null when allocation fails.
  static ProgressBar* create(const std::string& picture);

  bool init() override;

  // Clamped to 0..100; non-finite values are ignored.
  void setPercent(float percent);
  float percent() const { return percent_; }

  // Shows another picture. Returns false (bar emptied) when it cannot be
  // loaded; the content size follows the picture unless keepContentSize.
  bool setPicture(const std::string& picture, bool keepContentSize = false);
  const std::string& pictureFile() const { return file_; }
  // Not owned by the caller; null when empty.
  Texture* texture() const { return texture_.get(); }

  // The filled part in content space (empty at 0 percent).
  Rect filledRect() const;

  void draw(Renderer& renderer, const Affine& world, const Tint& tint) override;

private:
  Strong<Texture> texture_;
  std::string file_;
  float percent_ = 100;
};

}  // namespace engine

// A line (or lines) of text drawn with a bitmap font.
//
// Layout, in the label's content space (y up): lines are lineHeight apart,
// the first at the top. For each character the pen advances by the glyph's
// xAdvance plus the kerning with the previous character; a glyph's top-left
// corner sits at (pen + xOffset, lineTop - yOffset). The content size is
// (widest line's advance, lineHeight × number of lines), so the anchor
// (default: the centre) places the text as a whole. '\n' starts a new line;
// characters the font does not have are skipped. Text is UTF-8.
//
// Colour and opacity are the node's (setColor, setOpacity) and cascade as
// for any node. Each font page is drawn with one batch of triangles.
#pragma once
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Label : public Node {
public:
  // A label of that .fnt file showing `text`. A missing or invalid font logs
  // one line and gives an empty label (content size 0) that still keeps its
  // text. Returns a not-yet-owned label, or null when allocation fails.
  static Label* create(const std::string& fontFile, const std::string& text = "");

  bool init() override;

  // The text shown; setting the same text again does nothing.
  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  // Changes the font (same failure rule as create). Returns false on failure.
  bool setFont(const std::string& fontFile);
  // Null when the font could not be loaded. Retained by the label.
  BitmapFont* font() const { return font_.get(); }

  // Where each drawn glyph lands, in content space (for tests and hit
  // testing): rect in content space, and the glyph's character.
  struct Placed {
    int id;
    Rect rect;
  };
  const std::vector<Placed>& layout() const { return placed_; }

  void draw(Renderer& renderer, const Affine& world, const Tint& tint) override;

private:
  void relayout();
  std::string text_;
  std::string fontFile_;
  Strong<BitmapFont> font_;
  std::vector<Placed> placed_;
  std::vector<Vertex> vertices_;
};

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::vector<int> decodeUtf8(const std::string& text);

}  // namespace engine

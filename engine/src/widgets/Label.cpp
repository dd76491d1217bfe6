/*
 * Lays out UTF-8 text with a bitmap font and draws it as textured quads. Changing the text or
 * setting the font runs relayout(), which decodes the text, walks a pen over the glyphs and stores
 * their rectangles in placed_, in local y-up coordinates. draw() only transforms those rectangles
 * and looks up texture coordinates, one page at a time. The content size also comes from
 * relayout(), so it is current as soon as a setter returns.
 */
#include "engine/Label.h"

#include <algorithm>

#include "engine/Ref.h"

namespace engine {

// Never fails: a byte that does not start a valid sequence becomes 0xFFFD and decoding resumes at
// the next byte. A three-byte character cut off after two bytes therefore gives two 0xFFFD.
std::vector<int> decodeUtf8(const std::string& text) {
  std::vector<int> out;
  // Each input byte yields at most one code point, so the output never outgrows this.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned c = s[i];
    int extra = 0;
    unsigned cp = 0;
    if (c < 0x80) {
      out.push_back(static_cast<int>(c));
      ++i;
      continue;
    } else if ((c >> 5) == 0x6) {
      // The lead byte carries the top bits and each following byte adds six. For C3 A9, cp starts
      // at 3 and becomes (3 << 6) | 0x29 = 0xE9.
      extra = 1;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // A longer form than the character needs, a UTF-16 surrogate or a number
    // beyond Unicode is no character either.
    static const unsigned kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by the number of extra bytes. C0 AF decodes to 0x2F, below the 0x80
    // that a two-byte form must reach, so it is refused.
    if (ok && (cp < kSmallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(static_cast<int>(cp));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// A font that fails to load does not make this fail; the label exists with zero size and draws
// nothing until setFont() succeeds.
Label* Label::create(const std::string& fontFile, const std::string& text) {
  Label* label = makeObject<Label>();
  if (!label) return nullptr;
  label->setFont(fontFile);
  label->setText(text);
  return label;
}

bool Label::init() {
  setAnchor({0.5f, 0.5f});
  return true;
}

void Label::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

// On failure the previous font is gone too, and relayout() empties the label. An empty name clears
// the font on purpose and also returns false.
bool Label::setFont(const std::string& fontFile) {
  fontFile_ = fontFile;
  font_.reset(fontFile.empty() ? nullptr : BitmapFont::get(fontFile));
  relayout();
  return font_.get() != nullptr;
}

void Label::relayout() {
  placed_.clear();
  if (!font_) {
    setContentSize({0, 0});
    return;
  }
  const FontDesc& f = font_->desc();
  std::vector<int> chars = decodeUtf8(text_);
  // First pass: pen positions in a y-down frame whose origin is the top-left
  // of the first line; flipped to y-up once the height is known.
  struct Raw {
    int id;
    float x, top, w, h;
  };
  std::vector<Raw> raw;
  raw.reserve(chars.size());
  float pen = 0, widest = 0;
  int line = 0, previous = -1;
  for (int c : chars) {
    if (c == '\n') {
      widest = std::max(widest, pen);
      pen = 0;
      ++line;
      // Prevents kerning between the last glyph of one line and the first of the next.
      previous = -1;
      continue;
    }
    const FontGlyph* g = f.glyph(c);
    // A character the font lacks takes no space and leaves previous alone, so its neighbours are
    // kerned as if adjacent.
    if (!g) continue;
    if (previous >= 0) pen += static_cast<float>(f.kerningAmount(previous, c));
    float lineTop = static_cast<float>(line) * f.lineHeight;
    raw.push_back({c, pen + g->xOffset, lineTop + g->yOffset, g->rect.size.width, g->rect.size.height});
    pen += static_cast<float>(g->xAdvance);
    previous = c;
  }
  // The last line has no newline to record its width. Widths are pen advances, so a glyph may
  // reach outside the content size.
  widest = std::max(widest, pen);
  float height = static_cast<float>(line + 1) * f.lineHeight;
  if (chars.empty()) height = 0;
  // With a line height of 20 and two lines, height is 40. A glyph on the second line with offset 3
  // and height 10 has top 23, so its bottom edge lies at 40 - 23 - 10 = 7.
  for (const Raw& r : raw) placed_.push_back({r.id, Rect(r.x, height - r.top - r.h, r.w, r.h)});
  setContentSize({std::max(0.0f, widest), height});
}

void Label::draw(Renderer& renderer, const Affine& world, const Tint& tint) {
  if (!font_ || placed_.empty() || tint.opacity == 0) return;
  const FontDesc& f = font_->desc();
  Color4B color(tint.color, tint.opacity);
  // One batch per page: most fonts have a single page, so one call.
  for (std::size_t page = 0; page < f.pages.size(); ++page) {
    Texture* tex = font_->page(static_cast<int>(page));
    if (!tex || tex->width() <= 0 || tex->height() <= 0) continue;
    // Texture coordinates use the loaded texture's real size, not the scaleW and scaleH given in
    // the font file.
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    vertices_.clear();
    for (const Placed& p : placed_) {
      const FontGlyph* g = f.glyph(p.id);
      // Glyphs with an empty rectangle, such as a typical space, only moved the pen and need no
      // quad.
      if (!g || g->page != static_cast<int>(page) || p.rect.empty()) continue;
      float u0 = g->rect.minX() / tw, u1 = g->rect.maxX() / tw;
      float v0 = g->rect.minY() / th, v1 = g->rect.maxY() / th;  // v = 0 is the top row
      // Local y grows upwards while v grows downwards, so the bottom corners take v1 and the top
      // ones v0.
      Vertex ll{world.apply({p.rect.minX(), p.rect.minY()}), color, {u0, v1}};
      Vertex lr{world.apply({p.rect.maxX(), p.rect.minY()}), color, {u1, v1}};
      Vertex ul{world.apply({p.rect.minX(), p.rect.maxY()}), color, {u0, v0}};
      Vertex ur{world.apply({p.rect.maxX(), p.rect.maxY()}), color, {u1, v0}};
      vertices_.insert(vertices_.end(), {ll, lr, ul, ul, lr, ur});
    }
    if (!vertices_.empty())
      renderer.drawTriangles(tex, vertices_.data(), static_cast<int>(vertices_.size()), BlendFunc::normal());
  }
}

}  // namespace engine

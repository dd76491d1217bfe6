// Bitmap fonts in the AngelCode text format (".fnt"): a description of glyph
// rectangles on one or more page pictures.
//
// Lines look like `tag key=value key="quoted value" ...`. Used tags: common
// (lineHeight, base, scaleW, scaleH, pages), page (id, file), char (id, x, y,
// width, height, xoffset, yoffset, xadvance, page) and kerning (first,
// second, amount); info, chars, kernings and unknown tags are skipped, and so
// are unknown fields. A quoted value ends at a quote followed by a blank or
// the end of the line (so `letter="""` reads as one quote). The XML form of
// the format is refused with a line that says to export the text format.
// Page files are found next to the .fnt file first, then through the search
// paths.
//
// A missing file, a malformed line or an absurd value logs one line
//   FONT: "<file>": line <n>: <reason>
// and gives no font (null / false).
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

struct FontGlyph {
  int id = 0;
  Rect rect;                     // on its page, in pixels, origin at the top-left (y down)
  int xOffset = 0, yOffset = 0;  // from the pen to the glyph's top-left corner, y down
  int xAdvance = 0;
  int page = 0;
};

struct FontDesc {
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0, scaleH = 0;
  std::vector<std::string> pages;  // file names as written, by page id
  std::unordered_map<int, FontGlyph> glyphs;
  std::map<std::pair<int, int>, int> kerning;  // (first, second) -> amount

  const FontGlyph* glyph(int id) const {
    auto it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : &it->second;
  }
  int kerningAmount(int first, int second) const {
    auto it = kerning.find({first, second});
    return it == kerning.end() ? 0 : it->second;
  }
};

class BitmapFont : public Ref {
public:
  static constexpr int kMaxGlyphs = 65536;
  static constexpr int kMaxPages = 1024;    // large CJK fonts use hundreds
  static constexpr int kMaxPixels = 16384;  // any size, position or offset

  // Parses .fnt text; `fileName` only names the file in the log line.
  // Returns false (one log line, *out untouched) on any problem.
  static bool parse(const std::string& text, const std::string& fileName, FontDesc* out);

  // The font of that file, loaded and cached on first use (the cache holds
  // it; purgeCaches drops fonts nobody retains). Not owned by the caller.
  // Returns null and logs one line when the file is missing or invalid.
  static BitmapFont* get(const std::string& file);
  // Drops cached fonts that nobody else holds. Returns how many.
  static std::size_t purgeUnused();

  const FontDesc& desc() const { return desc_; }
  const std::string& file() const { return file_; }
  // Texture of a page, or null when its picture could not be loaded (logged
  // once, when the font was loaded).
  Texture* page(int index) const;

  BitmapFont() = default;
  bool init() { return true; }

private:
  FontDesc desc_;
  std::string file_;
  std::vector<Strong<Texture>> pages_;
};

}  // namespace engine

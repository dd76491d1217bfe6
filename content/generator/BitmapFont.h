// Bitmap fonts for numbers and short counters: an AngelCode text ".fnt" file
// and its one page picture, rendered from the TrueType font of Text.h.
#pragma once
#include <string>

#include "Canvas.h"
#include "Manifest.h"

namespace gen {

struct BitmapFont {
  std::string fnt;       // the .fnt text
  std::string pageName;  // file name of the page, relative to the .fnt
  Canvas page;
};

// Renders the glyphs of `font` (a font entry of the manifest) with the look's
// "size", "color", "outline" and "outlineWidth". Returns false with a reason
// when no glyph can be rendered or an option is wrong.
bool makeBitmapFont(const content::FileEntry& font, BitmapFont* out, std::string* reason);

// The page picture's pack path for a font entry ("fonts/num.fnt" -> "fonts/num.png").
std::string fontPagePath(const std::string& fntPath);

}  // namespace gen

// Short text on the placeholder art (button labels, titles, the contact
// sheet's captions), rendered with one TrueType font.
#pragma once
#include <string>

#include "Canvas.h"

namespace gen {

// Opens the font file used by every text call. Returns false (and logs) when
// it cannot be opened; text calls then draw nothing.
bool openTextFont(const std::string& ttfPath);
void closeTextFont();

struct TextStyle {
  float size = 32;  // pixel height of the font
  Rgba fill = hex(0xffffff);
  Rgba outline = hex(0x000000, 0);
  float outlineWidth = 0;  // pixels; 0 = no outline
  float maxWidth = 0;      // shrink the text to fit this width (0 = no limit)
};

// Renders the text as its own canvas (transparent around the letters).
Canvas renderText(const std::string& text, const TextStyle& style);
// Draws the text centred on (cx, cy).
void drawText(Canvas& c, const std::string& text, float cx, float cy, const TextStyle& style);
// Width the text would take at the given size (no outline).
int textWidth(const std::string& text, float size);
// Pixels from the top of a rendered line to its baseline at that size.
int textAscent(float size);

}  // namespace gen

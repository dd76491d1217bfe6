// Bitmap-font text: parse, and for what passes, look up every glyph and a
// kerning pair the way a label's layout does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Label.h"
#include "engine/Log.h"

// Written by every run, so the lookups are not optimised away.
long fontWidthSeen = 0;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // The same bytes as label text: the decoder must take anything.
  std::vector<int> chars = engine::decodeUtf8(text);
  engine::FontDesc font;
  if (!engine::BitmapFont::parse(text, "fuzz.fnt", &font)) return 0;
  long width = 0;
  int previous = -1;
  for (int c : chars) {
    if (const engine::FontGlyph* g = font.glyph(c)) {
      if (previous >= 0) width += font.kerningAmount(previous, c);
      width += g->xAdvance;
      previous = c;
    }
  }
  fontWidthSeen = width;
  return 0;
}

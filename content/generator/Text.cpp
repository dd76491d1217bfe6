/*
 * Renders short UTF-8 text into canvases through SDL_ttf, with one font file for the whole
 * program. openTextFont must succeed first: it stores the path from which fonts are opened on
 * demand, one per size and outline, and kept until closeTextFont. Without a path, measuring
 * returns 0 and rendering gives an empty canvas.
 */
#include "Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Log.h"

namespace gen {

namespace {
std::string gFontPath;
// The key leaves out the font path, so call closeTextFont before opening a different font. A
// failed open is kept as null and not tried again.
std::map<std::pair<int, int>, TTF_Font*> gFonts;  // (size, outline) -> font

TTF_Font* font(int size, int outline) {
  if (gFontPath.empty()) return nullptr;
  auto key = std::make_pair(size, outline);
  auto it = gFonts.find(key);
  if (it != gFonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(gFontPath.c_str(), size);
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  gFonts[key] = f;
  return f;
}

// The text's coverage as a canvas of one colour.
Canvas coverage(const std::string& text, int size, int outline, Rgba colour) {
  TTF_Font* f = font(size, outline);
  if (!f || text.empty()) return Canvas();
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return Canvas();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return Canvas();
  Canvas c(rgba->w, rgba->h);
  const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
      // Only the alpha of the white rendering is used. Rows are stepped by pitch, which may be
      // wider than w * 4.
      uint8_t a = src[y * rgba->pitch + x * 4 + 3];
      uint8_t* d = &c.pixels()[(size_t(y) * c.width() + x) * 4];
      d[0] = colour.r;
      d[1] = colour.g;
      d[2] = colour.b;
      d[3] = uint8_t(a * colour.a / 255);
    }
  }
  SDL_FreeSurface(rgba);
  return c;
}
}  // namespace

bool openTextFont(const std::string& ttfPath) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    engine::logf("CONTENT", "cannot start the font renderer: %s", TTF_GetError());
    return false;
  }
  TTF_Font* probe = TTF_OpenFont(ttfPath.c_str(), 12);
  if (!probe) {
    engine::logf("CONTENT", "cannot open font \"%s\": %s", ttfPath.c_str(), TTF_GetError());
    return false;
  }
  TTF_CloseFont(probe);
  gFontPath = ttfPath;
  return true;
}

void closeTextFont() {
  // The fonts must be closed before TTF_Quit shuts the library down.
  for (auto& [key, f] : gFonts)
    if (f) TTF_CloseFont(f);
  gFonts.clear();
  gFontPath.clear();
  if (TTF_WasInit()) TTF_Quit();
}

int textWidth(const std::string& text, float size) {
  TTF_Font* f = font(std::max(6, int(std::lround(size))), 0);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int textAscent(float size) {
  TTF_Font* f = font(std::max(6, int(std::lround(size))), 0);
  return f ? TTF_FontAscent(f) : 0;
}

Canvas renderText(const std::string& text, const TextStyle& style) {
  float size = style.size;
  if (style.maxWidth > 0) {
    int w = textWidth(text, size) + int(2 * style.outlineWidth);
    // Scales by the ratio of the widths: 400 pixels at size 32 with a limit of 200 gives size 16.
    // The floor of 6 means very long text can still exceed the limit.
    if (w > style.maxWidth) size = std::max(6.f, size * style.maxWidth / w);
  }
  int isize = std::max(6, int(std::lround(size)));
  // The outline shrinks with the letters: 4 pixels at size 32 become 2 at size 16.
  int outline = int(std::lround(style.outlineWidth * size / style.size));
  Canvas inner = coverage(text, isize, 0, style.fill);
  if (outline <= 0 || style.outline.a == 0) return inner;
  Canvas outer = coverage(text, isize, outline, style.outline);
  if (outer.width() == 0) return inner;
  // The outlined rendering is larger by the outline on each side, so the fill is shifted by that
  // much to sit in its middle.
  outer.drawAffine(inner, 1, 0, 0, 1, float(outline), float(outline));
  return outer;
}

void drawText(Canvas& c, const std::string& text, float cx, float cy, const TextStyle& style) {
  Canvas t = renderText(text, style);
  if (t.width() == 0) return;
  c.drawAffine(t, 1, 0, 0, 1, std::round(cx - t.width() * 0.5f), std::round(cy - t.height() * 0.5f));
}

}  // namespace gen

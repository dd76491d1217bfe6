#include "BitmapFont.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "Text.h"

namespace gen {

// With no dot in the path, find_last_of gives npos and substr keeps the whole string, so "num"
// becomes "num.png".
std::string fontPagePath(const std::string& fntPath) {
  auto dot = fntPath.find_last_of('.');
  return fntPath.substr(0, dot) + ".png";
}

namespace {
// An absent key counts as success and leaves *out alone, so the default set by the caller stays.
bool readColour(const content::Json& look, const char* key, Rgba* out, std::string* reason) {
  if (!look.contains(key)) return true;
  const auto& v = look[key];
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    int c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < v.size(); ++i) {
      // A bad component leaves the loop and ends at the reason below. *out is written only after
      // the last component has passed, so it is never half changed.
      if (!v[i].is_number_integer() || v[i].get<int>() < 0 || v[i].get<int>() > 255) break;
      c[i] = v[i].get<int>();
      if (i + 1 == v.size()) {
        *out = Rgba{uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3])};
        return true;
      }
    }
  }
  *reason = std::string("font \"") + key + "\": expected [r, g, b(, a)]";
  return false;
}
}  // namespace

bool makeBitmapFont(const content::FileEntry& font, BitmapFont* out, std::string* reason) {
  const content::Json& look = font.look;
  TextStyle st;
  st.size = 40;
  st.fill = hex(0xffd54f);
  st.outline = hex(0x5a3446);
  if (look.contains("size")) {
    if (!look["size"].is_number() || look["size"].get<float>() < 8 || look["size"].get<float>() > 200) {
      *reason = "font \"size\": expected 8..200 pixels";
      return false;
    }
    st.size = look["size"].get<float>();
  }
  st.outlineWidth = st.size * 0.1f;
  if (look.contains("outlineWidth")) {
    if (!look["outlineWidth"].is_number() || look["outlineWidth"].get<float>() < 0 ||
        look["outlineWidth"].get<float>() > 20) {
      *reason = "font \"outlineWidth\": expected 0..20 pixels";
      return false;
    }
    st.outlineWidth = look["outlineWidth"].get<float>();
  }
  if (!readColour(look, "color", &st.fill, reason) || !readColour(look, "outline", &st.outline, reason)) return false;

  struct Glyph {
    int id;
    Canvas art;
    int x = 0, y = 0;
  };
  std::vector<Glyph> glyphs;
  int height = 0;
  for (unsigned char ch : font.glyphs) {
    Canvas art = renderText(std::string(1, char(ch)), st);
    if (art.width() == 0) {
      *reason = std::string("cannot render the glyph \"") + char(ch) + "\"";
      return false;
    }
    height = std::max(height, art.height());
    glyphs.push_back({ch, std::move(art)});
  }
  // Rows of at most 512 pixels, 2 pixels apart.
  const int maxWidth = 512, gap = 2;
  int x = 0, y = 0, width = 0;
  for (auto& g : glyphs) {
    if (x > 0 && x + g.art.width() > maxWidth) {
      x = 0;
      y += height + gap;
    }
    g.x = x;
    g.y = y;
    x += g.art.width() + gap;
    width = std::max(width, x - gap);
  }
  out->page = Canvas(width, y + height);
  for (const auto& g : glyphs) out->page.drawAffine(g.art, 1, 0, 0, 1, float(g.x), float(g.y));

  std::string file = fontPagePath(font.path);
  out->pageName = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
  int outline = int(st.outlineWidth + 0.5f);
  std::ostringstream s;
  s << "info face=\"DejaVu Sans Bold\" size=" << int(st.size) << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100"
    << " smooth=1 aa=1 padding=0,0,0,0 spacing=" << gap << "," << gap << " outline=" << outline << "\n";
  s << "common lineHeight=" << height << " base=" << textAscent(st.size) + outline << " scaleW=" << width
    << " scaleH=" << out->page.height() << " pages=1 packed=0\n";
  s << "page id=0 file=\"" << out->pageName << "\"\n";
  s << "chars count=" << glyphs.size() << "\n";
  for (const auto& g : glyphs)
    s << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.art.width()
      << " height=" << g.art.height() << " xoffset=0 yoffset=0 xadvance=" << std::max(1, g.art.width() - outline)
      << " page=0 chnl=15\n";
  out->fnt = s.str();
  return true;
}

}  // namespace gen

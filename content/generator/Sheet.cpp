#include "Sheet.h"

#include <algorithm>
#include <cmath>

#include "Text.h"
#include "engine/Geometry.h"

namespace gen {

using content::Json;

namespace {

struct Composer {
  int width, height;
  const PictureLookup& pictures;
  const PictureLookup& particleTexture;
  Canvas out;

  static float num(const Json& n, const char* key, float def) {
    return n.contains(key) && n[key].is_number() ? n[key].get<float>() : def;
  }
  static engine::Vec2 pair(const Json& n, const char* key, engine::Vec2 def) {
    if (!n.contains(key) || !n[key].is_array() || n[key].size() != 2 || !n[key][0].is_number() ||
        !n[key][1].is_number())
      return def;
    return {n[key][0].get<float>(), n[key][1].get<float>()};
  }

  void drawPicture(const Canvas& pic, const engine::Affine& m, float cw, float ch, float opacity, Rgba tint) {
    float kx = cw / pic.width(), ky = ch / pic.height();
    out.drawAffine(pic, m.a * kx, -m.b * kx, -m.c * ky, m.d * ky, m.c * ch + m.tx, height - m.d * ch - m.ty, opacity,
                   tint);
  }

  void node(const Json& n, const engine::Affine& parent, float parentOpacity) {
    if (!n.is_object() || (n.contains("visible") && n["visible"].is_boolean() && !n["visible"].get<bool>())) return;
    std::string type = n.value("type", std::string("node"));
    const Canvas* pic = nullptr;
    if ((type == "sprite" || type == "progress") && n.contains("picture") && n["picture"].is_string())
      pic = pictures(n["picture"].get<std::string>());
    engine::Vec2 size = pair(n, "size", pic ? engine::Vec2(float(pic->width()), float(pic->height())) : engine::Vec2());
    engine::Vec2 anchor = pair(n, "anchor", type == "node" ? engine::Vec2(0, 0) : engine::Vec2(0.5f, 0.5f));
    engine::Vec2 pos = pair(n, "position", {});
    engine::Vec2 scale(1, 1);
    if (n.contains("scale") && n["scale"].is_number())
      scale = {n["scale"].get<float>(), n["scale"].get<float>()};
    else
      scale = pair(n, "scale", scale);
    float rot = num(n, "rotation", 0) * 3.14159265f / 180;
    engine::Affine local;
    local.a = std::cos(rot) * scale.x;
    local.b = -std::sin(rot) * scale.x;
    local.c = std::sin(rot) * scale.y;
    local.d = std::cos(rot) * scale.y;
    float ax = anchor.x * size.x, ay = anchor.y * size.y;
    local.tx = pos.x - (local.a * ax + local.c * ay);
    local.ty = pos.y - (local.b * ax + local.d * ay);
    engine::Affine m = parent * local;
    float opacity = parentOpacity * num(n, "opacity", 255) / 255;
    Rgba tint{255, 255, 255, 255};
    if (n.contains("color") && n["color"].is_array() && n["color"].size() == 3)
      tint = Rgba{uint8_t(n["color"][0].get<int>()), uint8_t(n["color"][1].get<int>()),
                  uint8_t(n["color"][2].get<int>()), 255};

    std::vector<const Json*> kids;
    if (n.contains("children") && n["children"].is_array())
      for (const auto& c : n["children"]) kids.push_back(&c);
    std::stable_sort(kids.begin(), kids.end(),
                     [](const Json* a, const Json* b) { return num(*a, "z", 0) < num(*b, "z", 0); });
    auto it = kids.begin();
    for (; it != kids.end() && num(**it, "z", 0) < 0; ++it) node(**it, m, opacity);

    if (pic && type == "sprite" && size.x > 0 && size.y > 0) {
      drawPicture(*pic, m, size.x, size.y, opacity, tint);
    } else if (pic && type == "progress" && size.x > 0 && size.y > 0) {
      float pct = std::max(0.f, std::min(100.f, num(n, "percent", 100)));
      int keep = int(std::lround(pic->width() * pct / 100));
      if (keep > 0) {
        Canvas part(keep, pic->height());
        part.drawAffine(*pic, 1, 0, 0, 1, 0, 0);
        drawPicture(part, m, size.x * keep / pic->width(), size.y, opacity, tint);
      }
    } else if (type == "label" && n.contains("text") && n["text"].is_string()) {
      engine::Vec2 at = m.apply({size.x * anchor.x, size.y * anchor.y});
      TextStyle st;
      st.size = 30 * std::sqrt(std::fabs(m.determinant()));
      st.fill = hex(0xfff176);
      st.outline = hex(0x5a3446);
      st.outlineWidth = st.size * 0.12f;
      drawText(out, n["text"].get<std::string>(), at.x, height - at.y, st);
    } else if (type == "particle" && n.contains("particle") && n["particle"].is_string()) {
      const Canvas* tex = particleTexture(n["particle"].get<std::string>());
      engine::Vec2 at = m.apply({0, 0});
      if (tex) {
        for (int i = 0; i < 7; ++i) {
          float a = i * 0.9f, r = i == 0 ? 0.f : 18.f + 6.f * i;
          float s = (i == 0 ? 44.f : 26.f) / std::max(tex->width(), tex->height());
          float x = at.x + std::cos(a) * r, y = height - at.y + std::sin(a) * r;
          out.drawAffine(*tex, s, 0, 0, s, x - tex->width() * s / 2, y - tex->height() * s / 2, opacity * 0.9f);
        }
      }
    }
    for (; it != kids.end(); ++it) node(**it, m, opacity);
  }
};

const Rgba kInk = hex(0x4a3b47);

Canvas caption(const std::string& text, float size, float maxWidth, Rgba colour = kInk) {
  TextStyle st;
  st.size = size;
  st.fill = colour;
  st.maxWidth = maxWidth;
  return renderText(text, st);
}

void heading(Canvas& c, const std::string& text, float x, float y) {
  TextStyle st;
  st.size = 30;
  st.fill = hex(0xff5c8a);
  st.outline = hex(0xffffff);
  st.outlineWidth = 4;
  Canvas t = renderText(text, st);
  c.fill(roundRect(x - 12, y + 4, float(t.width()) + 24, float(t.height()) - 6, 16), hex(0xffe3ee));
  c.drawAffine(t, 1, 0, 0, 1, x, y);
}

const Rgba kTiles[] = {hex(0xe3f6ff), hex(0xfff3d6), hex(0xeaf8e4), hex(0xf3e8ff), hex(0xffe8ee)};

}  // namespace

namespace {
// Follows child names separated by slashes, taking the first match at each level. An empty path is
// the root itself, and a missing name gives nullptr. The result points into root, so writing
// through it edits the tree.
Json* nodeAtPath(Json& root, const std::string& path) {
  Json* n = &root;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Json* next = nullptr;
    if (n->contains("children") && (*n)["children"].is_array())
      for (auto& c : (*n)["children"])
        if (c.is_object() && c.value("name", std::string()) == name) {
          next = &c;
          break;
        }
    if (!next) return nullptr;
    n = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return n;
}

// Blends numbers, and arrays of equal length item by item: [0, 10] to [100, 30] at t = 0.25 is
// [25, 15]. Anything else stays at a until t reaches 1.
Json lerp(const Json& a, const Json& b, float t) {
  if (a.is_number() && b.is_number()) return a.get<float>() + (b.get<float>() - a.get<float>()) * t;
  if (a.is_array() && b.is_array() && a.size() == b.size()) {
    Json out = Json::array();
    for (size_t i = 0; i < a.size(); ++i) out.push_back(lerp(a[i], b[i], t));
    return out;
  }
  return t < 1 ? a : b;
}
}  // namespace

Json sceneAtFrame(const Json& scene, float frame) {
  Json out = scene;
  if (!scene.contains("timeline") || !scene["timeline"].contains("tracks") || !out.contains("root")) return out;
  for (const auto& tr : scene["timeline"]["tracks"]) {
    if (!tr.contains("node") || !tr.contains("property") || !tr.contains("keys") || tr["keys"].empty()) continue;
    Json* node = nodeAtPath(out["root"], tr["node"].get<std::string>());
    if (!node) continue;
    const Json& keys = tr["keys"];
    std::string prop = tr["property"].get<std::string>();
    bool step = prop == "visible" || prop == "picture";
    Json value = keys[0]["value"];
    // Keys must be in rising frame order. The loop keeps the value of the last key reached and
    // blends towards the first one still ahead: with 0 at frame 0 and 100 at frame 10, frame 4
    // gives 40. Ahead of the first key its value holds, and past the last key that one does.
    for (size_t i = 0; i < keys.size(); ++i) {
      float f = keys[i].value("frame", 0.f);
      if (frame < f) {
        if (i > 0 && !step) {
          float f0 = keys[i - 1].value("frame", 0.f);
          value = lerp(keys[i - 1]["value"], keys[i]["value"], f > f0 ? (frame - f0) / (f - f0) : 1);
        }
        break;
      }
      value = keys[i]["value"];
    }
    (*node)[prop] = value;
  }
  return out;
}

Canvas composeScene(const Json& scene, int width, int height, const PictureLookup& pictures,
                    const PictureLookup& particleTexture) {
  Canvas c(width, height);
  c.clear(hex(0x20242c));
  composeSceneOver(c, scene, pictures, particleTexture);
  return c;
}

void composeSceneOver(Canvas& canvas, const Json& scene, const PictureLookup& pictures,
                      const PictureLookup& particleTexture) {
  // The size is read before the canvas is moved, as a braced list is evaluated from left to right.
  // The canvas goes back to the caller after the walk.
  Composer k{canvas.width(), canvas.height(), pictures, particleTexture, std::move(canvas)};
  if (scene.contains("root")) k.node(scene["root"], engine::Affine::identity(), 1);
  canvas = std::move(k.out);
}

Canvas makeSheet(const SheetInput& in) {
  const int width = 1800, margin = 40;
  const int sceneW = 204, sceneH = 307, sceneCellW = 236, sceneCellH = 350;
  const int cellW = 172, cellH = 212, tile = 150;
  const int perRowScenes = (width - 2 * margin) / sceneCellW, perRow = (width - 2 * margin) / cellW;

  std::vector<std::string> groups;
  for (const auto& p : in.pictures)
    if (std::find(groups.begin(), groups.end(), p.group) == groups.end()) groups.push_back(p.group);
  int height = 150;
  if (!in.scenes.empty()) height += 60 + int((in.scenes.size() + perRowScenes - 1) / perRowScenes) * sceneCellH;
  for (const auto& g : groups) {
    size_t n = std::count_if(in.pictures.begin(), in.pictures.end(), [&](const SheetItem& p) { return p.group == g; });
    height += 60 + int((n + perRow - 1) / perRow) * cellH;
  }
  if (!in.sounds.empty()) height += 60 + int((in.sounds.size() + 5) / 6) * 56;
  height += margin;

  Canvas c(width, height);
  c.clear(hex(0xfffaf2));
  for (int y = 20; y < height; y += 40)
    for (int x = 20 + (y / 40 % 2) * 20; x < width; x += 40) c.fill(circle({float(x), float(y)}, 2.5f), hex(0xffe9d6));
  c.fillGradient(roundRect(0, 0, float(width), 120, 0), hex(0xffb3cf), hex(0x9fdcff));
  for (int i = 0; i < 9; ++i)
    c.fill(grow(star({120.f + i * 200, 30.f + (i % 2) * 60}, 16, 7, 5), 2), withAlpha(hex(0xffffff), 200));
  TextStyle title;
  title.size = 54;
  title.fill = hex(0xffffff);
  title.outline = hex(0xff5c8a);
  title.outlineWidth = 6;
  drawText(c, in.title, width * 0.5f, 60, title);

  int y = 150;
  if (!in.scenes.empty()) {
    heading(c, "Scenes", margin, float(y));
    y += 60;
    for (size_t i = 0; i < in.scenes.size(); ++i) {
      float x = float(margin + int(i % perRowScenes) * sceneCellW), top = float(y + int(i / perRowScenes) * sceneCellH);
      c.fill(roundRect(x - 6, top - 6, sceneW + 12, sceneH + 12, 14), hex(0x5a3446));
      if (in.scenes[i].picture) c.drawFitted(*in.scenes[i].picture, x, top, float(sceneW), float(sceneH));
      Canvas t = caption(in.scenes[i].caption, 17, float(sceneCellW - 8));
      c.drawAffine(t, 1, 0, 0, 1, std::round(x + (sceneW - t.width()) * 0.5f), top + sceneH + 10);
    }
    y += int((in.scenes.size() + perRowScenes - 1) / perRowScenes) * sceneCellH;
  }
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    heading(c, groups[gi], margin, float(y));
    y += 60;
    int i = 0;
    for (const auto& p : in.pictures) {
      if (p.group != groups[gi]) continue;
      float x = float(margin + (i % perRow) * cellW), top = float(y + (i / perRow) * cellH);
      c.fill(roundRect(x + 2, top + 4, tile, tile, 18), hex(0xe8d8d0));
      c.fill(roundRect(x, top, tile, tile, 18), kTiles[gi % 5]);
      if (p.picture) {
        c.drawFitted(*p.picture, x + 8, top + 8, tile - 16, tile - 16);
      }
      auto slash = p.caption.find_last_of('/');
      std::string dir = slash == std::string::npos ? "" : p.caption.substr(0, slash + 1);
      std::string file = slash == std::string::npos ? p.caption : p.caption.substr(slash + 1);
      Canvas t1 = caption(file, 15, float(cellW - 8));
      c.drawAffine(t1, 1, 0, 0, 1, std::round(x + (tile - t1.width()) * 0.5f), top + tile + 4);
      std::string size =
          p.picture ? std::to_string(p.picture->width()) + "x" + std::to_string(p.picture->height()) : "";
      Canvas t2 = caption(dir.empty() ? size : dir + "  " + size, 12, float(cellW - 8), hex(0x8a7a86));
      c.drawAffine(t2, 1, 0, 0, 1, std::round(x + (tile - t2.width()) * 0.5f), top + tile + 24);
      ++i;
    }
    y += ((i + perRow - 1) / perRow) * cellH;
  }
  if (!in.sounds.empty()) {
    heading(c, "Sounds", margin, float(y));
    y += 60;
    for (size_t i = 0; i < in.sounds.size(); ++i) {
      float x = float(margin + int(i % 6) * 285), top = float(y + int(i / 6) * 56);
      Rgba chip = kTiles[i % 5];
      c.fillOutlined(roundRect(x, top, 270, 44, 22), chip, tone(chip, -0.25f), 2);
      c.fill(circle({x + 26, top + 28}, 7), hex(0xff5c8a));
      c.fill(capsule({x + 32, top + 28}, {x + 32, top + 12}, 2), hex(0xff5c8a));
      c.fill(capsule({x + 32, top + 12}, {x + 40, top + 16}, 2), hex(0xff5c8a));
      Canvas t = caption(in.sounds[i], 15, 210);
      c.drawAffine(t, 1, 0, 0, 1, x + 50, std::round(top + (44 - t.height()) * 0.5f));
    }
  }
  return c;
}

}  // namespace gen

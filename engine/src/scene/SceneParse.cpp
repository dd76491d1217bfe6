// Scene-file text -> SceneDesc, with every field checked once so that building
// never meets a surprise.
#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Walks a document, remembers where it is, and reports the first problem.
class Checker {
public:
  explicit Checker(const std::string& file) : file_(file) {}

  bool fail(const std::string& path, const std::string& reason) {
    if (!failed_) {
      logFileProblem("SCENE", file_, "\"" + file_ + "\": " + (path.empty() ? "" : path + ": ") + reason);
      failed_ = true;
    }
    return false;
  }
  bool failed() const { return failed_; }

  // Paths in messages are built here: join("root/children", 2) gives "root/children/2", and an
  // empty path adds no leading slash.
  static std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "/" + key;
  }
  static std::string join(const std::string& path, std::size_t index) { return join(path, std::to_string(index)); }

  // The limit applies to the magnitude, so negative values pass, and callers that need zero or
  // more test for that themselves. The comparison is made in double, before narrowing to float,
  // and *out is left alone on failure.
  bool number(const Json& v, const std::string& path, float limit, float* out) {
    if (!v.is_number()) return fail(path, "expected a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) return fail(path, "expected a finite number");
    if (std::fabs(d) > limit) return fail(path, describe(d) + " is out of range (limit " + describe(limit) + ")");
    *out = static_cast<float>(d);
    return true;
  }

  bool integer(const Json& v, const std::string& path, long long lo, long long hi, long long* out) {
    if (!v.is_number()) return fail(path, "expected an integer");
    long long n = 0;
    if (v.is_number_unsigned()) {
      auto u = v.get<unsigned long long>();
      if (u > static_cast<unsigned long long>(hi))
        return fail(path, std::to_string(u) + " is out of range " + range(lo, hi));
      n = static_cast<long long>(u);
    } else if (v.is_number_integer()) {
      n = v.get<long long>();
    } else {
      // 3.0 is an integer written by a tool that only knows doubles.
      double d = v.get<double>();
      if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return fail(path, "expected an integer");
      n = static_cast<long long>(d);
    }
    if (n < lo || n > hi) return fail(path, std::to_string(n) + " is out of range " + range(lo, hi));
    *out = n;
    return true;
  }

  // The shape is checked first, so a wrong one is reported for the value as a whole in the words
  // of `what`. A bad element is then reported by its index, such as "root/position/1". Both
  // numbers are read before *out is written, so a failure leaves no half-set pair.
  bool pair(const Json& v, const std::string& path, const char* what, float limit, Vec2* out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return fail(path, std::string("expected ") + what);
    float x = 0, y = 0;
    if (!number(v[0], join(path, 0), limit, &x) || !number(v[1], join(path, 1), limit, &y)) return false;
    *out = {x, y};
    return true;
  }

  // A number (uniform) or [sx, sy].
  bool scale(const Json& v, const std::string& path, float* sx, float* sy) {
    // A single number sets both axes: 2 gives sx = sy = 2. Negative factors pass, since the limit
    // is on magnitude.
    if (v.is_number()) {
      float s = 0;
      if (!number(v, path, SceneFile::kMaxScale, &s)) return false;
      *sx = *sy = s;
      return true;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
      Vec2 p;
      if (!pair(v, path, "a number or [sx, sy]", SceneFile::kMaxScale, &p)) return false;
      *sx = p.x;
      *sy = p.y;
      return true;
    }
    return fail(path, "expected a number or [sx, sy]");
  }

  bool string(const Json& v, const std::string& path, std::string* out) {
    if (!v.is_string()) return fail(path, "expected a string");
    *out = v.get<std::string>();
    return true;
  }

  bool boolean(const Json& v, const std::string& path, bool* out) {
    if (!v.is_boolean()) return fail(path, "expected true or false");
    *out = v.get<bool>();
    return true;
  }

  // The range check comes before the cast, which would otherwise wrap: 256 would become 0.
  bool opacity(const Json& v, const std::string& path, uint8_t* out) {
    long long n = 0;
    if (!integer(v, path, 0, 255, &n)) return false;
    *out = static_cast<uint8_t>(n);
    return true;
  }

  // Components are collected first and *out is written once the three have passed. An error names
  // the component, so a bad green in the root's color is reported at "root/color/1".
  bool color(const Json& v, const std::string& path, Color3B* out) {
    if (!v.is_array() || v.size() != 3) return fail(path, "expected [r, g, b]");
    long long c[3];
    for (std::size_t i = 0; i < 3; ++i) {
      if (!integer(v[i], join(path, i), 0, 255, &c[i])) return false;
    }
    *out = {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
    return true;
  }

private:
  static std::string describe(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
  }
  static std::string range(long long lo, long long hi) { return std::to_string(lo) + ".." + std::to_string(hi); }
  const std::string& file_;
  bool failed_ = false;
};

// Compares with sceneNodeTypeName(), so the spelling of a type lives in one place. A new type has
// to be added to this array as well, or files naming it are refused.
bool parseType(const std::string& s, SceneNodeType* out) {
  static const SceneNodeType all[] = {SceneNodeType::Node, SceneNodeType::Sprite, SceneNodeType::Label,
                                      SceneNodeType::Progress, SceneNodeType::Particle};
  for (SceneNodeType t : all) {
    if (s == sceneNodeTypeName(t)) {
      *out = t;
      return true;
    }
  }
  return false;
}

// Checks one node and, by recursion, its subtree. The result is gathered in a local and moved to
// *out at the end, so a failure leaves *out as it was. Absent keys keep the defaults of
// SceneNodeDesc.
bool parseNode(Checker& c, const Json& j, const std::string& path, int depth, SceneNodeDesc* out) {
  // Bounds the recursion here and in the later build. The root has depth 0, so a node at depth
  // kMaxDepth is still accepted and its children are not.
  if (depth > SceneFile::kMaxDepth)
    return c.fail(path, "nodes nested deeper than " + std::to_string(SceneFile::kMaxDepth) + " levels");
  if (!j.is_object()) return c.fail(path, "expected a node object");
  SceneNodeDesc n;
  // The type is read ahead of the loop because the default anchor depends on it. The library's
  // default objects iterate in sorted key order, so "anchor" would otherwise come before "type".
  auto type = j.find("type");
  if (type == j.end()) return c.fail(Checker::join(path, "type"), "missing");
  std::string typeName;
  if (!c.string(*type, Checker::join(path, "type"), &typeName)) return false;
  if (!parseType(typeName, &n.type))
    return c.fail(Checker::join(path, "type"),
                  "unknown type \"" + typeName + "\" (expected node, sprite, label, progress or particle)");
  // Plain nodes default to a zero anchor instead of the descriptor's own default. Set before the
  // loop so that an "anchor" key in the file still overrides it.
  if (n.type == SceneNodeType::Node) n.anchor = {0, 0};

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    const std::string at = Checker::join(path, key);
    long long integer = 0;
    bool ok = true;
    if (key == "type") {
      continue;
    } else if (key == "name") {
      ok = c.string(v, at, &n.name);
    } else if (key == "tag") {
      ok = c.integer(v, at, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &integer);
      // The bounds passed above are those of int, so the cast loses nothing. If the check failed,
      // the value is still 0 and n is dropped at the end of this pass.
      n.tag = static_cast<int>(integer);
    } else if (key == "z") {
      ok = c.integer(v, at, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &integer);
      n.z = static_cast<int>(integer);
    } else if (key == "position") {
      ok = c.pair(v, at, "[x, y]", SceneFile::kMaxCoordinate, &n.position);
    } else if (key == "anchor") {
      // The limit is the one for scales, so anchors outside 0..1 are accepted.
      ok = c.pair(v, at, "[ax, ay]", SceneFile::kMaxScale, &n.anchor);
    } else if (key == "size") {
      Vec2 s;
      ok = c.pair(v, at, "[w, h]", SceneFile::kMaxCoordinate, &s);
      // pair() limits magnitude only, so [-5, 10] gets through it and has to be refused here. Zero
      // is allowed.
      if (ok && (s.x < 0 || s.y < 0)) return c.fail(at, "negative size");
      // Records that the file gave a size. Without it, building leaves the node whatever size it
      // got when created.
      n.hasSize = true;
      n.size = {s.x, s.y};
    } else if (key == "scale") {
      ok = c.scale(v, at, &n.scaleX, &n.scaleY);
    } else if (key == "rotation") {
      ok = c.number(v, at, SceneFile::kMaxCoordinate, &n.rotation);
    } else if (key == "visible") {
      ok = c.boolean(v, at, &n.visible);
    } else if (key == "opacity") {
      ok = c.opacity(v, at, &n.opacity);
    } else if (key == "color") {
      ok = c.color(v, at, &n.color);
    } else if (key == "cascadeOpacity") {
      ok = c.boolean(v, at, &n.cascadeOpacity);
    } else if (key == "cascadeColor") {
      ok = c.boolean(v, at, &n.cascadeColor);
    } else if (key == "picture") {
      ok = c.string(v, at, &n.picture);
    } else if (key == "font") {
      ok = c.string(v, at, &n.font);
    } else if (key == "text") {
      ok = c.string(v, at, &n.text);
    } else if (key == "percent") {
      ok = c.number(v, at, SceneFile::kMaxCoordinate, &n.percent);
      // number() has only a symmetric limit, so the 0..100 range needs its own test. Both ends are
      // allowed.
      if (ok && (n.percent < 0 || n.percent > 100)) return c.fail(at, "expected a percent 0..100");
    } else if (key == "particle") {
      ok = c.string(v, at, &n.particle);
    } else if (key == "children") {
      if (!v.is_array()) return c.fail(at, "expected an array of nodes");
      // Sized once up front, so the element pointers handed to the recursive calls stay valid and
      // the children keep file order.
      n.children.resize(v.size());
      // Stops at the first bad child; the !ok test below then discards this node too, and so on up
      // to the root.
      for (std::size_t i = 0; i < v.size() && ok; ++i) {
        ok = parseNode(c, v[i], Checker::join(at, i), depth + 1, &n.children[i]);
      }
    }
    // Other keys are left to tools (comments, editor state) and ignored.
    if (!ok) return false;
  }
  *out = std::move(n);
  return true;
}

// Leaves *out alone when the name is unknown; the match is exact, including case.
bool parseProperty(const std::string& s, TrackProperty* out) {
  static const struct {
    const char* name;
    TrackProperty property;
  } all[] = {{"position", TrackProperty::Position}, {"scale", TrackProperty::Scale},
             {"rotation", TrackProperty::Rotation}, {"opacity", TrackProperty::Opacity},
             {"visible", TrackProperty::Visible},   {"picture", TrackProperty::Picture}};
  for (const auto& p : all) {
    if (s == p.name) {
      *out = p.property;
      return true;
    }
  }
  return false;
}

// Follows names separated by slashes down from the root, whose own name is not part of the path:
// "a/b" is the child b of the root's child a, and an empty path is the root itself. It must agree
// with findNodeByPath(), which resolves the same path in the built tree, or a track would be
// checked against one node and played on another.
const SceneNodeDesc* findDesc(const SceneNodeDesc& root, const std::string& path) {
  const SceneNodeDesc* at = &root;
  std::size_t begin = 0;
  while (begin < path.size()) {
    std::size_t slash = path.find('/', begin);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(begin, slash - begin);
    // The built tree keeps children in z order (file order among equal z),
    // and a track takes the first child of that name there: the lowest z.
    const SceneNodeDesc* next = nullptr;
    for (const auto& child : at->children) {
      // The strict comparison keeps the earlier child when z is equal. For three children of the
      // same name with z 5, 2 and 2, the second is taken.
      if (child.name == name && (!next || child.z < next->z)) next = &child;
    }
    if (!next) return nullptr;
    at = next;
    // For the last name, slash is the path's length, so begin passes the end and the loop stops.
    begin = slash + 1;
  }
  return at;
}

bool parseKeyValue(Checker& c, const Json& v, const std::string& at, TrackProperty property, SceneKeyFrame* key) {
  switch (property) {
    case TrackProperty::Position: {
      Vec2 p;
      if (!c.pair(v, at, "[x, y]", SceneFile::kMaxCoordinate, &p)) return false;
      key->x = p.x;
      key->y = p.y;
      return true;
    }
    case TrackProperty::Scale: return c.scale(v, at, &key->x, &key->y);
    case TrackProperty::Rotation: return c.number(v, at, SceneFile::kMaxCoordinate, &key->x);
    case TrackProperty::Opacity:
      if (!c.number(v, at, 1e6f, &key->x)) return false;
      if (key->x < 0 || key->x > 255) return c.fail(at, "expected an opacity 0..255");
      return true;
    case TrackProperty::Visible: return c.boolean(v, at, &key->flag);
    case TrackProperty::Picture: return c.string(v, at, &key->picture);
  }
  return false;
}

bool parseTrack(Checker& c, const Json& j, const std::string& path, const SceneNodeDesc& root, int duration,
                SceneTrackDesc* out) {
  if (!j.is_object()) return c.fail(path, "expected a track object");
  SceneTrackDesc t;
  auto node = j.find("node");
  if (node == j.end()) return c.fail(Checker::join(path, "node"), "missing");
  if (!c.string(*node, Checker::join(path, "node"), &t.node)) return false;
  const SceneNodeDesc* target = findDesc(root, t.node);
  if (!target) return c.fail(Checker::join(path, "node"), "no node at the path \"" + t.node + "\"");

  auto property = j.find("property");
  if (property == j.end()) return c.fail(Checker::join(path, "property"), "missing");
  std::string propertyName;
  if (!c.string(*property, Checker::join(path, "property"), &propertyName)) return false;
  if (!parseProperty(propertyName, &t.property))
    return c.fail(Checker::join(path, "property"), "unknown property \"" + propertyName +
                                                       "\" (expected position, scale, rotation, opacity, visible "
                                                       "or picture)");
  if (t.property == TrackProperty::Picture && target->type != SceneNodeType::Sprite &&
      target->type != SceneNodeType::Progress)
    return c.fail(Checker::join(path, "property"), std::string("picture keys need a sprite or progress node, \"") +
                                                       t.node + "\" is a " + sceneNodeTypeName(target->type));

  auto keys = j.find("keys");
  const std::string keysAt = Checker::join(path, "keys");
  if (keys == j.end()) return c.fail(keysAt, "missing");
  if (!keys->is_array() || keys->empty()) return c.fail(keysAt, "expected a non-empty array of keys");
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const Json& k = (*keys)[i];
    const std::string at = Checker::join(keysAt, i);
    if (!k.is_object()) return c.fail(at, "expected a key object");
    SceneKeyFrame key;
    auto frame = k.find("frame");
    if (frame == k.end()) return c.fail(Checker::join(at, "frame"), "missing");
    long long f = 0;
    if (!c.integer(*frame, Checker::join(at, "frame"), 0, duration, &f)) return false;
    key.frame = static_cast<int>(f);
    auto value = k.find("value");
    if (value == k.end()) return c.fail(Checker::join(at, "value"), "missing");
    if (!parseKeyValue(c, *value, Checker::join(at, "value"), t.property, &key)) return false;
    t.keys.push_back(std::move(key));
  }
  std::stable_sort(t.keys.begin(), t.keys.end(),
                   [](const SceneKeyFrame& a, const SceneKeyFrame& b) { return a.frame < b.frame; });
  *out = std::move(t);
  return true;
}

// The duration is read before the tracks, since it limits their key frames. Missing "tracks" is
// fine and gives a timeline with none.
bool parseTimeline(Checker& c, const Json& j, const SceneNodeDesc& root, SceneTimelineDesc* out) {
  const std::string path = "timeline";
  if (!j.is_object()) return c.fail(path, "expected a timeline object");
  SceneTimelineDesc tl;
  auto duration = j.find("duration");
  if (duration == j.end()) return c.fail("timeline/duration", "missing");
  long long d = 0;
  if (!c.integer(*duration, "timeline/duration", 0, SceneFile::kMaxFrames, &d)) return false;
  tl.duration = static_cast<int>(d);
  auto tracks = j.find("tracks");
  if (tracks != j.end()) {
    if (!tracks->is_array()) return c.fail("timeline/tracks", "expected an array of tracks");
    tl.tracks.resize(tracks->size());
    for (std::size_t i = 0; i < tracks->size(); ++i) {
      if (!parseTrack(c, (*tracks)[i], Checker::join("timeline/tracks", i), root, tl.duration, &tl.tracks[i]))
        return false;
    }
  }
  *out = std::move(tl);
  return true;
}

}  // namespace

// These are the words used in scene files: parseType() matches against them and error messages
// print them. Changing one changes the file format.
const char* sceneNodeTypeName(SceneNodeType type) {
  switch (type) {
    case SceneNodeType::Node: return "node";
    case SceneNodeType::Sprite: return "sprite";
    case SceneNodeType::Label: return "label";
    case SceneNodeType::Progress: return "progress";
    case SceneNodeType::Particle: return "particle";
  }
  return "node";
}

// Checks the header, then the nodes, then the timeline, and writes *out only once the whole
// document has passed. A failure logs one line and returns false.
bool SceneFile::parse(const std::string& text, const std::string& fileName, SceneDesc* out) {
  Checker c(fileName);
  Json doc;
  // Only parsing is guarded. The code after it checks a value's kind before converting it, so
  // those conversions do not throw.
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {
    // The library's message names the byte where parsing stopped.
    std::string what = e.what();
    // The library starts its messages with a bracketed tag such as
    // "[json.exception.parse_error.101] ". The text after the bracket is kept, or the whole
    // message if there is none.
    auto cut = what.find("] ");
    return c.fail("", "not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
  }
  if (!doc.is_object()) return c.fail("", "expected a JSON object at the top");

  auto format = doc.find("format");
  if (format == doc.end()) return c.fail("format", "missing");
  if (!format->is_string() || format->get<std::string>() != "scene") return c.fail("format", "expected \"scene\"");
  auto version = doc.find("version");
  if (version == doc.end()) return c.fail("version", "missing");
  long long v = 0;
  // Version 1 is the only one accepted; another number is reported as out of range 1..1.
  if (!c.integer(*version, "version", 1, 1, &v)) return false;

  SceneDesc desc;
  auto root = doc.find("root");
  if (root == doc.end()) return c.fail("root", "missing");
  // Has to come before the timeline, whose tracks are looked up in this tree.
  if (!parseNode(c, *root, "root", 0, &desc.root)) return false;

  auto timeline = doc.find("timeline");
  // An explicit null counts as no timeline, the same as leaving the key out.
  if (timeline != doc.end() && !timeline->is_null()) {
    if (!parseTimeline(c, *timeline, desc.root, &desc.timeline)) return false;
    desc.hasTimeline = true;
  }
  *out = std::move(desc);
  return true;
}

bool SceneFile::read(const std::string& path, SceneDesc* out) {
  std::string full = Files::instance().find(path);
  if (full.empty()) {
    logFileProblem("SCENE", path, "\"" + path + "\": file not found");
    return false;
  }
  std::string text;
  {
    // Files::read would log under its own words; the scene loader keeps one
    // line of its own format per failure.
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) {
      logFileProblem("SCENE", path, "\"" + path + "\": cannot open");
      return false;
    }
    char buf[16384];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return parse(text, path, out);
}

}  // namespace engine

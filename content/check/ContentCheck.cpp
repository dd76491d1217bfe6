#include "ContentCheck.h"

#include <sys/stat.h>

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "Formats.h"
#include "Manifest.h"
#include "engine/Image.h"

#ifndef CONTENT_MANIFEST_DIR
// Used when the build defines no folder; being relative, it depends on the directory the program
// is started from.
#define CONTENT_MANIFEST_DIR "content/manifest"
#endif

using content::FileEntry;
using content::FileKind;
using content::Manifest;
using content::NodeEntry;

std::string contentManifestDir() { return CONTENT_MANIFEST_DIR; }

namespace {

using PlainJson = nlohmann::json;

// stat follows links, so a link to a regular file counts. A failed stat reads as "not there",
// whatever its cause.
bool isFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool isDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
// "fonts/a.fnt" gives "fonts"; a name without a slash gives "", which join takes as the content
// root.
std::string dirOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}
// An empty first part adds no slash, so paths at the root keep the same spelling as the keys of
// the sets and caches.
std::string join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }
// A string member, or "" when it is missing or not a string.
std::string stringField(const nlohmann::json& j, const char* key) {
  // The order matters: indexing a const JSON object with an absent key is undefined, so contains
  // has to be asked first.
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}
std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
// Stream formatting drops trailing zeros, so 640.0 reads "640" in a message where std::to_string
// would give "640.000000".
std::string numberText(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Why a scene-node field has the wrong shape, or "" when it is fine. Keys the
// format does not know are left alone.
std::string fieldProblem(const std::string& key, const PlainJson& v) {
  // The scene checks later read these fields with get and fixed indexes without testing them
  // again, so whatever is accepted here is their precondition. Loosening a shape means changing
  // those readers too.
  auto pair = [](const PlainJson& x) { return x.is_array() && x.size() == 2 && x[0].is_number() && x[1].is_number(); };
  // A value written as 255.0 is a floating-point number in JSON and is refused, even though it is
  // in range.
  auto byteInt = [](const PlainJson& x) {
    return x.is_number_integer() && x.get<long long>() >= 0 && x.get<long long>() <= 255;
  };
  if (key == "name" || key == "picture" || key == "font" || key == "particle" || key == "text")
    return v.is_string() ? "" : "expected a string";
  if (key == "tag" || key == "z") return v.is_number_integer() ? "" : "expected an integer";
  if (key == "position" || key == "anchor") return pair(v) ? "" : "expected [x, y]";
  if (key == "size")
    return pair(v) && v[0].get<double>() >= 0 && v[1].get<double>() >= 0 ? "" : "expected [w, h], not negative";
  if (key == "scale") return v.is_number() || pair(v) ? "" : "expected a number or [sx, sy]";
  if (key == "rotation") return v.is_number() ? "" : "expected a number";
  if (key == "visible" || key == "cascadeOpacity" || key == "cascadeColor")
    return v.is_boolean() ? "" : "expected true or false";
  if (key == "opacity") return byteInt(v) ? "" : "expected an integer from 0 to 255";
  if (key == "color")
    return v.is_array() && v.size() == 3 && byteInt(v[0]) && byteInt(v[1]) && byteInt(v[2])
               ? ""
               : "expected [r, g, b], integers from 0 to 255";
  if (key == "percent")
    return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 100 ? "" : "expected a number from 0 to 100";
  if (key == "children") return v.is_array() ? "" : "expected an array of nodes";
  return "";
}

// valid is set only after the header, the size limit and a full decode have all passed. Size
// comparisons ask for it first, so a broken picture does not get a size mismatch line as well.
struct PictureInfo {
  bool present = false, valid = false;
  int width = 0, height = 0;
};

class Checker {
public:
  Checker(const std::string& dir, const Manifest& m) : dir_(dir), m_(m) {}

  int run(std::ostream& out) {
    for (const auto& f : m_.files) {
      if (!f.required) continue;
      ++filesChecked_;
      checkListed(f);
    }
    followReferences();
    checkDeferredSizes();
    for (const auto& p : problems_) out << p << "\n";
    if (problems_.empty()) {
      out << "content check: " << dir_ << " holds everything the manifest lists (" << filesChecked_ << " files, "
          << nodesChecked_ << " nodes)\n";
      return 0;
    }
    out << "content check: " << problems_.size() << (problems_.size() == 1 ? " problem" : " problems") << " in " << dir_
        << "\n";
    return 1;
  }

private:
  // fromDir is empty for names found in scenes, and the naming file's own folder for a particle's
  // texture.
  struct Reference {
    std::string name, fromDir, usedBy;
    FileKind kind;
  };
  // A node that must be shown at one point per pixel, kept until the pictures are compared. width
  // and height mean something only when hasSize is set.
  struct PixelNode {
    std::string scene, node, picture;
    double scaleX = 1, scaleY = 1;
    bool hasSize = false;
    double width = 0, height = 0;
  };
  // page is the resolved path of the page picture; width and height are what the font file claims
  // for it.
  struct FontPage {
    std::string font, page;
    int width, height;
  };

  void problem(const std::string& line) { problems_.push_back(line); }
  std::string full(const std::string& rel) const { return join(dir_, rel); }

  // Missing files are reported once, whoever asks for them.
  void missing(const std::string& rel, const std::string& usedBy) {
    // insert reports whether the path is new, so the line names the first user only. Listed files
    // are checked first and pass no user, so their line has no "used by" part.
    if (!reportedMissing_.insert(rel).second) return;
    problem("missing file: " + rel + (usedBy.empty() ? "" : " (used by " + usedBy + ")"));
  }

  const PictureInfo& picture(const std::string& rel) {
    // Failures are cached too, so a broken picture used by ten nodes is decoded once and gives one
    // line.
    auto it = pictures_.find(rel);
    if (it != pictures_.end()) return it->second;
    PictureInfo info;
    std::string bytes;
    // An absent file is left without a problem line here; reporting it is the callers' job,
    // through missing.
    if (isFile(full(rel)) && content::readWholeFile(full(rel), &bytes)) {
      info.present = true;
      if (!content::readPngSize(bytes, &info.width, &info.height)) {
        problem("wrong type: " + rel + ": not a PNG picture");
      } else {
        // The game refuses an oversized picture from its header; decoding
        // one here could take gigabytes.
        std::string why = engine::imageSizeProblem(info.width, info.height);
        if (why.empty() && content::decodePng(bytes, &why)) {
          info.valid = true;
        } else {
          problem("broken file: " + rel + ": " + why);
        }
      }
    }
    // The assignment yields the map's own element, not the local. Map elements stay put when
    // others are added, so the returned reference remains good after later calls.
    return pictures_[rel] = info;
  }

  void checkListed(const FileEntry& f) {
    if (!isFile(full(f.path))) {
      missing(f.path, "");
      return;
    }
    switch (f.kind) {
      case FileKind::Picture: {
        const PictureInfo& p = picture(f.path);
        // A width of 0 in the manifest entry means that no fixed size is asked for.
        if (p.valid && f.width > 0 && (p.width != f.width || p.height != f.height))
          problem("size mismatch: " + f.path + ": " + sizeText(p.width, p.height) + ", expected " +
                  sizeText(f.width, f.height));
        break;
      }
      case FileKind::Sound: checkSound(f.path); break;
      case FileKind::Scene: checkScene(f.path, &f); break;
      case FileKind::Font: checkFont(f.path, f.glyphs); break;
      case FileKind::Particle: checkParticle(f.path); break;
    }
    // Marks the file as done for followReferences, which would otherwise check it a second time
    // when a scene names it.
    checked_.insert(f.path);
  }

  void checkSound(const std::string& rel) {
    std::string bytes;
    content::readWholeFile(full(rel), &bytes);
    std::string why;
    // Two different verdicts: a file that does not look like MP3 at all is the wrong type, one
    // that does but has no decodable frame is broken.
    if (!content::looksLikeMp3(bytes)) {
      problem("wrong type: " + rel + ": not an MP3 sound");
    } else if (!content::decodeMp3Frame(bytes, &why)) {
      problem("broken file: " + rel + ": " + why);
    }
  }

  // ---- scene files ----

  // Deeper trees are refused rather than walked (no real screen nests more
  // than a handful of levels).
  static constexpr int kMaxDepth = 64;

  // What one walk over a scene collects. The pointers in byPath lead into the parsed document
  // owned by checkScene and must not outlive it.
  struct SceneWalk {
    std::string file;
    std::map<std::string, const PlainJson*> byPath;
    std::map<std::string, std::pair<double, double>> scaleByPath;  // product below the root
    // Every node on a tray page (tool/toolN/...) or in tool3: what the lock
    // registry is asked about. Duplicate names included.
    struct TrayNode {
      std::string path, name;
      int tag;
    };
    std::vector<TrayNode> trayNodes;
    // Counts structural faults. Any at all makes checkScene stop after the walk.
    int broken = 0;
  };

  static bool isTrayPage(const std::string& path) {
    if (path == "tool3") return true;
    const std::string page = "tool/tool";
    // At least one character must follow the prefix and all of them must be digits: "tool/tool4"
    // is a page, "tool/tool" and "tool/tool4/brush" are not.
    return path.size() > page.size() && path.compare(0, page.size(), page) == 0 &&
           path.find_first_not_of("0123456789", page.size()) == std::string::npos;
  }

  // A tool whose name and tag make a locked pair carries a badge and opens
  // only by video or coins: that must be meant (listed under "locks"), and
  // each listed tool must be there with its tag.
  void checkLocks(const std::string& rel, const SceneWalk& w) {
    auto declared = [&](const std::string& name, int tag) {
      for (const content::LockedTool& t : m_.lockedTools)
        if (t.scene == rel && t.name == name && t.tag == tag) return true;
      return false;
    };
    for (const auto& n : w.trayNodes) {
      if (m_.isLockPair(n.name, n.tag) && !declared(n.name, n.tag))
        problem("unintended lock: " + rel + ": " + n.path + ": tag " + std::to_string(n.tag) + " locks it as (\"" +
                n.name + "\", " + std::to_string(n.tag) + "); give it another tag or list it under \"locks\"");
    }
    for (const content::LockedTool& t : m_.lockedTools) {
      if (t.scene != rel) continue;
      ++nodesChecked_;
      const SceneWalk::TrayNode* found = nullptr;
      for (const auto& n : w.trayNodes) {
        if (n.name != t.name) continue;
        if (!found || n.tag == t.tag) found = &n;
      }
      if (!found)
        problem("missing node: " + rel + ": " + t.name + " on a tray page (locked tool, tag " + std::to_string(t.tag) +
                ")");
      else if (found->tag != t.tag)
        problem("wrong tag: " + rel + ": " + found->path + ": expected " + std::to_string(t.tag) + ", got " +
                std::to_string(found->tag) + " (locked tool)");
    }
  }

  void checkScene(const std::string& rel, const FileEntry* entry) {
    std::string text;
    content::readWholeFile(full(rel), &text);
    PlainJson doc;
    try {
      doc = PlainJson::parse(text);
    } catch (const std::exception& e) {
      problem("broken file: " + rel + ": not valid JSON: " + e.what());
      return;
    }
    if (stringField(doc, "format") != "scene") {
      problem("broken file: " + rel + ": \"format\" must be \"scene\"");
      return;
    }
    if (!doc.contains("version") || doc["version"] != 1) {
      problem("broken file: " + rel + ": \"version\" must be 1");
      return;
    }
    if (!doc.contains("root") || !doc["root"].is_object()) {
      problem("broken file: " + rel + ": no \"root\" node");
      return;
    }
    const PlainJson& root = doc["root"];
    SceneWalk w;
    w.file = rel;
    walkNode(root, "root", "", true, true, 1, 1, w);
    if (w.broken) return;
    checkRoot(rel, root);
    if (doc.contains("timeline")) checkTimeline(rel, doc["timeline"], w);
    checkLocks(rel, w);
    if (!entry) return;

    std::vector<std::string> missingPaths;
    for (const NodeEntry& n : entry->nodes) {
      bool underMissing = false;
      for (const auto& m : missingPaths)
        if (n.path.compare(0, m.size() + 1, m + "/") == 0) underMissing = true;
      if (underMissing) continue;  // its parent's line already says it
      ++nodesChecked_;
      auto it = w.byPath.find(n.path);
      if (it == w.byPath.end()) {
        problem("missing node: " + rel + ": " + n.path);
        missingPaths.push_back(n.path);
        continue;
      }
      const PlainJson& node = *it->second;
      std::string type = node["type"].get<std::string>();
      if (type != n.type) problem("wrong type: " + rel + ": " + n.path + ": expected " + n.type + ", got " + type);
      int tag = node.contains("tag") ? node["tag"].get<int>() : -1;
      if (n.checkTag && tag != n.tag)
        problem("wrong tag: " + rel + ": " + n.path + ": expected " + std::to_string(n.tag) + ", got " +
                std::to_string(tag));
      if (n.onePointPerPixel) {
        PixelNode p;
        p.scene = rel;
        p.node = n.path;
        p.picture = node.contains("picture") ? resolve(node["picture"].get<std::string>(), "") : "";
        p.scaleX = w.scaleByPath[n.path].first;
        p.scaleY = w.scaleByPath[n.path].second;
        if (node.contains("size")) {
          p.hasSize = true;
          p.width = node["size"][0].get<double>();
          p.height = node["size"][1].get<double>();
        }
        pixelNodes_.push_back(p);
      }
    }
  }

  void walkNode(const PlainJson& node, const std::string& jsonPath, const std::string& namePath, bool addressable,
                bool isRoot, double sx, double sy, SceneWalk& w, int depth = 0) {
    if (depth > kMaxDepth) {
      problem("broken file: " + w.file + ": " + jsonPath + ": nodes nested deeper than " + std::to_string(kMaxDepth));
      ++w.broken;
      return;
    }
    if (!node.is_object()) {
      problem("broken file: " + w.file + ": " + jsonPath + ": expected a node object");
      ++w.broken;
      return;
    }
    static const std::set<std::string> types = {"node", "sprite", "label", "progress", "particle"};
    if (!node.contains("type") || !node["type"].is_string() || !types.count(node["type"].get<std::string>())) {
      problem("broken file: " + w.file + ": " + jsonPath +
              "/type: expected one of node, sprite, label, progress, particle");
      ++w.broken;
      return;
    }
    bool fieldsOk = true;
    for (auto it = node.begin(); it != node.end(); ++it) {
      std::string why = fieldProblem(it.key(), *it);
      if (!why.empty()) {
        problem("broken file: " + w.file + ": " + jsonPath + "/" + it.key() + ": " + why);
        ++w.broken;
        fieldsOk = false;
      }
    }
    if (!fieldsOk) return;
    std::string name = node.value("name", std::string());
    std::string path = namePath;
    if (!isRoot) {
      path = namePath.empty() ? name : namePath + "/" + name;
      if (node.contains("scale")) {
        const PlainJson& s = node["scale"];
        sx *= s.is_number() ? s.get<double>() : s[0].get<double>();
        sy *= s.is_number() ? s.get<double>() : s[1].get<double>();
      }
      if (addressable && isTrayPage(namePath))
        w.trayNodes.push_back({path, name, node.contains("tag") ? node["tag"].get<int>() : -1});
      if (addressable && !name.empty() && !w.byPath.count(path)) {
        w.byPath[path] = &node;
        w.scaleByPath[path] = {sx, sy};
      }
    } else {
      w.byPath[""] = &node;
    }
    std::string usedBy =
        w.file + ": " + (addressable && (!name.empty() || isRoot) ? (isRoot ? "root" : path) : jsonPath);
    if (node.contains("picture")) reference(node["picture"].get<std::string>(), "", FileKind::Picture, usedBy);
    if (node.contains("font")) reference(node["font"].get<std::string>(), "", FileKind::Font, usedBy);
    if (node.contains("particle")) reference(node["particle"].get<std::string>(), "", FileKind::Particle, usedBy);
    if (!node.contains("children")) return;
    const PlainJson& children = node["children"];
    bool childAddressable = addressable && (isRoot || !name.empty());
    for (size_t i = 0; i < children.size(); ++i)
      walkNode(children[i], jsonPath + "/children/" + std::to_string(i), path, childAddressable, false, sx, sy, w,
               depth + 1);
  }

  void checkRoot(const std::string& rel, const PlainJson& root) {
    // A root without an anchor counts as [0, 0] and passes; one without a size counts as 0x0 and
    // is held against the design size.
    double ax = 0, ay = 0, w = 0, h = 0;
    if (root.contains("anchor")) {
      ax = root["anchor"][0].get<double>();
      ay = root["anchor"][1].get<double>();
    }
    if (ax != 0 || ay != 0)
      problem("wrong anchor: " + rel + ": root anchor [" + numberText(ax) + ", " + numberText(ay) +
              "], expected [0, 0]");
    if (root.contains("size")) {
      w = root["size"][0].get<double>();
      h = root["size"][1].get<double>();
    }
    if (w != m_.designWidth || h != m_.designHeight)
      problem("size mismatch: " + rel + ": root " + numberText(w) + "x" + numberText(h) + ", expected " +
              sizeText(m_.designWidth, m_.designHeight));
  }

  void checkTimeline(const std::string& rel, const PlainJson& t, SceneWalk& w) {
    if (!t.is_object() || !t.contains("tracks") || !t["tracks"].is_array()) {
      problem("broken file: " + rel + ": timeline: expected {\"duration\": frames, \"tracks\": [...]}");
      return;
    }
    // A bad duration is reported without stopping, because the tracks can be checked without it.
    if (!t.contains("duration") || !t["duration"].is_number() || t["duration"].get<double>() < 0)
      problem("broken file: " + rel + ": timeline/duration: expected the length in frames");
    const PlainJson& tracks = t["tracks"];
    for (size_t i = 0; i < tracks.size(); ++i) {
      const PlainJson& tr = tracks[i];
      std::string jp = "timeline/tracks/" + std::to_string(i);
      if (!tr.is_object() || !tr.contains("node") || !tr["node"].is_string() || !tr.contains("keys") ||
          !tr["keys"].is_array()) {
        problem("broken file: " + rel + ": " + jp + ": expected \"node\", \"property\" and \"keys\"");
        continue;
      }
      std::string node = tr["node"].get<std::string>();
      if (!w.byPath.count(node)) problem("missing node: " + rel + ": " + node + " (animated by the timeline)");
      for (size_t k = 0; k < tr["keys"].size(); ++k) {
        const PlainJson& key = tr["keys"][k];
        if (!key.is_object() || !key.contains("frame") || !key["frame"].is_number() || !key.contains("value"))
          problem("broken file: " + rel + ": " + jp + "/keys/" + std::to_string(k) +
                  ": expected {\"frame\": a frame number, \"value\": ...}");
      }
      // Only picture tracks hold file names as values, and those files have to exist like any
      // picture named by a node.
      if (stringField(tr, "property") != "picture") continue;
      for (const auto& k : tr["keys"])
        if (k.is_object() && k.contains("value") && k["value"].is_string())
          reference(k["value"].get<std::string>(), "", FileKind::Picture, rel + ": " + jp);
    }
  }

  // ---- fonts and particles ----

  void checkFont(const std::string& rel, const std::string& glyphs) {
    std::string text, why;
    content::readWholeFile(full(rel), &text);
    content::FontFile font;
    if (!content::parseFontFile(text, &font, &why)) {
      problem("broken file: " + rel + ": " + why);
      return;
    }
    std::set<int> ids;
    for (const auto& g : font.glyphs) {
      ids.insert(g.id);
      if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0 || g.x + g.width > font.scaleW ||
          g.y + g.height > font.scaleH) {
        problem("broken file: " + rel + ": char " + std::to_string(g.id) + " lies outside its page");
      } else if (!font.pages.count(g.page)) {
        problem("broken file: " + rel + ": char " + std::to_string(g.id) + " is on page " + std::to_string(g.page) +
                ", which the file does not name");
      }
    }
    for (unsigned char c : glyphs)
      if (!ids.count(c)) problem("missing glyph: " + rel + ": \"" + std::string(1, char(c)) + "\"");
    for (const auto& [id, file] : font.pages) {
      std::string page = resolve(file, dirOf(rel));
      if (page.empty()) {
        missing(join(dirOf(rel), file), rel);
        continue;
      }
      fontPages_.push_back({rel, page, font.scaleW, font.scaleH});
    }
  }

  void checkParticle(const std::string& rel) {
    std::string text, why;
    content::readWholeFile(full(rel), &text);
    std::map<std::string, content::PlistValue> keys;
    if (!content::parsePlistDict(text, &keys, &why)) {
      problem("broken file: " + rel + ": " + why);
      return;
    }
    for (const auto& [key, v] : keys) {
      if (v.type != "real" && v.type != "integer") continue;
      char* end = nullptr;
      double d = std::strtod(v.text.c_str(), &end);
      // The end test refuses trailing text such as "12px". Empty text needs its own test, since
      // strtod then stops at the terminator as if all had been read. "inf", "nan" and overflowing
      // values fail the finite test.
      if (v.text.empty() || *end != '\0' || !std::isfinite(d))
        problem("broken file: " + rel + ": " + key + ": \"" + v.text + "\" is not a number");
    }
    // False means the key is absent or of another type; malformed digits have already been
    // reported by the loop above.
    auto number = [&](const char* key, double* out) {
      auto it = keys.find(key);
      if (it == keys.end() || (it->second.type != "real" && it->second.type != "integer")) return false;
      *out = std::strtod(it->second.text.c_str(), nullptr);
      return true;
    };
    double maxParticles = 0, duration = 0;
    if (!number("maxParticles", &maxParticles) || maxParticles < 1 || maxParticles > 10000)
      problem("broken file: " + rel + ": maxParticles must be a number from 1 to 10000");
    // -1 is the single negative value allowed: 0 and 2.5 pass, -0.5 does not.
    if (!number("duration", &duration) || (duration < 0 && duration != -1))
      problem("broken file: " + rel + ": duration must be -1 (endless) or a number of seconds");
    auto tex = keys.find("textureFileName");
    if (tex == keys.end() || tex->second.type != "string" || tex->second.text.empty()) {
      problem("broken file: " + rel + ": no textureFileName");
      return;
    }
    reference(tex->second.text, dirOf(rel), FileKind::Picture, rel);
  }

  // ---- references ----

  // Where the game finds a name: next to the file that names it (fonts,
  // particles), then through the search paths, then at the root. "" if nowhere.
  std::string resolve(const std::string& name, const std::string& fromDir) const {
    if (name.empty()) return "";
    // The naming file's own folder wins over the search paths, so two particles in different
    // folders can each use a texture of the same name.
    if (!fromDir.empty() && isFile(full(join(fromDir, name)))) return join(fromDir, name);
    for (const auto& sp : m_.searchPaths)
      if (isFile(full(join(sp, name)))) return join(sp, name);
    return isFile(full(name)) ? name : "";
  }

  void reference(const std::string& name, const std::string& fromDir, FileKind kind, const std::string& usedBy) {
    references_.push_back({name, fromDir, usedBy, kind});
  }

  // The manifest's idea of where a missing name should be, for the message.
  std::string expectedPath(const Reference& r) const {
    if (!r.fromDir.empty()) return join(r.fromDir, r.name);
    // Picks the search path under which the manifest lists the name. The result then matches the
    // path already reported by checkListed, and missing drops the repeat.
    for (const auto& sp : m_.searchPaths)
      if (m_.find(join(sp, r.name))) return join(sp, r.name);
    return r.name;
  }

  void followReferences() {
    // Fonts and particles found inside scenes bring references of their own.
    for (size_t i = 0; i < references_.size(); ++i) {
      // A copy, because checkParticle can append to references_ and move its elements in memory.
      // The loop uses an index and rereads the size for the same reason, so added entries are
      // reached too.
      Reference r = references_[i];
      std::string rel = resolve(r.name, r.fromDir);
      if (rel.empty()) {
        missing(expectedPath(r), r.usedBy);
        continue;
      }
      // False for files checked as listed entries or through an earlier reference, so a file is
      // examined as the kind under which it was first met.
      if (!checked_.insert(rel).second) continue;
      switch (r.kind) {
        case FileKind::Picture: picture(rel); break;
        case FileKind::Font: checkFont(rel, ""); break;
        case FileKind::Particle: checkParticle(rel); break;
        default: break;
      }
    }
  }

  void checkDeferredSizes() {
    for (const auto& f : m_.files) {
      if (!f.required || f.sameSizeAs.empty()) continue;
      if (!isFile(full(f.path)) || !isFile(full(f.sameSizeAs))) continue;
      const PictureInfo a = picture(f.path);
      const PictureInfo b = picture(f.sameSizeAs);
      if (a.valid && b.valid && (a.width != b.width || a.height != b.height))
        problem("size mismatch: " + f.path + ": " + sizeText(a.width, a.height) + ", expected " +
                sizeText(b.width, b.height) + " (the size of " + f.sameSizeAs + ")");
    }
    for (const auto& fp : fontPages_) {
      const PictureInfo p = picture(fp.page);
      if (p.valid && (p.width != fp.width || p.height != fp.height))
        problem("size mismatch: " + fp.page + ": " + sizeText(p.width, p.height) + ", expected " +
                sizeText(fp.width, fp.height) + " (scaleW x scaleH of " + fp.font + ")");
    }
    for (const auto& n : pixelNodes_) {
      if (n.scaleX != 1 || n.scaleY != 1) {
        problem("size mismatch: " + n.scene + ": " + n.node + ": shown at scale " + numberText(n.scaleX) + "x" +
                numberText(n.scaleY) + ", expected one point per pixel");
        continue;
      }
      if (n.picture.empty() || !n.hasSize) continue;
      const PictureInfo p = picture(n.picture);
      if (p.valid && (p.width != n.width || p.height != n.height))
        problem("size mismatch: " + n.scene + ": " + n.node + ": size " + numberText(n.width) + "x" +
                numberText(n.height) + ", expected " + sizeText(p.width, p.height) + " (the size of " + n.picture +
                ")");
    }
  }

  std::string dir_;
  // Borrowed from runContentCheck, whose local manifest outlives the checker.
  const Manifest& m_;
  std::vector<std::string> problems_;
  // Both hold paths relative to the content folder, as do the keys of pictures_, so one spelling
  // serves them all.
  std::set<std::string> reportedMissing_, checked_;
  std::map<std::string, PictureInfo> pictures_;
  std::vector<Reference> references_;
  std::vector<PixelNode> pixelNodes_;
  std::vector<FontPage> fontPages_;
  // Only for the success line. Files found through references are not counted, and locked tools
  // count as nodes besides those in the node lists.
  int filesChecked_ = 0, nodesChecked_ = 0;
};

}  // namespace

int runContentCheck(const std::string& dir, const std::string& manifestDir, std::ostream& out) {
  // Turns exceptions thrown during loading or checking into an output line and a result of 1.
  try {
    Manifest m;
    if (!content::loadManifest(manifestDir, &m)) {
      for (const auto& e : m.errors) out << "broken manifest: " << e << "\n";
      out << "content check: the manifest in " << manifestDir << " has " << m.errors.size()
          << (m.errors.size() == 1 ? " problem" : " problems") << "\n";
      return 1;
    }
    if (!isDir(dir)) {
      out << "missing folder: " << dir << "\n";
      out << "content check: 1 problem in " << dir << "\n";
      return 1;
    }
    // "build/content//" becomes "build/content", so joined paths and messages carry a single
    // slash. A lone "/" is kept, since an empty root would make the paths relative.
    std::string root = dir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return Checker(root, m).run(out);
  } catch (const std::exception& e) {
    // Problems are printed only at the end of Checker::run, so those gathered before an exception
    // in its checks do not appear.
    out << "content check: stopped: " << e.what() << "\n";
    return 1;
  }
}

int runContentCheck(const std::string& dir, std::ostream& out) {
  return runContentCheck(dir, contentManifestDir(), out);
}

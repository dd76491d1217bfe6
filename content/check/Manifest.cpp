#include "Manifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/Log.h"

namespace content {

namespace fs = std::filesystem;

const char* kindName(FileKind kind) {
  switch (kind) {
    case FileKind::Picture: return "picture";
    case FileKind::Sound: return "sound";
    case FileKind::Scene: return "scene";
    case FileKind::Font: return "font";
    case FileKind::Particle: return "particle";
  }
  // Reached only by a value outside the enumerators. Without a default case, a compiler's switch
  // warning can point here when a kind is added.
  return "file";
}

bool kindOfPath(const std::string& path, FileKind* kind) {
  static const std::map<std::string, FileKind> byExtension = {{".png", FileKind::Picture},
                                                              {".mp3", FileKind::Sound},
                                                              {".csb", FileKind::Scene},
                                                              {".fnt", FileKind::Font},
                                                              {".plist", FileKind::Particle}};
  auto dot = path.find_last_of('.');
  auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  auto it = byExtension.find(path.substr(dot));
  if (it == byExtension.end()) return false;
  *kind = it->second;
  return true;
}

unsigned hashName(const std::string& s) {
  unsigned h = 2166136261u;
  // Reading bytes as unsigned char keeps values above 127 from being sign-extended before the XOR.
  // The multiplication wraps, which unsigned arithmetic defines.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool Manifest::isLockPair(const std::string& name, int number) const {
  for (const auto& p : lockPairs)
    if (p.second == number && p.first == name) return true;
  return false;
}

// Compares whole pack paths one by one and applies no search paths. The pointer refers into files,
// so it lasts only until that vector changes.
const FileEntry* Manifest::find(const std::string& path) const {
  for (const auto& f : files)
    if (f.path == path) return &f;
  return nullptr;
}

namespace {

// convertNode spells these same words out in its error message; keep the two in step.
const std::set<std::string> kNodeTypes = {"node", "sprite", "label", "progress", "particle"};

// Keys a scene node may carry in the written file, and the ones that only
// steer generation or checking and are dropped from it.
const std::set<std::string> kSceneKeys = {
    "type",    "name",     "tag",     "z",       "position", "anchor",         "size",
    "scale",   "rotation", "visible", "opacity", "color",    "cascadeOpacity", "cascadeColor",
    "picture", "font",     "text",    "percent", "particle", "children"};
const std::set<std::string> kManifestNodeKeys = {"look",      "check", "onePointPerPixel", "stem", "numbers",
                                                 "positions", "about"};

std::string dirOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// An empty first part adds no slash, so a file at the pack root or a child of the scene root gets
// its bare name as its path.
std::string join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  return a + "/" + b;
}

// Replaces "{n}" in every string of a JSON value.
void substituteNumber(Json& j, int n) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    std::string num = std::to_string(n);
    // Each search resumes behind the digits just written. With n = 12, "{n}/{n}" becomes "12/{n}",
    // the search goes on from index 2, finds the second mark at 3 and gives "12/12".
    for (auto pos = s.find("{n}"); pos != std::string::npos; pos = s.find("{n}", pos + num.size()))
      s.replace(pos, 3, num);
    j = s;
  } else if (j.is_array() || j.is_object()) {
    // Only values are visited, so a "{n}" in an object's key stays as it is.
    for (auto& v : j) substituteNumber(v, n);
  }
}

bool readSize(const Json& j, int* w, int* h) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer()) return false;
  int a = j[0].get<int>(), b = j[1].get<int>();
  if (a <= 0 || b <= 0 || a > 4096 || b > 4096) return false;
  *w = a;
  *h = b;
  return true;
}

class Loader {
public:
  explicit Loader(Manifest* m) : m_(m) {}

  // Recording a line here is what makes loadManifest return false, even if the entry concerned is
  // kept. It doesn't interrupt anything, so the caller has to return or continue by itself.
  void error(const std::string& where, const std::string& what) {
    std::string line = where + ": " + what;
    engine::logf("CONTENT", "manifest %s", line.c_str());
    m_->errors.push_back(line);
  }

  void loadFile(const fs::path& file) {
    std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      error(name, "cannot read the file");
      return;
    }
    Json doc;
    try {
      doc = Json::parse(text.str());
    } catch (const std::exception& e) {
      error(name, std::string("not valid JSON: ") + e.what());
      return;
    }
    if (!doc.is_object()) {
      error(name, "expected a JSON object");
      return;
    }
    std::string screen = file.stem().string();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& key = it.key();
      if (key == "screen") {
        if (!it->is_string())
          error(name + ": screen", "expected a string");
        else
          screen = it->get<std::string>();
      } else if (key == "about") {
      } else if (key == "design" && name == "pack.json") {
        int w, h;
        if (!readSize(*it, &w, &h))
          error(name + ": design", "expected [width, height]");
        else
          m_->designWidth = w, m_->designHeight = h;
      } else if (key == "searchPaths" && name == "pack.json") {
        if (!it->is_array()) {
          error(name + ": searchPaths", "expected an array of folder names");
          continue;
        }
        for (const auto& p : *it) {
          if (p.is_string())
            m_->searchPaths.push_back(p.get<std::string>());
          else
            error(name + ": searchPaths", "expected an array of folder names");
        }
      } else if (key == "preview") {
        std::vector<std::string> layers;
        if (it->is_array())
          for (const auto& p : *it)
            if (p.is_string()) layers.push_back(p.get<std::string>());
        if (!it->is_array() || layers.size() != it->size() || layers.empty()) {
          error(name + ": preview", "expected the scene files of the screen, bottom to top");
          continue;
        }
        previews_.push_back({name + ": preview", layers});
        m_->previews.push_back({screen, layers});
      } else if (key == "locks") {
        loadLocks(*it, name + ": locks");
      } else if (key != "entries") {
        error(name + ": " + key, "unknown key");
      }
    }
    if (!doc.contains("entries")) return;
    const Json& entries = doc["entries"];
    if (!entries.is_array()) {
      error(name + ": entries", "expected an array");
      return;
    }
    for (size_t i = 0; i < entries.size(); ++i) loadEntry(entries[i], name + ": entries/" + std::to_string(i), screen);
  }

  // "locks": {"pairs": [{"names": [...], "numbers": [...]}...],
  //           "tools": [{"scene", "name", "tag"}...]}. Tools are read
  // after the pairs, since each must be one of them.
  void loadLocks(const Json& locks, const std::string& where) {
    if (!locks.is_object()) {
      error(where, "expected an object with \"pairs\" and \"tools\"");
      return;
    }
    for (auto it = locks.begin(); it != locks.end(); ++it)
      if (it.key() != "about" && it.key() != "pairs" && it.key() != "tools")
        error(where + "/" + it.key(), "unknown key");
    const Json empty = Json::array();
    const Json& pairs = locks.contains("pairs") ? locks["pairs"] : empty;
    const Json& tools = locks.contains("tools") ? locks["tools"] : empty;
    if (!pairs.is_array()) error(where + "/pairs", "expected an array");
    if (!tools.is_array()) error(where + "/tools", "expected an array");
    for (size_t i = 0; pairs.is_array() && i < pairs.size(); ++i) {
      const Json& p = pairs[i];
      std::string at = where + "/pairs/" + std::to_string(i);
      bool ok = p.is_object() && p.contains("names") && p["names"].is_array() && p.contains("numbers") &&
                p["numbers"].is_array();
      for (const auto& n : ok ? p["names"] : empty) ok = ok && n.is_string() && !n.get<std::string>().empty();
      for (const auto& n : ok ? p["numbers"] : empty) ok = ok && n.is_number_integer();
      if (!ok) {
        error(at, "expected {\"names\": [names], \"numbers\": [whole numbers]}");
        continue;
      }
      for (const auto& n : p["names"])
        for (const auto& k : p["numbers"]) {
          if (m_->isLockPair(n.get<std::string>(), k.get<int>()))
            error(at,
                  "the pair (\"" + n.get<std::string>() + "\", " + std::to_string(k.get<int>()) + ") is listed twice");
          else
            m_->lockPairs.push_back({n.get<std::string>(), k.get<int>()});
        }
    }
    for (size_t i = 0; tools.is_array() && i < tools.size(); ++i) {
      const Json& t = tools[i];
      std::string at = where + "/tools/" + std::to_string(i);
      if (!t.is_object() || !t.contains("scene") || !t["scene"].is_string() || !t.contains("name") ||
          !t["name"].is_string() || !t.contains("tag") || !t["tag"].is_number_integer()) {
        error(at, "expected {\"scene\": \"....csb\", \"name\": tool name, \"tag\": whole number}");
        continue;
      }
      LockedTool tool{t["scene"].get<std::string>(), t["name"].get<std::string>(), t["tag"].get<int>(), at};
      if (!m_->isLockPair(tool.name, tool.tag)) {
        error(at, "(\"" + tool.name + "\", " + std::to_string(tool.tag) + ") is not one of the locked pairs");
        continue;
      }
      m_->lockedTools.push_back(tool);
    }
  }

  void loadEntry(const Json& e, const std::string& where, const std::string& screen) {
    if (!e.is_object()) {
      error(where, "expected an object");
      return;
    }
    // The stem decides the form. loadFamily relies on this test, because operator[] on a const
    // Json needs the key to be present.
    if (e.contains("stem")) {
      loadFamily(e, where, screen);
      return;
    }
    if (!e.contains("path") || !e["path"].is_string() || e["path"].get<std::string>().empty()) {
      error(where, "needs a \"path\" (or a \"stem\" with \"numbers\")");
      return;
    }
    loadSingle(e, e["path"].get<std::string>(), 0, where, screen);
  }

  // A numbered family: stem + number + suffix for every number of the range.
  void loadFamily(const Json& e, const std::string& where, const std::string& screen) {
    if (!e["stem"].is_string() || e["stem"].get<std::string>().empty()) {
      error(where + "/stem", "expected a non-empty string");
      return;
    }
    const Json* numbers = e.contains("numbers") ? &e["numbers"] : nullptr;
    if (!numbers || !numbers->is_array() || numbers->size() != 2 || !(*numbers)[0].is_number_integer() ||
        !(*numbers)[1].is_number_integer()) {
      error(where + "/numbers", "expected [first, last]");
      return;
    }
    int first = (*numbers)[0].get<int>(), last = (*numbers)[1].get<int>();
    if (first < 0 || last < first || last - first >= 1000) {
      error(where + "/numbers", "expected 0 <= first <= last and at most 1000 numbers");
      return;
    }
    std::string suffix = ".png";
    if (e.contains("suffix")) {
      if (!e["suffix"].is_string()) {
        error(where + "/suffix", "expected a string such as \".png\"");
        return;
      }
      suffix = e["suffix"].get<std::string>();
    }
    if (e.contains("path")) {
      error(where, "has both \"path\" and \"stem\"");
      return;
    }
    // Counted by offset: stepping n past `last` would overflow when last is
    // the largest int.
    for (int i = 0; i <= last - first; ++i) {
      const int n = first + i;
      Json one = e;
      one.erase("stem");
      one.erase("numbers");
      one.erase("suffix");
      substituteNumber(one, n);
      loadSingle(one, e["stem"].get<std::string>() + std::to_string(n) + suffix, n, where, screen);
    }
  }

  void loadSingle(const Json& e, const std::string& path, int number, const std::string& where,
                  const std::string& screen) {
    FileEntry f;
    f.path = path;
    f.number = number;
    f.screen = screen;
    f.origin = where;
    if (!kindOfPath(path, &f.kind)) {
      error(where, "\"" + path + "\": unknown file kind (use .png, .mp3, .csb, .fnt or .plist)");
      return;
    }
    if (path[0] == '/' || path.find("..") != std::string::npos || path.find('\\') != std::string::npos) {
      error(where, "\"" + path + "\": must be a relative path inside the pack");
      return;
    }
    std::set<std::string> allowed = {"path", "about", "look"};
    switch (f.kind) {
      case FileKind::Picture: allowed.insert({"size", "sameSizeAs"}); break;
      case FileKind::Sound: break;
      case FileKind::Scene: allowed.insert({"root", "timeline"}); break;
      case FileKind::Font: allowed.insert("glyphs"); break;
      case FileKind::Particle: allowed.insert({"particle", "texture"}); break;
    }
    bool ok = true;
    for (auto it = e.begin(); it != e.end(); ++it) {
      if (!allowed.count(it.key())) {
        error(where, "\"" + path + "\": key \"" + it.key() + "\" does not apply to a " + kindName(f.kind));
        ok = false;
      }
    }
    if (!ok) return;
    if (e.contains("about")) {
      if (e["about"].is_string())
        f.about = e["about"].get<std::string>();
      else
        error(where + "/about", "expected a string");
    }
    if (e.contains("look")) {
      if (!e["look"].is_object()) {
        error(where + "/look", "expected an object such as {\"kind\": \"star\"}");
        return;
      }
      f.look = e["look"];
    } else {
      f.look = Json::object();
    }
    switch (f.kind) {
      case FileKind::Picture: ok = pictureEntry(e, where, &f); break;
      case FileKind::Sound: break;
      case FileKind::Scene: ok = sceneEntry(e, where, &f); break;
      case FileKind::Font: ok = fontEntry(e, where, &f); break;
      case FileKind::Particle: ok = particleEntry(e, where, &f); break;
    }
    if (ok) add(std::move(f));
  }

  bool pictureEntry(const Json& e, const std::string& where, FileEntry* f) {
    if (e.contains("size") && !readSize(e["size"], &f->width, &f->height)) {
      error(where + "/size", "\"" + f->path + "\": expected [width, height], 1 to 4096 each");
      return false;
    }
    if (e.contains("sameSizeAs")) {
      if (!e["sameSizeAs"].is_string()) {
        error(where + "/sameSizeAs", "expected the path of another picture");
        return false;
      }
      f->sameSizeAs = e["sameSizeAs"].get<std::string>();
    }
    // readSize never yields 0, so a width of 0 here means that no size was given. Both keys may be
    // present together.
    if (f->width == 0 && f->sameSizeAs.empty()) {
      error(where, "\"" + f->path + "\": a picture needs \"size\" or \"sameSizeAs\"");
      return false;
    }
    return true;
  }

  bool fontEntry(const Json& e, const std::string& where, FileEntry* f) {
    f->glyphs = "0123456789";
    if (e.contains("glyphs")) {
      if (!e["glyphs"].is_string() || e["glyphs"].get<std::string>().empty()) {
        error(where + "/glyphs", "expected a non-empty string of characters");
        return false;
      }
      f->glyphs = e["glyphs"].get<std::string>();
      // The test is per byte, so any character beyond ASCII fails: "é" arrives as the UTF-8 bytes
      // 195 and 169, both above 126. A space, 32, is allowed.
      for (unsigned char c : f->glyphs) {
        if (c < 32 || c > 126) {
          error(where + "/glyphs", "only printable ASCII characters are supported");
          return false;
        }
      }
    }
    return true;
  }

  bool particleEntry(const Json& e, const std::string& where, FileEntry* f) {
    f->particle = Json::object();
    if (e.contains("particle")) {
      if (!e["particle"].is_object()) {
        error(where + "/particle", "expected an object of definition keys");
        return false;
      }
      // Overrides must be plain numbers or strings; nested objects, arrays, booleans and null drop
      // the entry.
      for (auto it = e["particle"].begin(); it != e["particle"].end(); ++it) {
        if (!it->is_number() && !it->is_string()) {
          error(where + "/particle/" + it.key(), "expected a number or a string");
          return false;
        }
      }
      f->particle = e["particle"];
    }
    const Json* t = e.contains("texture") ? &e["texture"] : nullptr;
    if (!t || !t->is_object() || !t->contains("file") || !(*t)["file"].is_string()) {
      error(where + "/texture", "\"" + f->path + "\": expected {\"file\": ..., \"size\": ..., \"look\": ...}");
      return false;
    }
    f->textureName = (*t)["file"].get<std::string>();
    // The texture name is relative to the definition's folder: "fx/star.plist" with the file
    // "dot.png" gives the pack path "fx/dot.png", while textureName stays "dot.png".
    f->texture = join(dirOf(f->path), f->textureName);
    FileEntry pic;
    pic.path = f->texture;
    pic.kind = FileKind::Picture;
    pic.required = false;
    pic.screen = f->screen;
    pic.origin = where + "/texture";
    if (!t->contains("size") || !readSize((*t)["size"], &pic.width, &pic.height)) {
      error(where + "/texture/size", "expected [width, height]");
      return false;
    }
    pic.look = t->contains("look") && (*t)["look"].is_object() ? (*t)["look"] : Json::object();
    // The picture gets its own entry here, so the texture needs no reference for finish to check.
    addInline(std::move(pic));
    return true;
  }

  // ---- scene entries ----

  struct SceneState {
    // Points at the local entry in loadSingle, not into the manifest's vector, so pictures that
    // addInline appends during the walk can't invalidate it.
    FileEntry* file;
    std::string where;
    std::set<std::string> allPaths;  // every addressable node, checked or not
  };

  // Builds the output document in step with the checks. The root has no say in its type, name,
  // size or anchor, and its name is not part of any node path: a child "a" is addressed as "a".
  bool sceneEntry(const Json& e, const std::string& where, FileEntry* f) {
    const Json* root = e.contains("root") ? &e["root"] : nullptr;
    if (!root || !root->is_object()) {
      error(where + "/root", "\"" + f->path + "\": a scene needs a \"root\" object");
      return false;
    }
    SceneState st{f, where, {}};
    // expandChildren and checkTimeline return nothing, so comparing the error count at the end is
    // how a problem deep in the tree is noticed. A single new error, even a clash over an inline
    // picture, drops the whole scene.
    size_t errorsBefore = m_->errors.size();
    Json outRoot = Json::object();
    outRoot["type"] = "node";
    outRoot["name"] = "root";
    outRoot["size"] = {m_->designWidth, m_->designHeight};
    outRoot["anchor"] = {0, 0};
    for (auto it = root->begin(); it != root->end(); ++it) {
      const std::string& k = it.key();
      if (k == "children") continue;
      if (k == "type" || k == "name" || k == "size" || k == "anchor") {
        error(where + "/root/" + k, "the root's " + k + " is fixed by the design canvas");
        continue;
      }
      if (!kSceneKeys.count(k)) {
        error(where + "/root/" + k, "unknown key");
        continue;
      }
      outRoot[k] = *it;
    }
    outRoot["children"] = Json::array();
    if (root->contains("children"))
      expandChildren((*root)["children"], where + "/root/children", "", true, st, &outRoot["children"]);
    Json doc = Json::object();
    doc["format"] = "scene";
    doc["version"] = 1;
    doc["design"] = {m_->designWidth, m_->designHeight};
    doc["root"] = outRoot;
    // Has to follow the expansion of the children, since tracks are checked against allPaths,
    // which is complete only then.
    if (e.contains("timeline")) {
      checkTimeline(e["timeline"], where + "/timeline", st);
      doc["timeline"] = e["timeline"];
    }
    f->scene = std::move(doc);
    return m_->errors.size() == errorsBefore;
  }

  void expandChildren(const Json& children, const std::string& where, const std::string& parentPath, bool addressable,
                      SceneState& st, Json* out) {
    if (!children.is_array()) {
      error(where, "expected an array of nodes");
      return;
    }
    for (size_t i = 0; i < children.size(); ++i) {
      const Json& c = children[i];
      std::string w = where + "/" + std::to_string(i);
      if (c.is_object() && c.contains("stem")) {
        expandNodeFamily(c, w, parentPath, addressable, st, out);
      } else {
        Json node;
        if (convertNode(c, w, parentPath, addressable, st, &node)) out->push_back(std::move(node));
      }
    }
  }

  // A run of numbered nodes: names stem + n, one position each.
  void expandNodeFamily(const Json& c, const std::string& where, const std::string& parentPath, bool addressable,
                        SceneState& st, Json* out) {
    const Json& numbers = c.contains("numbers") ? c["numbers"] : Json();
    const Json& positions = c.contains("positions") ? c["positions"] : Json();
    if (!c["stem"].is_string() || !numbers.is_array() || numbers.size() != 2 || !numbers[0].is_number_integer() ||
        !numbers[1].is_number_integer()) {
      error(where, "a node family needs \"stem\" and \"numbers\": [first, last]");
      return;
    }
    int first = numbers[0].get<int>(), last = numbers[1].get<int>();
    if (first < 0 || last < first || last - first >= 1000) {
      error(where + "/numbers", "expected 0 <= first <= last and at most 1000 numbers");
      return;
    }
    if (!positions.is_array() || positions.size() != size_t(last - first + 1)) {
      error(where + "/positions", "expected one [x, y] per number (" + std::to_string(last - first + 1) + ")");
      return;
    }
    if (c.contains("name")) {
      error(where, "a node family takes its names from \"stem\", not \"name\"");
      return;
    }
    for (int i = 0; i <= last - first; ++i) {  // by offset, as for file families
      const int n = first + i;
      Json one = c;
      one.erase("stem");
      one.erase("numbers");
      one.erase("positions");
      substituteNumber(one, n);
      one["name"] = c["stem"].get<std::string>() + std::to_string(n);
      one["position"] = positions[size_t(n - first)];
      Json node;
      if (convertNode(one, where + "[" + std::to_string(n) + "]", parentPath, addressable, st, &node))
        out->push_back(std::move(node));
    }
  }

  bool convertNode(const Json& m, const std::string& where, const std::string& parentPath, bool addressable,
                   SceneState& st, Json* out) {
    if (!m.is_object()) {
      error(where, "expected a node object");
      return false;
    }
    if (!m.contains("type") || !m["type"].is_string() || !kNodeTypes.count(m["type"].get<std::string>())) {
      error(where + "/type", "expected one of node, sprite, label, progress, particle");
      return false;
    }
    std::string type = m["type"].get<std::string>();
    Json node = Json::object();
    bool ok = true;
    for (auto it = m.begin(); it != m.end(); ++it) {
      const std::string& k = it.key();
      if (k == "children" || kManifestNodeKeys.count(k)) continue;
      if (!kSceneKeys.count(k)) {
        error(where + "/" + k, "unknown key");
        ok = false;
        continue;
      }
      node[k] = *it;
    }
    std::string name;
    if (m.contains("name")) {
      if (!m["name"].is_string()) {
        error(where + "/name", "expected a string");
        return false;
      }
      name = m["name"].get<std::string>();
    }
    if (m.contains("tag") && !m["tag"].is_number_integer()) {
      error(where + "/tag", "expected an integer");
      ok = false;
    }
    bool check = !m.contains("check") || (m["check"].is_boolean() && m["check"].get<bool>());
    std::string path = join(parentPath, name);
    bool childAddressable = addressable && !name.empty();
    if (!name.empty() && addressable) {
      // Unchecked nodes may share a name (the shadows "yingzi" of a tray page).
      if (!st.allPaths.insert(path).second && check) {
        error(where + "/name", "\"" + path + "\" appears twice in \"" + st.file->path + "\"");
        ok = false;
      }
      if (check) {
        NodeEntry used;
        used.path = path;
        used.type = type;
        if (m.contains("tag") && m["tag"].is_number_integer()) {
          used.checkTag = true;
          used.tag = m["tag"].get<int>();
        }
        used.onePointPerPixel =
            m.contains("onePointPerPixel") && m["onePointPerPixel"].is_boolean() && m["onePointPerPixel"].get<bool>();
        st.file->nodes.push_back(used);
      }
    } else if (!name.empty() && check) {
      error(where, "\"" + name +
                       "\" lies under a node without a name, so no path reaches it (give "
                       "the parent a name or set \"check\": false)");
      ok = false;
    }
    for (const char* ref : {"picture", "font", "particle"}) {
      if (m.contains(ref) && !m[ref].is_string()) {
        error(where + "/" + ref, "expected a file name");
        ok = false;
      }
    }
    if (m.contains("look")) {
      if (!m.contains("picture") || !m["picture"].is_string()) {
        error(where + "/look", "a look draws the node's \"picture\", which is missing");
        ok = false;
      } else {
        FileEntry pic;
        pic.path = m["picture"].get<std::string>();
        pic.kind = FileKind::Picture;
        pic.required = false;
        pic.screen = st.file->screen;
        pic.origin = where;
        FileKind k;
        if (!m["look"].is_object() || !m["look"].contains("size") ||
            !readSize(m["look"]["size"], &pic.width, &pic.height)) {
          error(where + "/look", "expected an object with \"size\": [width, height]");
          ok = false;
        } else if (!kindOfPath(pic.path, &k) || k != FileKind::Picture) {
          error(where + "/picture", "\"" + pic.path + "\" is not a .png picture");
          ok = false;
        } else {
          pic.look = m["look"];
          addInline(std::move(pic));
        }
      }
    }
    for (const char* ref : {"picture", "font", "particle"})
      if (m.contains(ref) && m[ref].is_string()) references_.push_back({m[ref].get<std::string>(), ref, where});
    if (m.contains("children")) {
      node["children"] = Json::array();
      expandChildren(m["children"], where + "/children", path, childAddressable, st, &node["children"]);
    }
    *out = std::move(node);
    return ok;
  }

  // Reports problems and changes nothing in the track data. The scene fails through the error
  // count taken in sceneEntry.
  void checkTimeline(const Json& t, const std::string& where, SceneState& st) {
    if (!t.is_object() || !t.contains("tracks") || !t["tracks"].is_array()) {
      error(where, "expected {\"duration\": frames, \"tracks\": [...]}");
      return;
    }
    if (!t.contains("duration") || !t["duration"].is_number() || t["duration"].get<double>() < 0)
      error(where + "/duration", "expected the length in frames");
    const Json& tracks = t["tracks"];
    for (size_t i = 0; i < tracks.size(); ++i) {
      const Json& tr = tracks[i];
      std::string w = where + "/tracks/" + std::to_string(i);
      if (!tr.is_object() || !tr.contains("node") || !tr["node"].is_string()) {
        error(w, "expected a track with \"node\", \"property\" and \"keys\"");
        continue;
      }
      std::string node = tr["node"].get<std::string>();
      // An unknown node doesn't end the track's checks; its property and keys are examined too.
      if (!node.empty() && !st.allPaths.count(node))
        error(w + "/node", "\"" + node + "\" is not a node of \"" + st.file->path + "\"");
      if (!tr.contains("property") || !tr["property"].is_string() || !tr.contains("keys") || !tr["keys"].is_array()) {
        error(w, "expected a track with \"node\", \"property\" and \"keys\"");
        continue;
      }
      for (size_t k = 0; k < tr["keys"].size(); ++k) {
        const Json& key = tr["keys"][k];
        if (!key.is_object() || !key.contains("frame") || !key["frame"].is_number() || key["frame"].get<double>() < 0 ||
            !key.contains("value"))
          error(w + "/keys/" + std::to_string(k), "expected {\"frame\": a frame number, \"value\": ...}");
      }
      // Keys of a picture track name files, so they join the references and must resolve to
      // pictures like a sprite's own "picture".
      if (tr.contains("property") && tr["property"] == "picture" && tr.contains("keys") && tr["keys"].is_array()) {
        for (const auto& k : tr["keys"])
          if (k.is_object() && k.contains("value") && k["value"].is_string())
            references_.push_back({k["value"].get<std::string>(), "picture", w});
      }
    }
  }

  // ---- bookkeeping ----

  void add(FileEntry f) {
    auto it = index_.find(f.path);
    if (it != index_.end()) {
      FileEntry& old = m_->files[it->second];
      if (!old.required) {
        // A listed entry takes over a picture first met inside a scene.
        if (!f.look.empty() && !old.look.empty() && f.look != old.look && f.kind == FileKind::Picture)
          error(f.origin, "\"" + f.path + "\" is drawn differently at " + old.origin);
        // The listed entry replaces the inline one completely except for this: without a look of
        // its own it inherits the one from the scene or particle. The slot stays the same, so
        // index_ needs no update.
        if (f.look.empty()) f.look = old.look;
        old = std::move(f);
        return;
      }
      error(f.origin, "\"" + f.path + "\" is listed twice (first at " + old.origin + ")");
      return;
    }
    index_[f.path] = m_->files.size();
    m_->files.push_back(std::move(f));
  }

  void addInline(FileEntry f) {
    auto it = index_.find(f.path);
    if (it != index_.end()) {
      FileEntry& old = m_->files[it->second];
      if (old.look.empty())
        old.look = f.look;
      else if (f.look != old.look)
        error(f.origin, "\"" + f.path + "\" is drawn differently at " + old.origin);
      if (old.width == 0 && old.sameSizeAs.empty()) {
        old.width = f.width;
        old.height = f.height;
      }
      return;
    }
    index_[f.path] = m_->files.size();
    m_->files.push_back(std::move(f));
  }

  // Resolves a name the way the game does: search paths in order, then the root.
  const FileEntry* resolve(const std::string& name) const {
    for (const auto& sp : m_->searchPaths) {
      auto it = index_.find(join(sp, name));
      if (it != index_.end()) return &m_->files[it->second];
    }
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &m_->files[it->second];
  }

  void finish() {
    for (const auto& [where, layers] : previews_)
      for (const auto& layer : layers) {
        const FileEntry* f = resolve(layer);
        if (!f || f->kind != FileKind::Scene) error(where, "\"" + layer + "\" is not a scene file of the manifest");
      }
    for (const auto& r : references_) {
      const FileEntry* f = resolve(r.name);
      FileKind want = r.what == "font" ? FileKind::Font : r.what == "particle" ? FileKind::Particle : FileKind::Picture;
      if (!f)
        error(r.where, "\"" + r.name + "\" is used but no entry makes it");
      else if (f->kind != want)
        error(r.where, "\"" + r.name + "\" is not a " + kindName(want));
    }
    for (auto& f : m_->files) {
      if (f.sameSizeAs.empty()) continue;
      const FileEntry* other = resolve(f.sameSizeAs);
      if (!other || other->kind != FileKind::Picture) {
        error(f.origin + "/sameSizeAs", "\"" + f.sameSizeAs + "\" is not a picture of the manifest");
        continue;
      }
      // Follow the chain to a picture with a size of its own.
      const FileEntry* s = other;
      for (int guard = 0; s && s->width == 0 && !s->sameSizeAs.empty() && guard < 32; ++guard)
        s = resolve(s->sameSizeAs);
      if (!s || s->width == 0) {
        error(f.origin + "/sameSizeAs", "\"" + f.path + "\": no size can be found along the chain");
        continue;
      }
      f.sameSizeAs = other->path;
    }
  }

private:
  struct Reference {
    std::string name, what, where;
  };
  Manifest* m_;
  // Maps a pack path to a position in files. Positions stay valid when the vector grows and moves
  // its elements, as pointers would not; entries must therefore never be removed or reordered
  // during loading.
  std::map<std::string, size_t> index_;
  std::vector<Reference> references_;
  std::vector<std::pair<std::string, std::vector<std::string>>> previews_;
};

}  // namespace

bool loadManifest(const std::string& dir, Manifest* out) {
  *out = Manifest();
  Loader loader(out);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    loader.error(dir, "no such manifest folder");
    return false;
  }
  std::vector<fs::path> files;
  // If the folder can't be listed, the iterator starts at its end, files stays empty and the
  // message below reports it.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes the order of entries and errors, and also which
  // of two duplicates counts as the first.
  std::sort(files.begin(), files.end());
  if (files.empty()) loader.error(dir, "no manifest files (*.json)");
  // pack.json first: its search paths resolve the references of the others.
  std::stable_partition(files.begin(), files.end(), [](const fs::path& p) { return p.filename() == "pack.json"; });
  for (const auto& f : files) loader.loadFile(f);
  loader.finish();
  return out->errors.empty();
}

}  // namespace content

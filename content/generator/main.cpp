// content_generator: builds the placeholder content pack from the manifest.
//
//   content_generator --manifest DIR --out DIR [--sheet FILE] [--previews DIR] [--font TTF]
//   content_generator --gallery FILE [--font TTF]
//
// The pack is a pure function of the manifest and this program: the same
// inputs give the same bytes. Files that an earlier run wrote and the
// manifest no longer lists are removed (the list is kept in
// DIR/.generated-files); nothing else in DIR is touched.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "BitmapFont.h"
#include "Canvas.h"
#include "Looks.h"
#include "Manifest.h"
#include "ParticleFile.h"
#include "Sheet.h"
#include "Sounds.h"
#include "Text.h"
#include "engine/Log.h"

#ifndef CONTENT_FONT
#define CONTENT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace fs = std::filesystem;
using content::FileEntry;
using content::FileKind;

namespace {

// Kept in the output directory; holds one path per line, relative to that directory.
const char* kListName = ".generated-files";

bool writeBytes(const std::string& path, const void* data, size_t size) {
  std::error_code ec;
  // The error is ignored here because a missing directory makes the open below fail, and that is
  // reported.
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  // Closing before the test flushes the buffer, so a full disk is noticed as well.
  out.close();
  if (!out) {
    engine::logf("CONTENT", "cannot write \"%s\"", path.c_str());
    return false;
  }
  return true;
}

bool writePicture(const std::string& path, const gen::Canvas& c) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  return gen::savePng(c, path);
}

class Generator {
public:
  Generator(const content::Manifest& m, std::string out) : m_(m), out_(std::move(out)) {}

  // Each step is called before "&& ok" is evaluated, so one failure does not stop the rest and a
  // single run reports every file that cannot be made.
  bool run() {
    bool ok = true;
    // Pictures first: scenes, fonts and the sheet need them.
    for (const auto& f : m_.files)
      if (f.kind == FileKind::Picture) ok = picture(f) && ok;
    for (const auto& f : m_.files) {
      switch (f.kind) {
        case FileKind::Picture: break;
        case FileKind::Sound: ok = sound(f) && ok; break;
        case FileKind::Scene: ok = scene(f) && ok; break;
        case FileKind::Font: ok = font(f) && ok; break;
        case FileKind::Particle: ok = particle(f) && ok; break;
      }
    }
    // Only after full success: a failed file is missing from written_, so its copy from an earlier
    // run would be deleted as stale.
    if (ok) removeStale();
    // Comes last because a screen may stack several scenes, whose pictures must all be in
    // pictures_.
    if (ok) composePreviews();
    return ok;
  }

  // Writes each screen preview as DIR/<screen>.png.
  bool writePreviews(const std::string& dir) const {
    bool ok = true;
    for (const auto& [screen, c] : previews_) ok = writePicture(dir + "/" + screen + ".png", c) && ok;
    return ok;
  }

  // The items point into this object's maps, so the result must not outlive the Generator, and run
  // must not be called again while it is in use.
  gen::SheetInput sheet() const {
    gen::SheetInput in;
    int pictures = 0;
    for (const auto& [screen, layers] : m_.previews) {
      auto it = previews_.find(screen);
      if (it != previews_.end()) in.scenes.push_back({screen + " screen", screen, &it->second});
    }
    for (const auto& f : m_.files) {
      if (f.kind == FileKind::Scene) {
        auto it = scenes_.find(f.path);
        if (it != scenes_.end()) in.scenes.push_back({f.path, f.screen, &it->second});
      } else if (f.kind == FileKind::Sound) {
        in.sounds.push_back(f.path);
      }
    }
    for (const auto& [path, group] : pictureOrder_) {
      // at() finds the path because picture and font add to pictures_ and pictureOrder_ together.
      in.pictures.push_back({path, group, &pictures_.at(path)});
      ++pictures;
    }
    in.title = "Placeholder pack: " + std::to_string(pictures) + " pictures, " + std::to_string(in.scenes.size()) +
               " scenes, " + std::to_string(in.sounds.size()) + " sounds";
    return in;
  }

private:
  // Always returns false, so that callers can log and leave in one statement.
  bool fail(const FileEntry& f, const std::string& why) {
    engine::logf("CONTENT", "cannot make \"%s\" (%s): %s", f.path.c_str(), f.origin.c_str(), why.c_str());
    return false;
  }

  std::string full(const std::string& rel) const { return out_ + "/" + rel; }

  void wrote(const std::string& rel) { written_.insert(rel); }

  // An entry without a width of its own takes the size of the entry it names, which may in turn
  // name another. The depth limit ends a circle such as A to B to A with false; an unknown name
  // also gives false.
  bool sizeOf(const FileEntry& f, int* w, int* h, int depth = 0) const {
    if (f.width > 0) {
      *w = f.width;
      *h = f.height;
      return true;
    }
    const FileEntry* other = m_.find(f.sameSizeAs);
    return other && depth < 32 && sizeOf(*other, w, h, depth + 1);
  }

  bool picture(const FileEntry& f) {
    int w = 0, h = 0;
    if (!sizeOf(f, &w, &h)) return fail(f, "no size");
    gen::Canvas c(w, h);
    std::string why;
    // The seed comes from the path alone, so adding or reordering other files does not change this
    // picture.
    if (!gen::drawLook(f.look, f.number, content::hashName(f.path), c, &why)) return fail(f, why);
    if (!writePicture(full(f.path), c)) return false;
    wrote(f.path);
    // Moved only after it has been written, as c is empty from here on.
    pictures_[f.path] = std::move(c);
    pictureOrder_.push_back({f.path, f.screen});
    return true;
  }

  bool sound(const FileEntry& f) {
    std::vector<float> samples;
    std::vector<uint8_t> mp3;
    std::string why;
    if (!gen::synthesise(f.look, content::hashName(f.path), &samples, &why) ||
        !gen::encodeMp3(samples, &mp3, &why, gen::bitrateOf(f.look)))
      return fail(f, why);
    if (!writeBytes(full(f.path), mp3.data(), mp3.size())) return false;
    wrote(f.path);
    return true;
  }

  // Tries the search paths in their order, then the name as a full path. With a search path "ui",
  // the name "play.png" finds "ui/play.png" before a top-level "play.png".
  const gen::Canvas* lookupPicture(const std::string& name) const {
    for (const auto& sp : m_.searchPaths) {
      auto it = pictures_.find(sp + "/" + name);
      if (it != pictures_.end()) return &it->second;
    }
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
  }

  bool scene(const FileEntry& f) {
    std::string text = f.scene.dump(2) + "\n";
    if (!writeBytes(full(f.path), text.data(), text.size())) return false;
    wrote(f.path);
    auto pics = [this](const std::string& name) { return lookupPicture(name); };
    auto textures = [this](const std::string& name) { return particleTexture(name); };
    // Animated scenes are shown half-way through their timeline.
    float middle = f.scene.contains("timeline") ? f.scene["timeline"].value("duration", 0.f) * 0.5f : 0.f;
    scenes_[f.path] =
        gen::composeScene(gen::sceneAtFrame(f.scene, middle), m_.designWidth, m_.designHeight, pics, textures);
    return true;
  }

  // Each screen's scenes layered as the game stacks them.
  void composePreviews() {
    auto pics = [this](const std::string& name) { return lookupPicture(name); };
    auto textures = [this](const std::string& name) { return particleTexture(name); };
    for (const auto& [screen, layers] : m_.previews) {
      gen::Canvas c(m_.designWidth, m_.designHeight);
      c.clear(gen::hex(0x20242c));
      // Later layers are drawn over earlier ones, so the manifest's order decides what is on top.
      // A layer that the manifest does not list as a file is skipped.
      for (const auto& layer : layers) {
        const FileEntry* f = m_.find(layer);
        if (!f) continue;
        float middle = f->scene.contains("timeline") ? f->scene["timeline"].value("duration", 0.f) * 0.5f : 0.f;
        gen::composeSceneOver(c, gen::sceneAtFrame(f->scene, middle), pics, textures);
      }
      previews_[screen] = std::move(c);
    }
  }

  // Finds the particle entry by full path or through a search path, then looks up the texture that
  // entry names. The first match in manifest order decides, even when its texture is missing and
  // the result is null.
  const gen::Canvas* particleTexture(const std::string& name) const {
    for (const auto& g : m_.files) {
      if (g.kind != FileKind::Particle) continue;
      bool match = g.path == name;
      for (const auto& sp : m_.searchPaths) match = match || g.path == sp + "/" + name;
      if (match) return lookupPicture(g.texture);
    }
    return nullptr;
  }

  // One entry makes two files, the description and the page with the glyphs.
  bool font(const FileEntry& f) {
    gen::BitmapFont bf;
    std::string why;
    if (!gen::makeBitmapFont(f, &bf, &why)) return fail(f, why);
    std::string page = gen::fontPagePath(f.path);
    if (!writeBytes(full(f.path), bf.fnt.data(), bf.fnt.size()) || !writePicture(full(page), bf.page)) return false;
    wrote(f.path);
    // The page has no manifest entry of its own, so it must be recorded here to be removed once
    // the font is dropped.
    wrote(page);
    pictures_[page] = std::move(bf.page);
    pictureOrder_.push_back({page, f.screen});
    return true;
  }

  bool particle(const FileEntry& f) {
    std::string xml, why;
    if (!gen::makeParticleFile(f, &xml, &why)) return fail(f, why);
    if (!writeBytes(full(f.path), xml.data(), xml.size())) return false;
    wrote(f.path);
    return true;
  }

  // Deletes what an earlier run wrote and this one did not, then records
  // this run's files.
  void removeStale() {
    // On a first run there is no list; the stream fails to open and the loop is skipped.
    std::ifstream old(full(kListName));
    std::string line;
    while (std::getline(old, line)) {
      // Keeps what this run wrote, and passes over absolute paths and those with "..", which could
      // lead out of the output directory.
      if (line.empty() || written_.count(line) || line.find("..") != std::string::npos || line[0] == '/') continue;
      std::error_code ec;
      // The error code form does not throw, so a file that is already gone does not stop the run.
      fs::remove(full(line), ec);
    }
    // The same file is rewritten below, so the reader is closed first.
    old.close();
    std::string list;
    // The set is sorted, so the list does not depend on the order of the manifest.
    for (const auto& p : written_) list += p + "\n";
    writeBytes(full(kListName), list.data(), list.size());
  }

  const content::Manifest& m_;
  std::string out_;
  std::set<std::string> written_;
  // Pointers to these canvases are handed out; a std::map keeps them valid while other entries are
  // added.
  std::map<std::string, gen::Canvas> pictures_;
  // Path and group in the order the pictures were made, which the sorted map above would lose.
  std::vector<std::pair<std::string, std::string>> pictureOrder_;
  std::map<std::string, gen::Canvas> scenes_;
  std::map<std::string, gen::Canvas> previews_;
};

int usage() {
  std::fprintf(stderr,
               "usage: content_generator --manifest DIR --out DIR [--sheet FILE] [--previews DIR] [--font TTF]\n"
               "       content_generator --gallery FILE [--font TTF]\n");
  // 2 marks a wrong command line; other failures return 1.
  return 2;
}

// Every drawing kind with its sample look, for trying out new art.
int gallery(const std::string& file) {
  gen::SheetInput in;
  std::vector<gen::Canvas> art;
  auto samples = gen::lookSamples();
  art.reserve(samples.size());
  for (const auto& s : samples) {
    gen::Canvas c(s.width, s.height);
    std::string why;
    if (!gen::drawLook(s.look, 0, content::hashName(s.kind), c, &why)) {
      engine::logf("CONTENT", "look \"%s\": %s", s.kind.c_str(), why.c_str());
      return 1;
    }
    art.push_back(std::move(c));
  }
  // The pointers are taken only when art is complete, as a push_back that grows the vector would
  // move its canvases.
  for (size_t i = 0; i < samples.size(); ++i) in.pictures.push_back({samples[i].kind, "drawing kinds", &art[i]});
  in.title = "Drawing kinds: " + std::to_string(samples.size());
  return gen::savePng(gen::makeSheet(in), file) ? 0 : 1;
}

}  // namespace

int run(int argc, char** argv) {
  std::string manifestDir, outDir, sheetFile, previewDir, galleryFile, fontFile = CONTENT_FONT;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string* v) {
      if (i + 1 >= argc) return false;
      *v = argv[++i];
      return true;
    };
    bool ok = (a == "--manifest" && next(&manifestDir)) || (a == "--out" && next(&outDir)) ||
              (a == "--sheet" && next(&sheetFile)) || (a == "--previews" && next(&previewDir)) ||
              (a == "--font" && next(&fontFile)) || (a == "--gallery" && next(&galleryFile));
    if (!ok) return usage();
  }
  if (galleryFile.empty() && (manifestDir.empty() || outDir.empty())) return usage();
  if (!gen::openTextFont(fontFile)) return 1;
  int rc = 0;
  if (!galleryFile.empty()) {
    rc = gallery(galleryFile);
  } else {
    content::Manifest m;
    if (!content::loadManifest(manifestDir, &m)) {
      std::fprintf(stderr, "content_generator: the manifest in %s has %zu problem(s)\n", manifestDir.c_str(),
                   m.errors.size());
      rc = 1;
    } else {
      Generator g(m, outDir);
      if (!g.run()) {
        std::fprintf(stderr, "content_generator: some files could not be made (see above)\n");
        rc = 1;
      } else if (!sheetFile.empty() && !gen::savePng(gen::makeSheet(g.sheet()), sheetFile)) {
        rc = 1;
      } else if (!previewDir.empty() && !g.writePreviews(previewDir)) {
        rc = 1;
      }
    }
  }
  gen::closeTextFont();
  return rc;
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    // A manifest value of an unexpected type that slipped past validation.
    engine::logf("CONTENT", "content_generator stopped: %s", e.what());
    return 1;
  }
}

// Shared fixture pieces for the scene-file, particle, widget and table tests:
// a fresh content folder per test, small files written into it, a running
// scene stepped with fixed frames.
#pragma once
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace widgets_test {

// The running test's suite and name, unique across the whole test program.
inline std::string currentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// An empty folder of its own under the build tree.
inline std::string freshDir(const std::string& name) {
  std::string dir = std::string(TEST_BINARY_DIR) + "/widgets_test_" + name;
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot make " << dir;
  return dir;
}

inline void makeFolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return;
  std::string cmd = "mkdir -p '" + path.substr(0, slash) + "'";
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot make the folder of " << path;
}

inline void writeFile(const std::string& path, const std::string& text) {
  makeFolderOf(path);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

inline void writePng(const std::string& path, int w, int h, engine::Color4B fill) {
  makeFolderOf(path);
  engine::Image* img = engine::Image::create(w, h, fill);
  ASSERT_NE(img, nullptr);
  ASSERT_TRUE(img->save(path)) << path;
}

// A font of the digits 0-9: each glyph 10 x 20 on a 100 x 20 page, advance
// 12, lineHeight 24; kerning "1" followed by "1" is -2.
inline void writeDigitFont(const std::string& dir, const std::string& name) {
  std::string fnt =
      "info face=\"digits\" size=20 bold=0 padding=0,0,0,0 spacing=1,1\n"
      "common lineHeight=24 base=20 scaleW=100 scaleH=20 pages=1 packed=0\n"
      "page id=0 file=\"" +
      name +
      ".png\"\n"
      "chars count=10\n";
  for (int d = 0; d < 10; ++d) {
    fnt += "char id=" + std::to_string('0' + d) + " x=" + std::to_string(d * 10) +
           " y=0 width=10 height=20 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15\n";
  }
  fnt += "kernings count=1\nkerning first=49 second=49 amount=-2\n";
  writeFile(dir + "/" + name + ".fnt", fnt);
  writePng(dir + "/" + name + ".png", 100, 20, engine::Color4B(255, 255, 255, 255));
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The files of a folder in the source tree (names only, sorted).
inline std::vector<std::string> sourceFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::string dir = std::string(TEST_SOURCE_DIR) + "/" + folder;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Content found under `dir` for the life of the object.
struct ContentRoot {
  explicit ContentRoot(const std::string& dir) {
    engine::Files::instance().reset();
    engine::Files::instance().setRoot(dir);
  }
  ~ContentRoot() {
    engine::Files::instance().reset();
    engine::TextureCache::instance().clear();
  }
};

// A running scene, stepped in fixed 1/60 s frames.
class SceneTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Director::instance().reset();
    engine::Director::instance().setWindowSize({680, 1024});
    scene = engine::Scene::create();
    engine::Director::instance().runScene(scene);
  }
  void TearDown() override {
    engine::Director::instance().reset();
    engine::ReleasePool::instance().drain();
  }
  static void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine::Director::instance().frame(dt);
  }
  engine::Input& input() { return engine::Director::instance().input(); }
  engine::Scene* scene = nullptr;
};

// A running scene drawn headless on a small output.
class DrawTest : public ::testing::Test {
protected:
  static constexpr int kW = 64;
  static constexpr int kH = 64;
  void SetUp() override {
    engine::Director::instance().reset();
    engine::PlatformConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.headless = true;
    platform = engine::Platform::open(cfg);
    ASSERT_TRUE(platform) << "headless output must open";
    platform->renderer().setClearColor(engine::Color4B(0, 0, 0, 255));
    scene = engine::Scene::create();
    engine::Director::instance().runScene(scene);
  }
  void TearDown() override {
    engine::Director::instance().reset();
    engine::ReleasePool::instance().drain();
    engine::TextureCache::instance().clear();
    platform.reset();
  }
  void frame() { platform->step(1.0 / 60.0); }
  // The colour drawn at world point (x, y), y up from the bottom row.
  engine::Color4B at(int x, int y) {
    engine::Strong<engine::Image> shot(platform->captureOutput());
    return shot ? shot->pixel(x, kH - 1 - y) : engine::Color4B(1, 2, 3, 4);
  }
  std::unique_ptr<engine::Platform> platform;
  engine::Scene* scene = nullptr;
};

}  // namespace widgets_test

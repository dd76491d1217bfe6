// Shared pieces of the rendering, picture and platform-event tests: a
// headless output of 64 x 48 with a running scene, colour comparison with a
// readable message, a four-colour test picture, temporary file paths and a
// node that runs a hook when it is drawn.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace render_test {

using namespace engine;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kClear{0, 0, 0, 0};

inline std::string str(Color4B c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
  return buf;
}

inline ::testing::AssertionResult near(Color4B expected, Color4B got, int tolerance = 2) {
  auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  if (off(expected.r, got.r) || off(expected.g, got.g) || off(expected.b, got.b) || off(expected.a, got.a)) {
    return ::testing::AssertionFailure() << "expected " << str(expected) << ", got " << str(got);
  }
  return ::testing::AssertionSuccess();
}

// A picture whose four quadrants differ, so any mirroring shows:
// top-left red, top-right green, bottom-left blue, bottom-right white.
inline Image* quadrants(int w, int h) {
  Image* img = Image::create(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool top = y < h / 2, left = x < w / 2;
      img->setPixel(x, y, top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite));
    }
  }
  return img;
}

// A picture with detail everywhere (so any difference in filtering shows)
// and, unless opaque, every kind of alpha: none, some and full.
inline Image* pattern(int w, int h, bool opaque) {
  Image* img = Image::create(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned v = static_cast<unsigned>(x * 73 + y * 151 + x * y * 7);
      uint8_t a = opaque ? 255 : static_cast<uint8_t>((x + y) % 5 == 0 ? 0 : (x * 3 + y) % 4 == 0 ? 255 : v % 256);
      img->setPixel(x, y,
                    Color4B(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 3), static_cast<uint8_t>(v >> 6), a));
    }
  }
  return img;
}

inline std::string tempPath(const std::string& name) { return std::string(TEST_BINARY_DIR) + "/render_test_" + name; }

inline bool fileExists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// A node that runs a hook when drawn: lets a test act at a point of the
// draw order.
struct Hook : Node {
  std::function<void(Renderer&)> onDraw;
  static Hook* create() { return makeObject<Hook>(); }
  void draw(Renderer& r, const Affine&, const Tint&) override {
    if (onDraw) onDraw(r);
  }
};

class RenderTest : public ::testing::Test {
protected:
  static constexpr int kW = 64;
  static constexpr int kH = 48;

  // The output the tests draw on: headless, kW x kH.
  virtual PlatformConfig outputConfig() const {
    PlatformConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.headless = true;
    return cfg;
  }

  void SetUp() override {
    Director::instance().reset();
    platform = Platform::open(outputConfig());
    ASSERT_TRUE(platform) << "the output must open";
    platform->renderer().setClearColor(kBlack);
    scene.reset(Scene::create());
    Director::instance().runScene(scene.get());
  }

  void TearDown() override {
    Director::instance().reset();
    scene.reset();
    ReleasePool::instance().drain();
    TextureCache::instance().clear();
    platform.reset();
  }

  Color4B screenAt(int x, int y) {
    Strong<Image> shot(platform->captureOutput());
    return shot ? shot->pixel(x, y) : Color4B(1, 2, 3, 4);
  }

  void frame() { platform->step(1.0 / 60.0); }

  // A sprite of `tex` with its lower-left corner at (x, y) in the scene.
  Sprite* place(Texture* tex, float x, float y, Node* parent = nullptr) {
    Sprite* s = Sprite::create(tex);
    s->setAnchor({0, 0});
    s->setPosition(x, y);
    (parent ? parent : scene.get())->addChild(s);
    return s;
  }

  std::unique_ptr<Platform> platform;
  Strong<Scene> scene;
};

// The same on an output of W x H pixels (kBigW x kBigH).
template <int W, int H>
class SizedRenderTest : public RenderTest {
protected:
  static constexpr int kBigW = W, kBigH = H;
  PlatformConfig outputConfig() const override {
    PlatformConfig cfg = RenderTest::outputConfig();
    cfg.width = kBigW;
    cfg.height = kBigH;
    return cfg;
  }
};

}  // namespace render_test

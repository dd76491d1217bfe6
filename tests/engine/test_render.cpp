// Drawing through the real SDL software renderer on a headless output:
// orientation, render textures, files, batching, clipping, blending,
// deferred commands, missing pictures, the texture cache and the event pump.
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

using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kClear{0, 0, 0, 0};

std::string str(Color4B c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
  return buf;
}

::testing::AssertionResult near(Color4B expected, Color4B got, int tolerance = 2) {
  auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  if (off(expected.r, got.r) || off(expected.g, got.g) || off(expected.b, got.b) || off(expected.a, got.a)) {
    return ::testing::AssertionFailure() << "expected " << str(expected) << ", got " << str(got);
  }
  return ::testing::AssertionSuccess();
}

// A picture whose four quadrants differ, so any mirroring shows:
// top-left red, top-right green, bottom-left blue, bottom-right white.
Image* quadrants(int w, int h) {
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
Image* pattern(int w, int h, bool opaque) {
  Image* img = Image::create(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned v = static_cast<unsigned>(x * 73 + y * 151 + x * y * 7);
      uint8_t a = opaque ? 255 : static_cast<uint8_t>((x + y) % 5 == 0 ? 0 : (x * 3 + y) % 4 == 0 ? 255 : v % 256);
      img->setPixel(x, y, Color4B(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 3), static_cast<uint8_t>(v >> 6), a));
    }
  }
  return img;
}

std::string tempPath(const std::string& name) {
  return std::string(TEST_BINARY_DIR) + "/render_test_" + name;
}

bool fileExists(const std::string& path) {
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

  void SetUp() override {
    Director::instance().reset();
    PlatformConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.headless = true;
    platform = Platform::open(cfg);
    ASSERT_TRUE(platform) << "headless output must open";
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

// ---- orientation -----------------------------------------------------------

// World y-up at the window's lower-left corner must land on image rows counted
// from the top, on the screen and in a render texture alike.
TEST_F(RenderTest, WorldIsYUpAndPicturesStayUprightOnScreenAndOffScreen) {
  Strong<Texture> tex(Texture::create(quadrants(16, 8)));
  Sprite* s = place(tex.get(), 10, 5);
  frame();

  Strong<RenderTexture> rt(RenderTexture::create(kW, kH));
  ASSERT_TRUE(rt);
  ASSERT_TRUE(rt->drawNode(s));
  Strong<Image> off(rt->readPixels());
  Strong<Image> on(platform->captureOutput());
  ASSERT_TRUE(off && on);

  // The sprite covers world x 10..26, y 5..13, i.e. image rows H-13 .. H-5.
  const int top = kH - 13, bottom = kH - 5;
  struct Probe {
    int x, y;
    Color4B want;
    const char* where;
  } probes[] = {
      {12, top + 1, kRed, "top-left"},          {24, top + 1, kGreen, "top-right"},
      {12, bottom - 2, kBlue, "bottom-left"},   {24, bottom - 2, kWhite, "bottom-right"},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(near(p.want, on->pixel(p.x, p.y))) << "screen, " << p.where;
    EXPECT_TRUE(near(p.want, off->pixel(p.x, p.y))) << "render texture, " << p.where;
  }
  // Outside the sprite: the cleared screen, and an untouched (transparent)
  // render texture.
  EXPECT_TRUE(near(kBlack, on->pixel(40, 5)));
  EXPECT_TRUE(near(kClear, off->pixel(40, 5)));
  EXPECT_TRUE(near(kClear, off->pixel(12, bottom + 2)));
}

// "As it stands on screen": transforms of the ancestors apply, and only the
// node's subtree is drawn.
TEST_F(RenderTest, RenderTextureDrawsOnlyTheSubtreeWhereItStandsOnScreen) {
  scene->addChild(ColorLayer::create(Color4B(40, 40, 40, 255)));
  Node* holder = Node::create();
  holder->setPosition(8, 4);
  holder->setScale(2.0f);
  scene->addChild(holder);
  Strong<Texture> tex(Texture::create(quadrants(8, 6)));
  Sprite* s = place(tex.get(), 3, 2, holder);
  frame();

  Strong<Image> screen(platform->captureOutput());
  Strong<RenderTexture> rt(RenderTexture::create(kW, kH));
  ASSERT_TRUE(rt->drawNode(s));
  Strong<Image> snap(rt->readPixels());
  ASSERT_TRUE(screen && snap);

  int covered = 0, mismatched = 0, strayed = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      Color4B p = snap->pixel(x, y);
      if (p.a == 255) {
        ++covered;
        if (!near(screen->pixel(x, y), p)) ++mismatched;
      } else if (p.a != 0) {
        ++strayed;
      } else if (!near(Color4B(40, 40, 40, 255), screen->pixel(x, y))) {
        // transparent in the snapshot: the screen shows only the background
        ++strayed;
      }
    }
  }
  // The sprite stands at world (8 + 2*3, 4 + 2*2) = (14, 8), 16 x 12 pixels.
  EXPECT_NEAR(16 * 12, covered, 16 + 12) << "the sprite's on-screen area";
  EXPECT_EQ(0, mismatched) << "snapshot pixels must equal the screen";
  EXPECT_EQ(0, strayed) << "nothing but the subtree may reach the snapshot";
  EXPECT_TRUE(near(kRed, snap->pixel(16, kH - 8 - 10))) << "top-left quadrant at world (16, 18)";
}

TEST_F(RenderTest, RenderTextureWithExplicitTransformAndShownAsASprite) {
  Strong<Texture> tex(Texture::create(quadrants(10, 10)));
  Strong<Sprite> loose(Sprite::create(tex.get()));  // in no tree at all
  loose->setAnchor({0, 0});

  Strong<RenderTexture> rt(RenderTexture::create(20, 20));
  ASSERT_TRUE(rt->clear(Color4B(0, 0, 0, 0)));
  ASSERT_TRUE(rt->drawNode(loose.get(), Affine::translation(10, 10)));
  Strong<Image> img(rt->readPixels());
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(kRed, img->pixel(11, 1))) << "upper-right quarter of the target holds the picture's top-left";
  EXPECT_TRUE(near(kWhite, img->pixel(18, 8)));
  EXPECT_TRUE(near(kClear, img->pixel(5, 15)));

  // Shown as a node: a centred sprite of its content, upright.
  rt->setPosition(32, 24);
  scene->addChild(rt.get());
  frame();
  // The render texture spans world 22..42 x 14..34; its picture sits in the
  // upper-right quarter, world 32..42 x 24..34 -> rows 14..24.
  EXPECT_TRUE(near(kRed, screenAt(33, 15)));
  EXPECT_TRUE(near(kWhite, screenAt(41, 23)));
  EXPECT_TRUE(near(kBlack, screenAt(25, 40))) << "its transparent part shows what is below";
}

// A render texture that stands inside the tree it draws cannot show itself
// while it is the target: it is left out of that picture, as the device
// leaves out a target it would have to read while writing it.
TEST_F(RenderTest, RenderTextureInsideTheTreeItDrawsIsLeftOut) {
  Strong<Texture> red(Texture::create(Image::create(4, 4, kRed)));
  Strong<Sprite> dot(Sprite::create(red.get()));  // in no tree
  dot->setAnchor({0, 0});
  RenderTexture* rt = RenderTexture::create(16, 16);
  rt->setAnchor({0, 0});
  rt->setPosition(8, 0);  // its own picture would land 8 pixels to the right
  scene->addChild(rt);
  ASSERT_TRUE(rt->drawNode(dot.get(), Affine::identity()));
  frame();  // shown once, as it is on screen

  ASSERT_TRUE(rt->drawNode(scene.get()));
  Strong<Image> img(rt->readPixels());
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(kRed, img->pixel(1, 14))) << "what was drawn into it stays";
  EXPECT_TRUE(near(kClear, img->pixel(9, 14))) << "no copy of itself";
}

// Semi-transparent content survives a trip through a render texture: stored
// premultiplied, read back straight.
TEST_F(RenderTest, RenderTextureReadsBackStraightAlpha) {
  Strong<Texture> tex(Texture::create(Image::create(4, 4, Color4B(200, 100, 50, 128))));
  Strong<Sprite> s(Sprite::create(tex.get()));
  s->setAnchor({0, 0});
  Strong<RenderTexture> rt(RenderTexture::create(4, 4));
  ASSERT_TRUE(rt->drawNode(s.get(), Affine::identity()));
  Strong<Image> img(rt->readPixels());
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(Color4B(200, 100, 50, 128), img->pixel(1, 1), 4));

  // Shown on screen it composites like the picture itself would.
  s->setPosition(0, 0);
  scene->addChild(s.get());
  rt->setAnchor({0, 0});
  rt->setPosition(10, 0);
  scene->addChild(rt.get());
  frame();
  Color4B direct = screenAt(1, kH - 2), through = screenAt(11, kH - 2);
  EXPECT_TRUE(near(Color4B(100, 50, 25, 255), direct, 3));
  EXPECT_TRUE(near(direct, through, 3)) << "through the render texture";
}

TEST(RenderTextureWithoutRenderer, ReportsAndReturnsNothing) {
  Director::instance().reset();
  ASSERT_EQ(nullptr, Director::instance().renderer());
  Strong<RenderTexture> rt(RenderTexture::create(8, 8));
  ASSERT_TRUE(rt) << "sizes work without a renderer";
  EXPECT_EQ(Size(8, 8), rt->contentSize());
  Strong<Node> n(Node::create());
  LogCapture log;
  EXPECT_FALSE(rt->drawNode(n.get()));
  EXPECT_EQ(nullptr, rt->readPixels());
  EXPECT_FALSE(rt->saveToFileLater(tempPath("never.png")));
  EXPECT_EQ(3, log.lines()) << log.text();
  EXPECT_TRUE(log.contains("no renderer"));
  EXPECT_EQ(nullptr, RenderTexture::create(0, 8));
  EXPECT_EQ(nullptr, RenderTexture::create(8, 1 << 20));
}

// ---- files ---------------------------------------------------------------

TEST_F(RenderTest, RenderTextureWritesPngAndJpgByExtensionAndNothingElse) {
  Strong<Texture> tex(Texture::create(quadrants(32, 24)));
  Strong<Sprite> s(Sprite::create(tex.get()));
  s->setAnchor({0, 0});
  Strong<RenderTexture> rt(RenderTexture::create(32, 24));
  ASSERT_TRUE(rt->drawNode(s.get(), Affine::identity()));

  struct Case {
    const char* name;
    bool written;
    int tolerance;  // JPEG is lossy
  } cases[] = {
      {"shot.png", true, 0}, {"shot.PNG", true, 0}, {"shot.jpg", true, 40},
      {"shot.bmp", false, 0}, {"shot.txt", false, 0}, {"shot", false, 0},
  };
  for (const Case& c : cases) {
    std::string path = tempPath(c.name);
    std::remove(path.c_str());
    LogCapture log;
    bool ok = rt->saveToFile(path);
    EXPECT_EQ(c.written, ok) << c.name;
    EXPECT_EQ(c.written, fileExists(path)) << c.name;
    if (!c.written) {
      EXPECT_EQ(1, log.lines()) << c.name << ": " << log.text();
      EXPECT_TRUE(log.contains(path)) << "the log names the file: " << log.text();
      continue;
    }
    EXPECT_EQ(0, log.lines()) << log.text();
    Strong<Image> back(Image::createFromFile(path));
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(32, back->width());
    EXPECT_EQ(24, back->height());
    EXPECT_TRUE(near(kRed, back->pixel(4, 3), c.tolerance)) << c.name << " top-left";
    EXPECT_TRUE(near(kGreen, back->pixel(28, 3), c.tolerance)) << c.name << " top-right";
    EXPECT_TRUE(near(kBlue, back->pixel(4, 20), c.tolerance)) << c.name << " bottom-left";
    EXPECT_TRUE(near(kWhite, back->pixel(28, 20), c.tolerance)) << c.name << " bottom-right";
    std::remove(path.c_str());
  }
}

TEST(ImageFiles, AlphaSurvivesPngAndIsDroppedWhenAskedOrInJpeg) {
  Strong<Image> img(Image::create(6, 4, Color4B(10, 200, 30, 77)));
  img->setPixel(5, 3, Color4B(250, 1, 2, 255));
  struct Case {
    const char* name;
    bool keepAlpha;
    Color4B want00;
    int tolerance;
  } cases[] = {
      {"alpha.png", true, Color4B(10, 200, 30, 77), 0},
      {"rgb.png", false, Color4B(10, 200, 30, 255), 0},
      {"alpha.jpg", true, Color4B(10, 200, 30, 255), 12},
  };
  for (const Case& c : cases) {
    std::string path = tempPath(c.name);
    ASSERT_TRUE(img->save(path, c.keepAlpha)) << c.name;
    Strong<Image> back(Image::createFromFile(path));
    ASSERT_TRUE(back) << c.name;
    EXPECT_TRUE(near(c.want00, back->pixel(0, 0), c.tolerance)) << c.name;
    std::remove(path.c_str());
  }
  // The exact last pixel proves the PNG keeps the layout, not just a colour.
  std::string path = tempPath("exact.png");
  ASSERT_TRUE(img->save(path));
  Strong<Image> back(Image::createFromFile(path));
  ASSERT_TRUE(back);
  EXPECT_TRUE(near(Color4B(250, 1, 2, 255), back->pixel(5, 3), 0));
  std::remove(path.c_str());
}

// Written in bands on several threads, a PNG must still decode to every
// pixel it was given, whatever the size: one band, several, rows of odd
// length, with and without alpha.
TEST(ImageFiles, PngDecodesToExactlyThePixelsWritten) {
  const struct {
    int w, h;
  } sizes[] = {{1, 1}, {3, 200}, {333, 257}, {600, 601}};
  for (const auto& size : sizes) {
    Strong<Image> img(pattern(size.w, size.h, false));
    for (bool keepAlpha : {true, false}) {
      std::string what = std::to_string(size.w) + "x" + std::to_string(size.h) + (keepAlpha ? " RGBA" : " RGB");
      std::string path = tempPath("exact-pixels.png");
      ASSERT_TRUE(img->save(path, keepAlpha)) << what;
      Strong<Image> back(Image::createFromFile(path));
      std::remove(path.c_str());
      ASSERT_TRUE(back) << what;
      ASSERT_EQ(img->width(), back->width()) << what;
      ASSERT_EQ(img->height(), back->height()) << what;
      int differing = 0;
      for (int y = 0; y < size.h; ++y) {
        for (int x = 0; x < size.w; ++x) {
          Color4B want = img->pixel(x, y);
          if (!keepAlpha) want.a = 255;
          differing += back->pixel(x, y) == want ? 0 : 1;
        }
      }
      EXPECT_EQ(0, differing) << what;
    }
  }
  // A folder that does not exist: one line, no file.
  Strong<Image> img(pattern(4, 4, true));
  std::string nowhere = tempPath("no-such-folder/shot.png");
  LogCapture log;
  EXPECT_FALSE(img->save(nowhere));
  EXPECT_EQ(1, log.lines()) << log.text();
  EXPECT_TRUE(log.contains("IMAGE: cannot write \"" + nowhere + "\"")) << log.text();
  EXPECT_FALSE(fileExists(nowhere));
}

TEST(ImageFiles, BadInputIsReportedWithTheFileName) {
  std::string broken = tempPath("broken.png");
  {
    std::FILE* f = std::fopen(broken.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("this is not a picture", f);
    std::fclose(f);
  }
  struct Case {
    std::string name;
    const char* reason;
  } cases[] = {
      {tempPath("absent.png"), "file not found"},
      {broken, ""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(nullptr, Image::createFromFile(c.name));
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_TRUE(log.contains("IMAGE: cannot load \"" + c.name + "\": ")) << log.text();
    EXPECT_TRUE(log.contains(c.reason)) << log.text();
  }
  std::remove(broken.c_str());

  LogCapture log;
  EXPECT_EQ(nullptr, Image::create(0, 5));
  EXPECT_EQ(nullptr, Image::create(5, Image::kMaxSide + 1));
  EXPECT_EQ(2, log.lines()) << log.text();
  Strong<Image> empty(makeObject<Image>());
  EXPECT_FALSE(empty->save(tempPath("empty.png")));
  EXPECT_FALSE(fileExists(tempPath("empty.png")));
}

TEST(ImageFiles, AbsurdSizesAreRefusedWithOneLine) {
  // A picture file wider than any image may be: one line naming the file.
  std::string wide = tempPath("too-wide.png");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Image::kMaxSide + 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(surface) << SDL_GetError();
  ASSERT_EQ(0, IMG_SavePNG(surface, wide.c_str())) << IMG_GetError();
  SDL_FreeSurface(surface);
  {
    LogCapture log;
    EXPECT_EQ(nullptr, Image::createFromFile(wide));
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_TRUE(log.contains("IMAGE: cannot load \"" + wide + "\": ")) << log.text();
    EXPECT_TRUE(log.contains(std::to_string(Image::kMaxSide + 1))) << "the size is the reason: " << log.text();
  }
  std::remove(wide.c_str());

  // Sizes whose row length does not fit an int are refused, not computed.
  const uint8_t pixels[16] = {};
  struct Case {
    int width, height, stride;
  } cases[] = {{INT_MAX, 1, 4}, {INT_MAX / 2, 1, 16}, {1, INT_MAX, 4}, {-INT_MAX, 1, 4}};
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(nullptr, Image::createFromPixels(c.width, c.height, pixels, c.stride)) << c.width << "x" << c.height;
    EXPECT_EQ(1, log.lines()) << log.text();
  }
}

TEST(TextureRows, AbsurdRowRangesAreRefusedWithOneLine) {
  Strong<Image> canvas(Image::create(4, 8, kRed));
  Strong<Texture> tex(Texture::create(canvas.get()));
  ASSERT_TRUE(tex);
  const uint64_t version = tex->version();
  const std::pair<int, int> ranges[] = {{1, INT_MAX}, {INT_MIN, 0}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
  for (auto [first, count] : ranges) {
    LogCapture log;
    EXPECT_FALSE(tex->updateRows(canvas.get(), first, count)) << first << " + " << count;
    EXPECT_EQ(1, log.lines()) << log.text();
  }
  EXPECT_EQ(version, tex->version()) << "refused updates change nothing";
}

// The write queued on the renderer happens during the next frame's drawing,
// not before.
TEST_F(RenderTest, DeferredFileWriteHappensInTheNextFrame) {
  Strong<Texture> tex(Texture::create(Image::create(8, 8, kGreen)));
  Strong<Sprite> s(Sprite::create(tex.get()));
  Strong<RenderTexture> rt(RenderTexture::create(8, 8));
  ASSERT_TRUE(rt->drawNode(s.get(), Affine::translation(4, 4)));
  std::string path = tempPath("later.png");
  std::string bad = tempPath("later.gif");
  std::remove(path.c_str());
  std::remove(bad.c_str());
  ASSERT_TRUE(rt->saveToFileLater(path));
  ASSERT_TRUE(rt->saveToFileLater(bad));
  rt.reset();  // the queued command keeps it alive
  EXPECT_FALSE(fileExists(path)) << "written before any frame was drawn";
  LogCapture log;
  frame();
  EXPECT_TRUE(fileExists(path));
  EXPECT_FALSE(fileExists(bad));
  EXPECT_EQ(1, log.lines()) << log.text();
  Strong<Image> back(Image::createFromFile(path));
  ASSERT_TRUE(back);
  EXPECT_TRUE(near(kGreen, back->pixel(4, 4), 0));
  std::remove(path.c_str());
}

// ---- batching ---------------------------------------------------------------

TEST_F(RenderTest, ConsecutiveSpritesOfOneTextureCostOneGeometryCall) {
  // The plain path's calls: a software shortcut draws its picture apart.
  platform->renderer().setSoftwareShortcuts(false);
  Strong<Texture> a(Texture::create(Image::create(4, 4, kRed)));
  Strong<Texture> b(Texture::create(Image::create(4, 4, kBlue)));
  constexpr int N = 12;
  struct Case {
    const char* name;
    std::function<void(Sprite*, int)> setup;
    int calls;
  } cases[] = {
      {"one texture", [&](Sprite* s, int) { s->setTexture(a.get()); }, 1},
      {"alternating textures", [&](Sprite* s, int i) { s->setTexture(i % 2 ? b.get() : a.get()); }, N},
      {"two runs", [&](Sprite* s, int i) { s->setTexture(i < N / 2 ? a.get() : b.get()); }, 2},
      {"alternating blend",
       [&](Sprite* s, int i) {
         s->setTexture(a.get());
         s->setBlendFunc(i % 2 ? BlendFunc::additive() : BlendFunc::normal());
       },
       N},
      {"sub-rectangles of one texture", [&](Sprite* s, int i) { s->setTexture(a.get(), Rect(i % 2, 0, 2, 2)); }, 1},
  };
  for (const Case& c : cases) {
    scene->removeAllChildren();
    for (int i = 0; i < N; ++i) {
      Sprite* s = Sprite::create();
      c.setup(s, i);
      s->setPosition(4.f + i * 4, 20.f);
      s->setRotation(i * 10.f);
      scene->addChild(s);
    }
    frame();
    EXPECT_EQ(c.calls, platform->renderer().geometryCalls()) << c.name;
    EXPECT_EQ(2 * N, platform->renderer().trianglesDrawn()) << c.name;
  }
  // Something else in between breaks the run.
  scene->removeAllChildren();
  place(a.get(), 0, 0);
  scene->addChild(ColorLayer::create(Color4B(1, 2, 3, 255), Size(2, 2)));
  place(a.get(), 8, 0);
  frame();
  EXPECT_EQ(3, platform->renderer().geometryCalls());
  // The batch really drew every sprite of the single call.
  scene->removeAllChildren();
  for (int i = 0; i < 4; ++i) place(a.get(), 4.f + 10 * i, 4.f);
  frame();
  ASSERT_EQ(1, platform->renderer().geometryCalls());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(kRed, screenAt(6 + 10 * i, kH - 6))) << "sprite " << i;
}

// ---- deferred commands ------------------------------------------------------

TEST_F(RenderTest, DeferredCommandRunsOnceInTheNextFrameAfterTheScene) {
  place(Strong<Texture>(Texture::create(Image::create(kW, kH, kBlue))).get(), 0, 0);
  std::vector<std::string> order;
  Color4B seen = kClear;
  Renderer& r = platform->renderer();
  r.defer([&](Renderer& rr) {
    order.push_back("command");
    EXPECT_TRUE(rr.inFrame());
    Strong<Image> now(rr.readPixels());
    if (now) seen = now->pixel(3, 3);
  });
  EXPECT_TRUE(order.empty()) << "queued outside a frame: must wait";
  EXPECT_EQ(1u, r.pendingCommands());
  Hook* h = Hook::create();
  h->onDraw = [&](Renderer&) { order.push_back("scene"); };
  scene->addChild(h);
  frame();
  EXPECT_EQ((std::vector<std::string>{"scene", "command"}), order);
  EXPECT_TRUE(near(kBlue, seen)) << "the scene is drawn when the command runs";
  frame();
  EXPECT_EQ(3u, order.size()) << "a command runs once";
}

// Queued while drawing, a command sits at that point of the draw order: it
// sees what was drawn before it and not what comes after.
TEST_F(RenderTest, CommandQueuedWhileDrawingRunsAtThatPointOfTheDrawOrder) {
  Strong<Texture> red(Texture::create(Image::create(8, 8, kRed)));
  Strong<Texture> green(Texture::create(Image::create(8, 8, kGreen)));
  place(red.get(), 0, 0);
  place(red.get(), 16, 0);
  Color4B first = kClear, second = kClear;
  Hook* h = Hook::create();
  h->onDraw = [&](Renderer& r) {
    r.defer([&](Renderer& rr) {
      Strong<Image> now(rr.readPixels());
      first = now->pixel(20, kH - 4);
      second = now->pixel(36, kH - 4);
    });
  };
  scene->addChild(h);
  place(green.get(), 32, 0);
  frame();
  EXPECT_TRUE(near(kRed, first)) << "drawn before the command";
  EXPECT_TRUE(near(kBlack, second)) << "drawn after the command";
  EXPECT_TRUE(near(kGreen, screenAt(36, kH - 4)));
}

// ---- missing pictures ---------------------------------------------------------

TEST_F(RenderTest, MissingPictureGivesAnEmptySpriteAndOneLogLine) {
  LogCapture log;
  Sprite* s = Sprite::create("no/such/picture.png");
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(1, log.lines()) << log.text();
  EXPECT_TRUE(log.contains("IMAGE: cannot load \"no/such/picture.png\": file not found")) << log.text();
  EXPECT_FALSE(s->hasPicture());
  EXPECT_EQ(Size(0, 0), s->contentSize());
  EXPECT_EQ("", s->pictureFile());
  scene->addChild(s);
  frame();
  EXPECT_EQ(0, platform->renderer().geometryCalls()) << "an empty sprite draws nothing";

  // Changing a working sprite's picture to a missing one empties it, keeping
  // the content size only when asked.
  Strong<Texture> tex(Texture::create(Image::create(5, 7, kRed)));
  struct Case {
    bool keep;
    Size after;
  } cases[] = {{false, Size(0, 0)}, {true, Size(5, 7)}};
  for (const Case& c : cases) {
    Strong<Sprite> t(Sprite::create(tex.get()));
    log.clear();
    EXPECT_FALSE(t->setPicture("gone.png", c.keep));
    EXPECT_EQ(1, log.lines());
    EXPECT_FALSE(t->hasPicture());
    EXPECT_EQ(c.after, t->contentSize());
  }
}

// ---- sprites -------------------------------------------------------------------

TEST_F(RenderTest, SpritePictureChangesSubRectanglesAndFlips) {
  std::string file = tempPath("quad.png");
  Strong<Image> q(quadrants(8, 8));
  ASSERT_TRUE(q->save(file));
  Strong<Texture> big(Texture::create(Image::create(20, 10, kGreen)));

  Sprite* s = Sprite::create(big.get());
  EXPECT_EQ(Size(20, 10), s->contentSize());
  EXPECT_EQ(Vec2(0.5f, 0.5f), s->anchor()) << "sprites are centred by default";
  ASSERT_TRUE(s->setPicture(file));
  EXPECT_EQ(Size(8, 8), s->contentSize()) << "new picture, new size";
  EXPECT_EQ(file, s->pictureFile());
  s->setTexture(big.get(), true);
  EXPECT_EQ(Size(8, 8), s->contentSize()) << "size kept on request";
  s->setTexture(big.get(), Rect(15, 5, 10, 10));
  EXPECT_EQ(Rect(15, 5, 5, 5), s->textureRect()) << "clipped to the texture";
  EXPECT_EQ(Size(5, 5), s->contentSize());

  // Drawn: the bottom-right quarter of the quadrant picture (white), and the
  // whole picture mirrored on x (green on the left) and on y (blue on top).
  Texture* qt = TextureCache::instance().get(file);
  ASSERT_NE(nullptr, qt);
  Sprite* part = place(qt, 0, 0);
  part->setTextureRect(Rect(4, 4, 4, 4));
  Sprite* fx = place(qt, 10, 0);
  fx->setFlipX(true);
  Sprite* fy = place(qt, 20, 0);
  fy->setFlipY(true);
  frame();
  EXPECT_EQ(Size(4, 4), part->contentSize());
  EXPECT_TRUE(near(kWhite, screenAt(2, kH - 2)));
  EXPECT_TRUE(near(kGreen, screenAt(11, kH - 7))) << "x flip: top-left shows top-right";
  EXPECT_TRUE(near(kBlue, screenAt(21, kH - 7))) << "y flip: top-left shows bottom-left";
  std::remove(file.c_str());
}

TEST_F(RenderTest, TintColourAndCascadedOpacityMultiplyThePicture) {
  Strong<Texture> white(Texture::create(Image::create(8, 8, kWhite)));
  Node* group = Node::create();
  group->setCascadeOpacity(true);
  group->setOpacity(128);
  scene->addChild(group);
  Sprite* s = place(white.get(), 0, 0, group);
  s->setColor({255, 0, 0});
  Sprite* solo = place(white.get(), 20, 0);
  solo->setColor({0, 0, 255});
  frame();
  EXPECT_TRUE(near(Color4B(128, 0, 0, 255), screenAt(4, kH - 4), 3));
  EXPECT_TRUE(near(kBlue, screenAt(24, kH - 4)));
}

// ---- textures ------------------------------------------------------------------

// The painting engine changes a canvas and uploads it: whatever part was
// uploaded, the next frame must show the whole current picture.
TEST_F(RenderTest, TextureUpdatesShowExactlyTheUploadedPicture) {
  Strong<Image> canvas(Image::create(16, 16, kRed));
  Strong<Texture> tex(Texture::create(canvas.get()));
  place(tex.get(), 0, 0)->setContentSize(Size(16, 16));
  frame();
  EXPECT_TRUE(near(kRed, screenAt(8, kH - 8)));

  canvas->fill(kBlue);
  frame();
  EXPECT_TRUE(near(kRed, screenAt(8, kH - 8))) << "the texture keeps its own copy until updated";

  uint64_t before = tex->version();
  // Two separate changes before one frame: both must reach the screen.
  ASSERT_TRUE(tex->updateRows(canvas.get(), 12, 1));
  ASSERT_TRUE(tex->updateRows(canvas.get(), 4, 3));  // rows 4..6 from the top
  EXPECT_NE(before, tex->version());
  frame();
  Strong<Image> shot(platform->captureOutput());
  int rowsBlue = 0;
  for (int y = 0; y < 16; ++y) {
    bool blue = near(kBlue, shot->pixel(8, kH - 16 + y));
    EXPECT_EQ((y >= 4 && y <= 6) || y == 12, blue) << "row " << y;
    rowsBlue += blue;
  }
  EXPECT_EQ(4, rowsBlue);

  canvas->fill(kGreen);
  ASSERT_TRUE(tex->update(canvas.get()));
  frame();
  EXPECT_TRUE(near(kGreen, screenAt(8, kH - 2)));
  EXPECT_TRUE(near(kGreen, screenAt(8, kH - 15)));

  // Rejected updates leave the texture as it was.
  Strong<Image> wrong(Image::create(8, 8, kWhite));
  LogCapture log;
  EXPECT_FALSE(tex->updateRows(wrong.get(), 0, 1));
  EXPECT_FALSE(tex->updateRows(canvas.get(), 10, 7));
  EXPECT_FALSE(tex->updateRows(canvas.get(), -1, 2));
  EXPECT_FALSE(tex->update(nullptr));
  EXPECT_EQ(4, log.lines()) << log.text();
  frame();
  EXPECT_TRUE(near(kGreen, screenAt(8, kH - 8)));
  EXPECT_EQ(16, tex->width());
}

TEST(TextureCacheTest, OneTexturePerFileAndPurgeDropsOnlyUnusedOnes) {
  Director::instance().reset();
  TextureCache& cache = TextureCache::instance();
  cache.clear();
  std::string dir = std::string(TEST_BINARY_DIR);
  std::string a = dir + "/render_test_cache_a.png", b = dir + "/render_test_cache_b.png";
  ASSERT_TRUE(Strong<Image>(Image::create(3, 2, kRed))->save(a));
  ASSERT_TRUE(Strong<Image>(Image::create(5, 4, kBlue))->save(b));

  Texture* ta = cache.get(a);
  ASSERT_NE(nullptr, ta);
  EXPECT_EQ(ta, cache.get(a)) << "decoded once";
  EXPECT_EQ(Size(3, 2), ta->size()) << "works without any renderer";
  // The same file through a search path is the same texture.
  Files::instance().reset();
  Files::instance().addSearchPath(dir);
  EXPECT_EQ(ta, cache.get("render_test_cache_a.png"));
  Files::instance().reset();

  Strong<Sprite> user(Sprite::create(b));
  Texture* tb = user->texture();
  ASSERT_NE(nullptr, tb);
  ReleasePool::instance().drain();
  EXPECT_EQ(2u, cache.size());

  Director::instance().purgeCaches();  // the cache is hooked in
  EXPECT_EQ(1u, cache.size()) << "the unused texture goes";
  EXPECT_EQ(nullptr, cache.cached(a));
  EXPECT_EQ(tb, cache.cached(b)) << "the texture a sprite shows stays";
  user.reset();
  EXPECT_EQ(1u, cache.purgeUnused());
  EXPECT_EQ(0u, cache.size());

  LogCapture log;
  EXPECT_EQ(nullptr, cache.get(dir + "/render_test_cache_missing.png"));
  EXPECT_EQ(1, log.lines());
  EXPECT_EQ(0u, cache.size()) << "failures are not cached as textures";
  std::remove(a.c_str());
  std::remove(b.c_str());
}

// Textures outlive the renderer that drew them and come back on the next.
TEST(TextureDevice, SurvivesTheRendererBeingReplaced) {
  Director::instance().reset();
  Strong<Texture> tex(Texture::create(Image::create(4, 4, kGreen)));
  for (int round = 0; round < 2; ++round) {
    PlatformConfig cfg;
    cfg.width = 8;
    cfg.height = 8;
    cfg.headless = true;
    auto p = Platform::open(cfg);
    ASSERT_TRUE(p);
    Strong<Scene> scene(Scene::create());
    Director::instance().runScene(scene.get());
    Sprite* s = Sprite::create(tex.get());
    s->setPosition(4, 4);
    scene->addChild(s);
    p->step();
    EXPECT_TRUE(tex->onDevice());
    Strong<Image> shot(p->captureOutput());
    EXPECT_TRUE(near(kGreen, shot->pixel(4, 4))) << "round " << round;
    Director::instance().reset();
    p.reset();
    EXPECT_FALSE(tex->onDevice());
    EXPECT_EQ(nullptr, Director::instance().renderer());
  }
}

// ---- clipping and blending ------------------------------------------------------

TEST_F(RenderTest, ClipRectanglesNestAndPopBack) {
  Strong<Texture> white(Texture::create(Image::create(kW, kH, kWhite)));
  Hook* clip = Hook::create();
  clip->onDraw = [](Renderer& r) {
    r.pushClip(Rect(10, 10, 30, 20));  // world x 10..40, y 10..30
    r.pushClip(Rect(20, 0, 40, 100));  // -> x 20..40, y 10..30
  };
  Hook* unclip = Hook::create();
  unclip->onDraw = [](Renderer& r) {
    r.popClip();
    r.popClip();
  };
  scene->addChild(clip);
  place(white.get(), 0, 0);
  scene->addChild(unclip);
  Strong<Texture> blue(Texture::create(Image::create(4, 4, kBlue)));
  place(blue.get(), 0, 0);  // after the pops: not clipped
  frame();
  struct Probe {
    int wx, wy;
    Color4B want;
  } probes[] = {
      {25, 20, kWhite}, {39, 29, kWhite}, {15, 20, kBlack}, {25, 35, kBlack}, {45, 20, kBlack}, {25, 5, kBlack},
      {1, 1, kBlue},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(near(p.want, screenAt(p.wx, kH - 1 - p.wy))) << "world (" << p.wx << ", " << p.wy << ")";
  }
  LogCapture log;
  platform->renderer().popClip();
  EXPECT_EQ(1, log.lines()) << "an unbalanced pop is reported";
}

TEST_F(RenderTest, ClipReachingFarBeyondTheOutputClipsOnlyAtItsNearEdges) {
  // Scroll views clip to their box in world space, whatever its size: a box
  // far larger than the window must behave as the window's edges.
  struct Case {
    const char* what;
    Rect clip;
    int wx, wy;
    bool drawn;
  } cases[] = {
      {"around everything, inside", Rect(-1e10f, -1e10f, 2e10f, 2e10f), 30, 20, true},
      {"around everything, corner", Rect(-1e10f, -1e10f, 2e10f, 2e10f), 1, 1, true},
      {"from (10, 10) on, inside", Rect(10, 10, 1e10f, 1e10f), 50, 40, true},
      {"from (10, 10) on, outside", Rect(10, 10, 1e10f, 1e10f), 5, 5, false},
      {"far left of the output", Rect(-3e10f, 0, 1e10f, 100), 30, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene->removeAllChildren();
    Strong<Texture> white(Texture::create(Image::create(kW, kH, kWhite)));
    Hook* clip = Hook::create();
    const Rect r = c.clip;
    clip->onDraw = [r](Renderer& rd) { rd.pushClip(r); };
    Hook* unclip = Hook::create();
    unclip->onDraw = [](Renderer& rd) { rd.popClip(); };
    scene->addChild(clip);
    place(white.get(), 0, 0);
    scene->addChild(unclip);
    frame();
    EXPECT_TRUE(near(c.drawn ? kWhite : kBlack, screenAt(c.wx, kH - 1 - c.wy))) << "world (" << c.wx << ", " << c.wy << ")";
  }
}

TEST_F(RenderTest, BlendFunctionsComposeAsDocumented) {
  Strong<Texture> half(Texture::create(Image::create(8, 8, Color4B(0, 0, 255, 128))));
  scene->addChild(ColorLayer::create(Color4B(200, 0, 0, 255)));
  struct Case {
    BlendFunc blend;
    Color4B want;
  } cases[] = {
      {BlendFunc::normal(), Color4B(100, 0, 128, 255)},
      {BlendFunc::additive(), Color4B(200, 0, 128, 255)},
      {BlendFunc::opaque(), Color4B(0, 0, 255, 128)},
  };
  float x = 0;
  for (const Case& c : cases) {
    place(half.get(), x, 0)->setBlendFunc(c.blend);
    x += 10;
  }
  frame();
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_TRUE(near(cases[i].want, screenAt(static_cast<int>(i) * 10 + 4, kH - 4), 3)) << "case " << i;
  }
}

TEST(BlendFuncTest, FromGlEnumsOfParticleFiles) {
  struct Case {
    int src, dst;
    BlendFunc want;
    bool ok;
  } cases[] = {
      {770, 771, BlendFunc::normal(), true},
      {770, 1, BlendFunc::additive(), true},
      {1, 771, BlendFunc::premultiplied(), true},
      {1, 0, BlendFunc::opaque(), true},
      {774, 0, {BlendFactor::DstColor, BlendFactor::Zero}, true},
      {12345, 1, BlendFunc::normal(), false},
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(c.want, BlendFunc::fromGL(c.src, c.dst, &ok)) << c.src << "/" << c.dst;
    EXPECT_EQ(c.ok, ok) << c.src << "/" << c.dst;
  }
}

// ---- platform events -------------------------------------------------------------

TEST_F(RenderTest, EventsBecomeTouchesKeysAndLoopChanges) {
  std::vector<std::string> got;
  TouchListener* l = TouchListener::create();
  l->onBegan = [&](Touch& t) {
    got.push_back("down " + std::to_string(int(t.location.x)) + "," + std::to_string(int(t.location.y)));
    return true;
  };
  l->onMoved = [&](Touch& t) {
    got.push_back("move " + std::to_string(int(t.location.x)) + "," + std::to_string(int(t.location.y)));
  };
  l->onEnded = [&](Touch& t) {
    got.push_back("up " + std::to_string(int(t.location.x)) + "," + std::to_string(int(t.location.y)));
  };
  l->onCancelled = [&](Touch&) { got.push_back("cancel"); };
  Director::instance().input().addTouchListener(l, -5);
  KeyListener* k = KeyListener::create();
  k->onPressed = [&](Key key) { got.push_back(key == Key::Back ? "back" : "other key"); };
  Director::instance().input().addKeyListener(k, scene.get());

  auto push = [](SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 8;  // 8 from the top of 48 -> 40 from the bottom
  push(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 20;
  e.motion.y = 18;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;  // right button: not a finger
  e.button.button = SDL_BUTTON_RIGHT;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 48;
  push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  push(e);
  e.type = SDL_FINGERDOWN;  // a second finger is ignored
  e.tfinger.fingerId = 8;
  push(e);
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 8;
  push(e);
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 1.0f;
  e.tfinger.y = 1.0f;
  push(e);
  for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_a}) {
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    push(e);
  }
  EXPECT_TRUE(platform->pumpEvents());
  EXPECT_EQ((std::vector<std::string>{"down 10,40", "move 20,30", "up 30,0", "down 32,36", "up 64,0", "back",
                                      "back", "other key"}),
            got);

  // Going to the background with a finger down cancels the touch.
  got.clear();
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  push(e);
  e = {};
  e.type = SDL_APP_DIDENTERBACKGROUND;
  push(e);
  EXPECT_TRUE(platform->pumpEvents());
  EXPECT_FALSE(Director::instance().loopRunning());
  EXPECT_EQ((std::vector<std::string>{"down 0,48", "cancel"}), got);
  EXPECT_FALSE(Director::instance().input().touchActive());
  e.type = SDL_APP_DIDENTERFOREGROUND;
  push(e);
  EXPECT_TRUE(platform->pumpEvents());
  EXPECT_TRUE(Director::instance().loopRunning());

  e = {};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_FALSE(platform->pumpEvents());
  EXPECT_TRUE(platform->quitRequested());
  EXPECT_EQ(0, platform->runFixed(5)) << "no frame after quitting";
}

TEST(PlatformTest, HeadlessOutputOfAnySizeAndRefusedSizes) {
  Director::instance().reset();
  for (auto [w, h] : {std::pair<int, int>{1, 1}, {3, 700}, {540, 816}}) {
    PlatformConfig cfg;
    cfg.width = w;
    cfg.height = h;
    cfg.headless = true;
    auto p = Platform::open(cfg);
    ASSERT_TRUE(p) << w << "x" << h;
    EXPECT_EQ(Size(float(w), float(h)), Director::instance().windowSize());
    EXPECT_EQ(&p->renderer(), Director::instance().renderer());
    Strong<Image> shot(p->captureOutput());
    ASSERT_TRUE(shot);
    EXPECT_EQ(w, shot->width());
    EXPECT_EQ(h, shot->height());
  }
  EXPECT_EQ(nullptr, Director::instance().renderer()) << "closing detaches the renderer";
  LogCapture log;
  PlatformConfig bad;
  bad.headless = true;
  bad.width = 0;
  EXPECT_EQ(nullptr, Platform::open(bad));
  EXPECT_EQ(1, log.lines());
  EXPECT_TRUE(log.contains("PLATFORM:"));
}

}  // namespace

// ---- software shortcuts -----------------------------------------------------

// Every kind of picture the shortcuts take or refuse, drawn a few frames so
// that copies are made, must give the very pixels of the plain path.
TEST_F(RenderTest, SoftwareShortcutsLeaveEveryPixelAsThePlainPathDoes) {
  Renderer& r = platform->renderer();
  ASSERT_TRUE(r.software());
  Strong<Texture> opaque(Texture::create(pattern(23, 17, true)));
  Strong<Texture> seeThrough(Texture::create(pattern(19, 13, false)));
  Strong<Texture> blocky(Texture::create(pattern(7, 5, false)));
  blocky->setSmooth(false);
  auto clipTo = [](Rect rect) {
    Hook* h = Hook::create();
    h->onDraw = [rect](Renderer& rr) { rr.pushClip(rect); };
    return h;
  };
  auto unclip = [] {
    Hook* h = Hook::create();
    h->onDraw = [](Renderer& rr) { rr.popClip(); };
    return h;
  };
  struct Case {
    const char* what;
    std::function<void()> build;
  } cases[] = {
      {"an opaque picture stretched over the whole output at fractional sizes",
       [&] { place(opaque.get(), -0.6f, -0.3f)->setScale(kW / 22.7f, kH / 16.8f); }},
      {"an opaque picture that does not quite cover the output",
       [&] { place(opaque.get(), 0.5f, 0)->setScale((kW - 0.6f) / 23.f, kH / 17.f); }},
      {"see-through pictures stretched, partly off the output on each side",
       [&] {
         place(seeThrough.get(), -7.3f, 10.2f)->setScale(2.1f, 1.7f);
         place(seeThrough.get(), 40.6f, -5.5f)->setScale(1.3f, 2.9f);
         place(seeThrough.get(), 20.2f, 30.9f)->setScale(0.7f, 1.45f);
       }},
      {"tinted and faded stretched pictures",
       [&] {
         Sprite* s = place(opaque.get(), 3.3f, 4.4f);
         s->setScale(1.6f);
         s->setColor(Color3B(200, 90, 255));
         Sprite* t = place(seeThrough.get(), 12.5f, 2.5f);
         t->setScale(2.2f);
         t->setOpacity(140);
         Sprite* u = place(opaque.get(), 30.5f, 20.5f);
         u->setScale(1.2f);
         u->setOpacity(100);
       }},
      {"stretched inside a clip, across one, and across one at the output's edge",
       [&] {
         scene->addChild(clipTo(Rect(5, 5, 40, 33)));
         place(seeThrough.get(), 10.5f, 10.5f)->setScale(1.5f);
         place(seeThrough.get(), 35.5f, 8.5f)->setScale(1.4f);
         place(opaque.get(), 20.3f, 30.6f)->setScale(1.7f, 0.9f);
         place(seeThrough.get(), 2.2f, 20.1f)->setScale(1.2f, 2.6f);
         place(opaque.get(), 30.2f, 0.5f)->setScale(1.9f);
         place(seeThrough.get(), -4.5f, 30.5f)->setScale(1.6f);
         scene->addChild(unclip());
       }},
      {"pictures at their own size: opaque, tinted, see-through, at a fraction",
       [&] {
         place(opaque.get(), 2, 2);
         place(opaque.get(), 30.5f, 20.5f)->setColor(Color3B(255, 128, 0));
         place(seeThrough.get(), 20.7f, 3.2f);
       }},
      {"nearest filtering, mirroring, turning and sub-rectangles",
       [&] {
         place(blocky.get(), 1.5f, 1.5f)->setScale(3.3f);
         Sprite* f = place(seeThrough.get(), 30, 5);
         f->setScale(1.5f);
         f->setFlipX(true);
         place(seeThrough.get(), 40, 25)->setRotation(30);
         Sprite* sub = place(opaque.get(), 5, 25);
         sub->setTextureRect(Rect(2, 3, 11, 9));
         sub->setScale(1.7f);
       }},
  };
  auto drawAgain = [&] {
    r.beginFrame();
    scene->visit(r, Affine::identity(), Tint());
    r.endFrame();
    return Strong<Image>(r.readPixels());
  };
  for (const Case& c : cases) {
    scene->removeAllChildren();
    c.build();
    // Over the pictures for two frames (while copies are made): what it
    // leaves on the output must not survive a skipped clear.
    ColorLayer* cover = ColorLayer::create(Color4B(9, 99, 199, 255), Size(kW, kH));
    scene->addChild(cover, 100);
    frame();
    frame();
    cover->setVisible(false);
    frame();
    Strong<Image> fast(r.readPixels());
    r.setSoftwareShortcuts(false);
    Strong<Image> plain = drawAgain();
    r.setSoftwareShortcuts(true);
    ASSERT_TRUE(fast && plain) << c.what;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (fast->pixel(x, y) == plain->pixel(x, y)) continue;
        if (differing++ == 0) firstX = x, firstY = y;
      }
    }
    EXPECT_EQ(0, differing) << c.what << ": first at (" << firstX << ", " << firstY << "): "
                            << (differing ? str(fast->pixel(firstX, firstY)) + " instead of " +
                                                str(plain->pixel(firstX, firstY))
                                          : "");
  }
}

// A stretched picture is copied once its size holds, follows new pixels, and
// its copy goes with a purge.
TEST_F(RenderTest, StretchedCopiesAreMadeForSteadySizesAndDroppedOnPurge) {
  Renderer& r = platform->renderer();
  Strong<Image> canvas(pattern(10, 10, false));
  Strong<Texture> tex(Texture::create(canvas.get()));
  Sprite* s = place(tex.get(), 1, 1);
  s->setScale(2.5f);
  frame();
  EXPECT_EQ(0u, r.stretchedCopies()) << "a size seen once is not copied";
  frame();
  EXPECT_EQ(1u, r.stretchedCopies());
  EXPECT_EQ(25u * 25u * 4u, r.stretchedCopyBytes());
  Color4B before = screenAt(10, kH - 10);
  canvas->fill(kGreen);
  ASSERT_TRUE(tex->update(canvas.get()));
  frame();
  EXPECT_EQ(kGreen, screenAt(10, kH - 10)) << "new pixels show at once, not the old copy (" << str(before) << ")";
  for (int i = 0; i < 4; ++i) {
    s->setScale(2.5f + 0.1f * static_cast<float>(i + 1));
    frame();
  }
  EXPECT_EQ(0u, r.stretchedCopies()) << "sizes that change every frame are never copied";
  frame();
  EXPECT_EQ(1u, r.stretchedCopies());
  Director::instance().purgeCaches();
  EXPECT_EQ(0u, r.stretchedCopies());
  EXPECT_EQ(0u, r.stretchedCopyBytes());
}

// Pictures and textures on the headless output: files written and read,
// bad and absurd input, texture updates, the texture cache and a replaced
// renderer.
#include "RenderSupport.h"

using namespace engine;
using namespace render_test;

namespace {

// ---- files ---------------------------------------------------------------

TEST_F(RenderTest, RenderTextureWritesPngAndJpgByExtensionAndNothingElse) {
  // Four differently coloured quarters make a flipped, mirrored or shifted picture visible in the
  // file read back below.
  Strong<Texture> tex(Texture::create(quadrants(32, 24)));
  Strong<Sprite> s(Sprite::create(tex.get()));
  // With the anchor in the corner, the identity transform lays the 32x24 sprite exactly over the
  // target of the same size.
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
    // A file left by an earlier run would make fileExists true without anything having been
    // written.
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
    // The four points lie at least 8 pixels from the colour borders at x = 16 and y = 12, where
    // JPEG blurs most. Rows count from the top.
    EXPECT_TRUE(near(kRed, back->pixel(4, 3), c.tolerance)) << c.name << " top-left";
    EXPECT_TRUE(near(kGreen, back->pixel(28, 3), c.tolerance)) << c.name << " top-right";
    EXPECT_TRUE(near(kBlue, back->pixel(4, 20), c.tolerance)) << c.name << " bottom-left";
    EXPECT_TRUE(near(kWhite, back->pixel(28, 20), c.tolerance)) << c.name << " bottom-right";
    std::remove(path.c_str());
  }
}

TEST(ImageFiles, AlphaSurvivesPngAndIsDroppedWhenAskedOrInJpeg) {
  // A half-transparent fill with one opaque pixel of another colour in the last column and row, so
  // both alpha and position can be checked.
  Strong<Image> img(Image::create(6, 4, Color4B(10, 200, 30, 77)));
  img->setPixel(5, 3, Color4B(250, 1, 2, 255));
  struct Case {
    const char* name;
    bool keepAlpha;
    // What pixel (0, 0) must be after reading back. Dropping alpha only sets it to 255; the colour
    // stays 10, 200, 30 and is not darkened by the old alpha of 77. JPEG has no alpha, so asking
    // to keep it makes no difference there.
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

TEST(ImageFiles, BadInputIsReportedWithTheFileName) {
  std::string broken = tempPath("broken.png");
  {
    std::FILE* f = std::fopen(broken.c_str(), "wb");
    // The file has to be closed before it is loaded below, or its text could still sit in the
    // stream's buffer.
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
    // The full prefix with the quoted name is compared, so a change to the wording of this log
    // line has to be made here as well.
    EXPECT_TRUE(log.contains("IMAGE: cannot load \"" + c.name + "\": ")) << log.text();
    EXPECT_TRUE(log.contains(c.reason)) << log.text();
  }
  std::remove(broken.c_str());

  LogCapture log;
  EXPECT_EQ(nullptr, Image::create(0, 5));
  // One past the largest side allowed; together with the zero width above, it tests both ends of
  // the range. Each refusal logs one line.
  EXPECT_EQ(nullptr, Image::create(5, Image::kMaxSide + 1));
  EXPECT_EQ(2, log.lines()) << log.text();
  // makeObject skips the size checks of create and gives an image without pixels. Saving it must
  // fail and leave no file behind.
  Strong<Image> empty(makeObject<Image>());
  EXPECT_FALSE(empty->save(tempPath("empty.png")));
  EXPECT_FALSE(fileExists(tempPath("empty.png")));
}

TEST(ImageFiles, AbsurdSizesAreRefusedWithOneLine) {
  // A picture file wider than any image may be: one line naming the file.
  std::string wide = tempPath("too-wide.png");
  // Made with SDL directly because Image::create refuses this width. One row keeps the file small.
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
  // At 4 bytes per pixel, a width of INT_MAX / 2 needs 4294967292 bytes per row, about twice what
  // an int can hold. The 16-byte buffer is far smaller than these sizes claim, so the refusal must
  // come before any pixel is read.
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
  // The version changes when an update is accepted, so an equal value at the end shows that
  // nothing was taken over.
  const uint64_t version = tex->version();
  // Chosen for sums that overflow: 1 + INT_MAX would wrap to a negative end and INT_MIN + INT_MIN
  // to 0, and both would pass a plain check of first + count against the height. The range with
  // count 0 is refused for its negative start.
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
  // Queueing accepts this extension too. The refusal comes only when the write is carried out, as
  // one log line during the frame.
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

// ---- textures ------------------------------------------------------------------

// The painting engine changes a canvas and uploads it: whatever part was
// uploaded, the next frame must show the whole current picture.
TEST_F(RenderTest, TextureUpdatesShowExactlyTheUploadedPicture) {
  Strong<Image> canvas(Image::create(16, 16, kRed));
  Strong<Texture> tex(Texture::create(canvas.get()));
  // The picture covers the bottom 16 rows of the output, whose rows count from the top: texture
  // row y is output row kH - 16 + y.
  place(tex.get(), 0, 0)->setContentSize(Size(16, 16));
  frame();
  EXPECT_TRUE(near(kRed, screenAt(8, kH - 8)));

  canvas->fill(kBlue);
  frame();
  EXPECT_TRUE(near(kRed, screenAt(8, kH - 8))) << "the texture keeps its own copy until updated";

  uint64_t before = tex->version();
  // Two separate changes before one frame: both must reach the screen.
  ASSERT_TRUE(tex->updateRows(canvas.get(), 12, 1));
  // The canvas is blue all over by now, but only rows 12 and 4..6 are uploaded. Joining the two
  // changes into one range 4..12 would also turn rows 7..11 blue, and the loop below would notice.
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
  // This is row 14 of the picture and the next check is row 1, so the full update is seen near
  // both edges.
  EXPECT_TRUE(near(kGreen, screenAt(8, kH - 2)));
  EXPECT_TRUE(near(kGreen, screenAt(8, kH - 15)));

  // Rejected updates leave the texture as it was.
  Strong<Image> wrong(Image::create(8, 8, kWhite));
  LogCapture log;
  EXPECT_FALSE(tex->updateRows(wrong.get(), 0, 1));
  // Rows 10..16 would be needed, but the last one is 15; a count of 6 would just fit.
  EXPECT_FALSE(tex->updateRows(canvas.get(), 10, 7));
  EXPECT_FALSE(tex->updateRows(canvas.get(), -1, 2));
  EXPECT_FALSE(tex->update(nullptr));
  EXPECT_EQ(4, log.lines()) << log.text();
  frame();
  EXPECT_TRUE(near(kGreen, screenAt(8, kH - 8)));
  EXPECT_EQ(16, tex->width());
}

TEST(TextureCacheTest, OneTexturePerFileAndPurgeDropsOnlyUnusedOnes) {
  // Leaves the test without a renderer, so the textures below are made from their files alone.
  Director::instance().reset();
  TextureCache& cache = TextureCache::instance();
  cache.clear();
  std::string dir = std::string(TEST_BINARY_DIR);
  std::string a = dir + "/render_test_cache_a.png", b = dir + "/render_test_cache_b.png";
  ASSERT_TRUE(Strong<Image>(Image::create(3, 2, kRed))->save(a));
  ASSERT_TRUE(Strong<Image>(Image::create(5, 4, kBlue))->save(b));

  // A plain pointer that does not keep the texture alive. After the purge it must not be used any
  // more.
  Texture* ta = cache.get(a);
  ASSERT_NE(nullptr, ta);
  EXPECT_EQ(ta, cache.get(a)) << "decoded once";
  EXPECT_EQ(Size(3, 2), ta->size()) << "works without any renderer";
  // The same file through a search path is the same texture.
  Files::instance().reset();
  // The short name leads to the same file as the full path, so the cache has to go by the file
  // found and not by the name asked for.
  Files::instance().addSearchPath(dir);
  EXPECT_EQ(ta, cache.get("render_test_cache_a.png"));
  Files::instance().reset();

  Strong<Sprite> user(Sprite::create(b));
  Texture* tb = user->texture();
  ASSERT_NE(nullptr, tb);
  // References waiting in the pool would otherwise still count as users, and the purges below
  // would not find the textures unused.
  ReleasePool::instance().drain();
  EXPECT_EQ(2u, cache.size());

  Director::instance().purgeCaches();  // the cache is hooked in
  EXPECT_EQ(1u, cache.size()) << "the unused texture goes";
  EXPECT_EQ(nullptr, cache.cached(a));
  EXPECT_EQ(tb, cache.cached(b)) << "the texture a sprite shows stays";
  // The sprite was the last user of b, so the next purge returns 1 and empties the cache.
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
  // The same texture object goes through both rounds, each with a new platform and renderer. The
  // second round shows that it is uploaded again from its own copy of the picture.
  for (int round = 0; round < 2; ++round) {
    PlatformConfig cfg;
    cfg.width = 8;
    cfg.height = 8;
    cfg.headless = true;
    auto p = Platform::open(cfg);
    ASSERT_TRUE(p);
    Strong<Scene> scene(Scene::create());
    Director::instance().runScene(scene.get());
    // Held by the scene once it is added, so no Strong is needed.
    Sprite* s = Sprite::create(tex.get());
    // The 4x4 sprite is placed in the middle of the 8x8 output, so the pixel checked at (4, 4)
    // falls inside it.
    s->setPosition(4, 4);
    scene->addChild(s);
    p->step();
    EXPECT_TRUE(tex->onDevice());
    Strong<Image> shot(p->captureOutput());
    EXPECT_TRUE(near(kGreen, shot->pixel(4, 4))) << "round " << round;
    // The director lets go of the scene before the platform it was drawn on is closed. Only tex is
    // meant to live on.
    Director::instance().reset();
    p.reset();
    // The device copy goes with the renderer, while the Texture object itself stays valid for the
    // next round.
    EXPECT_FALSE(tex->onDevice());
    EXPECT_EQ(nullptr, Director::instance().renderer());
  }
}

}  // namespace

// Pictures and textures on the headless output: files written and read,
// bad and absurd input, texture updates, the texture cache and a replaced
// renderer.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Lifetime.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneFile.h"

#include "RenderSupport.h"

using namespace engine;
using namespace render_test;

namespace {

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
      {"shot.png", true, 0},  {"shot.PNG", true, 0},  {"shot.jpg", true, 40},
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

// Written in bands on several threads, a PNG must still decode to every
// pixel it was given, whatever the size: one band, several, rows of odd
// length, with and without alpha.
TEST(ImageFiles, PngDecodesToExactlyThePixelsWritten) {
  const struct { int w, h; } sizes[] = {{1, 1}, {3, 200}, {333, 257}, {600, 601}};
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

// ---- artists' files -------------------------------------------------------

// A little-endian RGBA TIFF, uncompressed, one strip. `extra` is the
// ExtraSamples value: 2 = colour as it is (unassociated alpha), 1 = colour
// already multiplied by alpha (associated).
std::string rgbaTiff(int w, int h, const std::vector<Color4B>& pixels, int extra) {
  std::string out = std::string("II*\0", 4);
  auto u16 = [&out](unsigned v) {
    out += static_cast<char>(v & 255);
    out += static_cast<char>(v >> 8);
  };
  auto u32 = [&](unsigned v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  const unsigned entries = 11, ifd = 8, bits = ifd + 2 + entries * 12 + 4, data = bits + 8;
  u32(ifd);
  u16(entries);
  auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
    u16(tag);
    u16(type);
    u32(count);
    if (type == 3 && count == 1) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  const unsigned kShort = 3, kLong = 4;
  entry(256, kShort, 1, static_cast<unsigned>(w));
  entry(257, kShort, 1, static_cast<unsigned>(h));
  entry(258, kShort, 4, bits);  // 8 bits per sample, four samples
  entry(259, kShort, 1, 1);     // no compression
  entry(262, kShort, 1, 2);     // RGB
  entry(273, kLong, 1, data);
  entry(277, kShort, 1, 4);
  entry(278, kShort, 1, static_cast<unsigned>(h));
  entry(279, kLong, 1, static_cast<unsigned>(w * h * 4));
  entry(284, kShort, 1, 1);  // samples interleaved
  entry(338, kShort, 1, static_cast<unsigned>(extra));
  u32(0);
  for (int i = 0; i < 4; ++i) u16(8);
  for (const Color4B& c : pixels) {
    out += static_cast<char>(c.r);
    out += static_cast<char>(c.g);
    out += static_cast<char>(c.b);
    out += static_cast<char>(c.a);
  }
  return out;
}

// The system's TIFF decoder multiplies colour by alpha: the engine gives the
// picture's own colour back, whichever way the file stores it.
TEST(ImageFiles, ATiffWithTransparencyKeepsItsColour) {
  const std::vector<Color4B> colours = {
      {255, 255, 255, 128}, {200, 100, 40, 200}, {90, 180, 250, 160}, {255, 0, 128, 255},
      {12, 240, 66, 230},   {250, 250, 10, 140}, {0, 0, 0, 0},        {77, 66, 55, 255},
  };
  for (int extra : {2, 1}) {
    SCOPED_TRACE(extra == 2 ? "plain colour in the file" : "colour x alpha in the file");
    std::vector<Color4B> stored = colours;
    if (extra == 1) {
      for (Color4B& c : stored) {
        c = Color4B(static_cast<uint8_t>(c.r * c.a / 255), static_cast<uint8_t>(c.g * c.a / 255),
                    static_cast<uint8_t>(c.b * c.a / 255), c.a);
      }
    }
    const std::string file = rgbaTiff(4, 2, stored, extra);
    LogCapture log;
    Strong<Image> image(Image::createFromMemory(file.data(), file.size(), "fixture.tif"));
    ASSERT_TRUE(image) << log.text();
    ASSERT_EQ(4, image->width());
    ASSERT_EQ(2, image->height());
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const Color4B want = colours[i], got = image->pixel(static_cast<int>(i % 4), static_cast<int>(i / 4));
      EXPECT_EQ(want.a, got.a) << "pixel " << i;
      if (want.a == 0) continue;
      // Colour x alpha / 255 held in 8 bits loses up to 255 / alpha steps.
      const int slack = 255 / want.a + 1;
      EXPECT_NEAR(want.r, got.r, slack) << "pixel " << i;
      EXPECT_NEAR(want.g, got.g, slack) << "pixel " << i;
      EXPECT_NEAR(want.b, got.b, slack) << "pixel " << i;
    }
  }
}

// What the PNG decoder warns of reaches the engine's log, once per file, and
// never the terminal directly; the picture is decoded as usual.
TEST(ImageFiles, PngDecoderWarningsGoThroughTheLogOncePerFile) {
  Strong<Image> original(Image::create(5, 3, Color4B(20, 140, 230, 255)));
  original->setPixel(4, 2, Color4B(250, 10, 10, 90));
  const std::string plain = tempPath("warned-source.png"), warned = tempPath("warned.png");
  ASSERT_TRUE(original->save(plain, true));
  std::ifstream in(plain, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string png = bytes.str();
  // A text chunk whose checksum is wrong, right after the header chunk: an
  // ancillary chunk the decoder skips with a warning.
  const std::string chunk =
      std::string("\0\0\0\x0a", 4) + std::string("tEXtComment\0hi", 14) + std::string("\0\0\0\0", 4);
  png.insert(8 + 25, chunk);
  std::ofstream(warned, std::ios::binary) << png;

  std::fflush(stderr);
  const std::string errPath = tempPath("warned-stderr.txt");
  int saved = dup(2);
  int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(err, 0);
  dup2(err, 2);
  LogCapture log;
  Strong<Image> first(Image::createFromFile(warned));
  Strong<Image> second(Image::createFromFile(warned));
  std::fflush(stderr);
  dup2(saved, 2);
  ::close(saved);
  ::close(err);
  std::ifstream errIn(errPath);
  std::stringstream printed;
  printed << errIn.rdbuf();
  EXPECT_EQ("", printed.str()) << "the decoder wrote to the terminal itself";
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(1, log.lines()) << log.text();
  EXPECT_TRUE(log.contains("IMAGE: \"" + warned + "\": ")) << log.text();
  EXPECT_TRUE(log.contains("tEXt")) << log.text();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(original->pixel(x, y), first->pixel(x, y)) << x << "," << y;
  for (const std::string& p : {plain, warned, errPath}) std::remove(p.c_str());
}

// A content file that is missing or broken is said once per launch, however
// often it is asked for (a screen entered again and again asks each time).
TEST(ImageFiles, AMissingOrBrokenFileIsSaidOncePerLaunch) {
  const std::string broken = tempPath("broken-again.csb");
  std::ofstream(broken) << "{ not json";
  const struct {
    const char* what;
    std::function<void()> load;
  } cases[] = {
      {"missing picture", [] { Strong<Image> i(Image::createFromFile(tempPath("absent-again.png"))); }},
      {"missing scene", [] { (void)SceneFile::load(tempPath("absent-again.csb")); }},
      {"broken scene", [broken] { (void)SceneFile::load(broken); }},
      {"missing particle", [] { Strong<ParticleSystem> p(ParticleSystem::create(tempPath("absent.plist"))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    for (int entry = 0; entry < 10; ++entry) c.load();
    EXPECT_EQ(1, log.lines()) << log.text();
    resetForRelaunch();
    c.load();
    EXPECT_EQ(2, log.lines()) << "a new launch says it again: " << log.text();
  }
  std::remove(broken.c_str());
  ReleasePool::instance().drain();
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

// Files a few dozen bytes long whose headers claim sizes over the limit: each
// is refused from its header with one line naming it, before any pixel
// memory is taken (the sanitizer build would report a 14 GB allocation).
TEST(ImageFiles, AHeaderClaimingTooManyPixelsIsRefusedBeforeDecoding) {
  auto be = [](unsigned v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  auto png = [&](unsigned w, unsigned h) {
    // A well-formed IHDR chunk, checksum included: only its size is wrong.
    const std::string chunk = "IHDR" + be(w, 4) + be(h, 4) + std::string("\x08\x06\x00\x00\x00", 5);
    const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13, 4) + chunk + be(static_cast<unsigned>(crc), 4) +
           std::string(64, '\0');
  };
  auto jpeg = [&](unsigned w, unsigned h) {
    // SOI, an APP0 segment to walk past, then a baseline frame header.
    return std::string("\xFF\xD8", 2) + std::string("\xFF\xE0", 2) + be(16, 2) + std::string("JFIF\0", 5) +
           std::string(9, '\1') + std::string("\xFF\xC0", 2) + be(11, 2) + "\x08" + be(h, 2) + be(w, 2) +
           std::string("\x01\x01\x11\x00", 4) + std::string(64, '\0');
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool overLimit;
  } cases[] = {
      {"huge.png", png(60000, 60000), true},
      {"wide.png", png(kMaxImageSide + 1, 1), true},
      {"many-pixels.png", png(kMaxImageSide, kMaxImagePixels / kMaxImageSide + 1), true},
      {"huge.jpg", jpeg(60000, 60000), true},
      {"tall.jpg", jpeg(16, kMaxImageSide + 1), true},
      // At the limit the header passes; the missing body then fails decoding.
      {"at-limit.png", png(kMaxImageSide, kMaxImagePixels / kMaxImageSide), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tempPath(c.name);
    {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_TRUE(f);
      std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
      std::fclose(f);
    }
    LogCapture log;
    EXPECT_EQ(nullptr, Image::createFromFile(path));
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_TRUE(log.contains("IMAGE: cannot load \"" + path + "\": ")) << log.text();
    EXPECT_EQ(c.overLimit, log.contains("over the limit")) << log.text();
    std::remove(path.c_str());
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

// Pictures decoded ahead, several at once, are the ones get() would decode:
// the same textures afterwards, the same pixels, one texture per file; a
// missing or broken file is left to get(), which reports it once.
TEST(TextureCacheTest, PicturesDecodedAheadAreWhatGetWouldDecode) {
  Director::instance().reset();
  TextureCache& cache = TextureCache::instance();
  cache.clear();
  const std::string dir = std::string(TEST_BINARY_DIR) + "/render_test_ahead";
  std::filesystem::create_directories(dir);
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    Strong<Image> picture(Image::create(3 + i, 2 + i % 3, Color4B(static_cast<uint8_t>(20 * i), 90, 200, 255)));
    picture->setPixel(1, 1, Color4B(1, 2, 3, static_cast<uint8_t>(100 + i)));
    names.push_back("p" + std::to_string(i) + ".png");
    ASSERT_TRUE(picture->save(dir + "/" + names.back()));
  }
  {
    FILE* f = std::fopen((dir + "/broken.png").c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  Files::instance().reset();
  Files::instance().addSearchPath(dir);
  std::vector<std::string> asked = names;
  asked.push_back("p3.png");  // twice
  asked.push_back("broken.png");
  asked.push_back("missing.png");
  LogCapture log;
  cache.preload(asked);
  EXPECT_EQ(0, log.lines()) << "nothing reported ahead: " << log.text();
  EXPECT_EQ(names.size(), cache.size()) << "one texture a file, nothing for the broken or missing ones";
  for (const std::string& name : names) {
    Texture* ahead = cache.cached(name);
    ASSERT_NE(nullptr, ahead) << name;
    EXPECT_EQ(ahead, cache.get(name)) << name << " is found, not decoded again";
    Strong<Image> direct(Image::createFromFile(name));
    ASSERT_TRUE(direct && ahead->image());
    ASSERT_EQ(direct->byteSize(), ahead->image()->byteSize());
    EXPECT_EQ(0, std::memcmp(direct->pixels(), ahead->image()->pixels(), direct->byteSize())) << name;
    EXPECT_EQ(name, ahead->path());
  }
  EXPECT_EQ(nullptr, cache.get("broken.png"));
  EXPECT_EQ(nullptr, cache.get("missing.png"));
  EXPECT_EQ(2, log.lines()) << log.text();
  ReleasePool::instance().drain();
  Files::instance().reset();
  cache.clear();
  std::filesystem::remove_all(dir);
}

// Pictures decoded ahead arrive over the frames that follow, on threads of
// their own or, with none, a few a frame on the frame thread. Either way they
// outlive the frames' release-pool drains, a get() meanwhile waits for its
// own picture instead of decoding it again, and what the frame thread had to
// decode itself is counted.
TEST(TextureCacheTest, PicturesDecodedAheadArriveInTheFramesThatFollow) {
  Director::instance().reset();
  TextureCache& cache = TextureCache::instance();
  cache.clear();
  const std::string dir = std::string(TEST_BINARY_DIR) + "/render_test_later";
  std::filesystem::create_directories(dir);
  std::vector<std::string> names;
  std::vector<Strong<Image>> written;
  for (int i = 0; i < 24; ++i) {
    // Big enough that a frame's share on the frame thread is not all of them.
    Strong<Image> picture(Image::create(400 + i, 300, Color4B(static_cast<uint8_t>(10 * i), 90, 200, 255)));
    for (int y = 0; y < 300; ++y) picture->setPixel((y * 7 + i) % 400, y, Color4B(1, 2, 3, static_cast<uint8_t>(y)));
    names.push_back("later" + std::to_string(i) + ".png");
    ASSERT_TRUE(picture->save(dir + "/" + names.back()));
    written.push_back(picture);
  }
  const unsigned threadsAtStart = cache.decodeThreads();
  struct Case {
    const char* what;
    unsigned threads;
  } cases[] = {{"on threads", 3}, {"on the frame thread", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cache.clear();
    Files::instance().reset();
    Files::instance().addSearchPath(dir);
    cache.setDecodeThreads(c.threads);
    std::vector<std::string> asked = names;
    asked.push_back("missing.png");
    LogCapture log;
    const std::size_t onDemandBefore = cache.decodedOnDemand();
    cache.decodeAhead(asked);
    EXPECT_EQ(names.size(), cache.decodingAhead()) << "the missing one is left to get()";
    int frames = 0;
    std::size_t mostInAFrame = 0;
    while (cache.decodingAhead() > 0 && frames < 2000) {
      const std::size_t before = cache.size();
      Director::instance().frame(1.0 / 60);  // drains the release pool
      mostInAFrame = std::max(mostInAFrame, cache.size() - before);
      ++frames;
      if (c.threads > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(0u, cache.decodingAhead()) << "still on their way after " << frames << " frames";
    EXPECT_EQ(names.size(), cache.size());
    if (c.threads == 0) {
      EXPECT_LT(mostInAFrame, names.size()) << "spread over frames, not all in one";
    }
    EXPECT_EQ(onDemandBefore, cache.decodedOnDemand()) << "none decoded as it was asked for";
    for (std::size_t i = 0; i < names.size(); ++i) {
      Texture* t = cache.cached(names[i]);
      ASSERT_TRUE(t && t->image()) << names[i];
      ASSERT_EQ(written[i]->byteSize(), t->image()->byteSize());
      EXPECT_EQ(0, std::memcmp(written[i]->pixels(), t->image()->pixels(), written[i]->byteSize())) << names[i];
      EXPECT_EQ(names[i], t->path());
    }
    EXPECT_EQ(0, log.lines()) << log.text();

    // Asked for while still on its way: waited for (or decoded there, when no
    // thread has begun it), and kept once, with the others still arriving.
    cache.clear();
    Files::instance().addSearchPath(dir);
    cache.decodeAhead(names);
    Texture* last = cache.get(names.back());
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(last, cache.get(names.back()));
    for (int i = 0; cache.decodingAhead() > 0 && i < 2000; ++i) {
      Director::instance().frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(names.size(), cache.size());
    EXPECT_EQ(last, cache.cached(names.back()));

    // Given up on: a clear while they are on their way leaves nothing behind.
    cache.clear();
    cache.decodeAhead(names);
    cache.clear();
    EXPECT_EQ(0u, cache.decodingAhead());
    EXPECT_EQ(0u, cache.size());
    Director::instance().frame(1.0 / 60);
    EXPECT_EQ(0u, cache.size()) << "nothing arrives after the clear";
  }
  cache.setDecodeThreads(threadsAtStart);
  ReleasePool::instance().drain();
  Files::instance().reset();
  cache.clear();
  std::filesystem::remove_all(dir);
}

// Textures outlive the renderer that drew them and come back on the next.
TEST(TextureCacheTest, AMissingPictureIsLookedForAndReportedOnceUntilAPurge) {
  Director::instance().reset();
  TextureCache& cache = TextureCache::instance();
  cache.clear();
  const std::string dir = std::string(TEST_BINARY_DIR) + "/render_test_late";
  std::filesystem::create_directories(dir);
  std::remove((dir + "/star.png").c_str());
  Files::instance().reset();
  Files::instance().addSearchPath(dir);

  LogCapture log;
  for (int i = 0; i < 1000; ++i) {
    Strong<Sprite> s(Sprite::create("star.png"));
    ASSERT_FALSE(s->hasPicture());
  }
  EXPECT_EQ(1, log.lines()) << "a thousand uses, one line";
  EXPECT_TRUE(log.contains("\"star.png\": file not found")) << log.text();

  // The file arrives: it is found once the caches are purged (as at every
  // screen change), not before.
  ASSERT_TRUE(Strong<Image>(Image::create(2, 2, kRed))->save(dir + "/star.png"));
  EXPECT_EQ(nullptr, cache.get("star.png"));
  Director::instance().purgeCaches();
  Texture* found = cache.get("star.png");
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(Size(2, 2), found->size());

  // Forgotten when the search paths change too.
  log.clear();
  EXPECT_EQ(nullptr, cache.get("other.png"));
  ASSERT_TRUE(Strong<Image>(Image::create(3, 1, kBlue))->save(dir + "/other.png"));
  Files::instance().addSearchPath(dir);
  EXPECT_NE(nullptr, cache.get("other.png"));
  EXPECT_EQ(1, log.lines()) << log.text();
  Files::instance().reset();
  cache.clear();
  std::filesystem::remove_all(dir);
}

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
    // Drawn through SDL, so the picture goes to the device: the software
    // output's shortcuts would write it into the output without it.
    p->renderer().setSoftwareShortcuts(false);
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

}  // namespace

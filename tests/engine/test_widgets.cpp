// Bitmap fonts and labels, progress bars, menus and motion streaks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MotionStreak.h"
#include "engine/ProgressBar.h"
#include "test_widgets_support.h"

using namespace engine;
using namespace widgets_test;

namespace {

// ---- fonts ----

TEST(BitmapFontParse, ReadsPagesGlyphsAndKerning) {
  // The sample mixes what a reader has to cope with: CRLF line ends, runs of blanks between
  // fields, an empty quoted value and quoted values with a space in them. The two glyphs sit on
  // different pages, so a page number that is dropped would show.
  const std::string text =
      "info face=\"Big Digits\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
      "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=2 packed=0\r\n"
      "page id=0 file=\"digits_0.png\"\r\n"
      "page id=1 file=\"digits 1.png\"\r\n"
      "chars count=2\r\n"
      "char id=48   x=10  y=20  width=18  height=26  xoffset=-1  yoffset=3  xadvance=17  page=1  chnl=15\r\n"
      "char id=20320 x=0 y=0 width=30 height=30 xoffset=0 yoffset=0 xadvance=32 page=0 chnl=15\r\n"
      "kernings count=1\r\n"
      "kerning first=48  second=20320  amount=-3\r\n";
  FontDesc f;
  LogCapture log;
  ASSERT_TRUE(BitmapFont::parse(text, "big.fnt", &f)) << log.text();
  EXPECT_EQ(f.lineHeight, 36);
  EXPECT_EQ(f.base, 29);
  EXPECT_EQ(f.scaleW, 256);
  EXPECT_EQ(f.scaleH, 128);
  EXPECT_EQ(f.pages, (std::vector<std::string>{"digits_0.png", "digits 1.png"}));
  // '0' is code 48, the first char line. Its x, y, width and height all differ, so two swapped
  // fields would fail the rect check.
  const FontGlyph* zero = f.glyph('0');
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->rect, Rect(10, 20, 18, 26));
  EXPECT_EQ(zero->xOffset, -1);
  EXPECT_EQ(zero->yOffset, 3);
  EXPECT_EQ(zero->xAdvance, 17);
  EXPECT_EQ(zero->page, 1);
  ASSERT_NE(f.glyph(20320), nullptr);
  // A kerning pair is ordered. The file declares 48 followed by 20320, so the reverse pair has no
  // entry and gives 0.
  EXPECT_EQ(f.kerningAmount('0', 20320), -3);
  EXPECT_EQ(f.kerningAmount(20320, '0'), 0);
}

TEST(BitmapFontParse, BrokenFontsGiveNoFontAndOneLine) {
  const std::string common = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n";
  const std::string page = "page id=0 file=\"a.png\"\n";
  const struct {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"empty", "", "no \"common\" line"},
      {"binary font", std::string("BMF\x03\x01\x00\x00", 7), "line 1: contains a NUL byte"},
      {"no page", common, "no \"page\" line"},
      {"no line height", "common base=16\n" + page, "line 1: common lineHeight: missing"},
      {"width not a number", common + page + "char id=65 x=0 y=0 width=abc height=4\n",
       "line 3: char width: expected an integer, got \"abc\""},
      {"negative width", common + page + "char id=65 x=0 y=0 width=-5 height=4\n",
       "line 3: char width: -5 is out of range 0..16384"},
      {"absurd advance", common + page + "char id=65 xadvance=1000000000000\n", "line 3: char xadvance:"},
      {"no char id", common + page + "char x=1\n", "line 3: char id: missing"},
      {"unterminated quote", common + "page id=0 file=\"a.png\n", "line 2: unterminated quote in field \"file\""},
      {"XML font", "<?xml version=\"1.0\"?>\n<font><info face=\"a\"/></font>\n",
       "XML .fnt is not supported; export the text format"},
      {"XML font without a declaration", "\xEF\xBB\xBF  <font>\n", "XML .fnt is not supported"},
      {"a thousand pages and more", "common lineHeight=20 pages=5000\n" + page,
       "line 1: common pages: 5000 is out of range"},
      {"page without file", common + "page id=0\n", "line 2: page file: missing"},
      {"glyph on a missing page", common + page + "char id=65 page=3\n",
       "glyph 65 is on page 3, which is not declared"},
      {"page gap", common + "page id=1 file=\"b.png\"\n", "page 0 is not declared"},
      {"kerning without amount", common + page + "kerning first=1 second=2\n", "line 3: kerning amount: missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FontDesc f;
    f.lineHeight = 77;
    forgetFileProblems();  // each case as a launch's first look at the file
    LogCapture log;
    EXPECT_FALSE(BitmapFont::parse(c.text, "bad.fnt", &f));
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_EQ(log.text().rfind("FONT: \"bad.fnt\": ", 0), 0u) << log.text();
    EXPECT_TRUE(log.contains(c.expected)) << "expected \"" << c.expected << "\", got " << log.text();
    EXPECT_EQ(f.lineHeight, 77) << "a rejected font leaves the description alone";
  }
}

TEST(BitmapFontParse, WhatExportersWriteIsRead) {
  const std::string common = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n";
  const std::string page = "page id=0 file=\"a.png\"\n";
  const struct {
    const char* what;
    std::string text;
    int glyph;  // a glyph that must be there (0: none)
    std::size_t pages;
    const char* firstPage;
  } cases[] = {
      {"a quote as the letter", common + page + "char id=34 x=1 y=2 width=3 height=4 letter=\"\"\" page=0\n", 34, 1,
       "a.png"},
      {"a quote inside a value", common + "page id=0 file=\"it\"s.png\"\n", 0, 1, "it\"s.png"},
      {"a quoted value with blanks", common + "page id=0 file=\"my page.png\" extra=1\n", 0, 1, "my page.png"},
      {"an unknown word", common + page + "char id=65 x=1 flipped width=3\n", 65, 1, "a.png"},
      {"an unknown field", common + page + "char id=66 x=1 outline=\"2\" width=3\n", 66, 1, "a.png"},
      {"hundreds of pages",
       [] {
         std::string t = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=300\n";
         for (int i = 0; i < 300; ++i)
           t += "page id=" + std::to_string(i) + " file=\"p" + std::to_string(i) + ".png\"\n";
         return t + "char id=20320 x=0 y=0 width=8 height=8 page=299\n";
       }(),
       20320, 300, "p0.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FontDesc f;
    LogCapture log;
    ASSERT_TRUE(BitmapFont::parse(c.text, "tool.fnt", &f)) << log.text();
    EXPECT_EQ(log.lines(), 0) << log.text();
    if (c.glyph) {
      const FontGlyph* g = f.glyph(c.glyph);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->rect.size.width, c.glyph == 20320 ? 8 : 3) << "fields after the odd one are still read";
    }
    EXPECT_EQ(f.pages.size(), c.pages);
    EXPECT_EQ(f.pages[0], c.firstPage);
  }
}

TEST(BitmapFontParse, SeedCorpusAndDemoFontAreValid) {
  std::vector<std::string> paths;
  for (const auto& name : sourceFiles("fuzz/corpus/fnt")) paths.push_back("fuzz/corpus/fnt/" + name);
  paths.push_back("examples/widgets_demo/digits.fnt");
  // sourceFiles returns an empty list when the folder cannot be opened. The demo font alone makes
  // one path, so asking for more than one keeps a missing corpus from passing unnoticed.
  ASSERT_GT(paths.size(), 1u);
  for (const auto& path : paths) {
    FontDesc f;
    LogCapture log;
    // The path relative to the source tree doubles as the font's name, so a failure message tells
    // which file was refused.
    EXPECT_TRUE(BitmapFont::parse(readText(std::string(TEST_SOURCE_DIR) + "/" + path), path, &f)) << log.text();
    EXPECT_FALSE(f.glyphs.empty()) << path;
  }
}

// ---- labels ----

class LabelTest : public ::testing::Test {
protected:
  // ContentRoot resets Files and points it at this test's own folder, which is why the tests can
  // name the font "fonts/num.fnt" without the folder.
  void SetUp() override {
    dir = freshDir(currentTestName());
    root.reset(new ContentRoot(dir));
    writeDigitFont(dir + "/fonts", "num");
  }
  // No Director runs in this fixture, so the release pool is drained by hand. That comes before
  // the purge, so that labels still waiting in the pool no longer hold on to a font when unused
  // ones are looked for.
  void TearDown() override {
    root.reset();
    ReleasePool::instance().drain();
    BitmapFont::purgeUnused();
  }
  std::string dir;
  std::unique_ptr<ContentRoot> root;
};

TEST_F(LabelTest, LaysOutGlyphsWithOffsetsKerningAndLines) {
  const struct {
    const char* text;
    Size size;
    std::vector<Rect> glyphs;
  } cases[] = {
      // Glyphs: 10 x 20, xoffset 1, yoffset 2, advance 12; "11" kerns by -2.
      {"12", {24, 24}, {{1, 2, 10, 20}, {13, 2, 10, 20}}},
      {"11", {22, 24}, {{1, 2, 10, 20}, {11, 2, 10, 20}}},
      {"1 2", {24, 24}, {{1, 2, 10, 20}, {13, 2, 10, 20}}},  // no space in the font: skipped
      {"12\n3", {24, 48}, {{1, 26, 10, 20}, {13, 26, 10, 20}, {1, 2, 10, 20}}},
      {"", {0, 0}, {}},
  };
  // One label serves every case, so each setText has to replace the layout of the case before. The
  // empty text comes last and must clear two lines of glyphs.
  Label* label = Label::create("fonts/num.fnt");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->font(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    label->setText(c.text);
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(label->contentSize(), c.size);
    // Asserted, not just expected, because the loop below indexes the layout by the expected
    // count.
    ASSERT_EQ(label->layout().size(), c.glyphs.size());
    for (std::size_t i = 0; i < c.glyphs.size(); ++i) EXPECT_EQ(label->layout()[i].rect, c.glyphs[i]) << "glyph " << i;
  }
}

TEST_F(LabelTest, MissingOrBrokenFontGivesAnEmptyLabelThatKeepsItsText) {
  writeFile(dir + "/fonts/bad.fnt", "common lineHeight=x\n");
  const struct {
    const char* file;
    const char* expected;
  } cases[] = {{"fonts/none.fnt", "FONT: \"fonts/none.fnt\": file not found"},
               {"fonts/bad.fnt", "FONT: \"fonts/bad.fnt\": line 1: common lineHeight: expected an integer"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    LogCapture log;
    Label* label = Label::create(c.file, "123");
    // A font that fails to load still gives a label. Code that wants to know whether the text can
    // be drawn has to ask font(), not test the pointer.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font(), nullptr);
    EXPECT_EQ(label->text(), "123");
    EXPECT_EQ(label->contentSize(), Size(0, 0));
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains(c.expected)) << log.text();
    // The text can still be changed without a font, so setText must not depend on one.
    label->setText("45");
    EXPECT_EQ(label->text(), "45");
  }
}

TEST(Utf8, DecodesAndReplacesBrokenBytes) {
  // One character of each length from one to four bytes. For example C3 A9 carries the bits 3 and
  // 0x29, and 3 * 64 + 0x29 = 0xE9.
  EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80"), (std::vector<int>{'a', 0xE9, 0x4F60, 0x1F600}));
  EXPECT_EQ(decodeUtf8("\xC3"), (std::vector<int>{0xFFFD}));
  EXPECT_EQ(decodeUtf8("\xFFz"), (std::vector<int>{0xFFFD, 'z'}));
  // A three-byte sequence cut short after two bytes gives one replacement for each of those bytes.
  // The 'z' that broke it off is then decoded as itself and not swallowed.
  EXPECT_EQ(decodeUtf8("\xE4\xBDz"), (std::vector<int>{0xFFFD, 0xFFFD, 'z'}));
}

// Well-formed-looking sequences that no UTF-8 encoder writes: a longer form
// of a shorter character, the UTF-16 surrogates, and numbers above U+10FFFF.
// Each of their bytes is replaced, so none of them sneaks in a character
// ("/" or NUL) or a glyph id no text can hold.
TEST(Utf8, SequencesNoEncoderWritesAreReplaced) {
  // Bit arithmetic alone would accept the refused rows: E0 80 AF comes to 0x2F, ED A0 80 to 0xD800
  // and F4 90 80 80 to 0x110000. The decoder therefore has to check the resulting range as well as
  // the shape of the bytes. The edge rows hold the nearest values that must still pass.
  const struct {
    const char* what;
    std::string bytes;
    std::vector<int> expected;
  } cases[] = {
      {"two-byte NUL", "\xC0\x80", {0xFFFD, 0xFFFD}},
      {"two-byte slash", "\xC1\xAF", {0xFFFD, 0xFFFD}},
      {"three-byte slash", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"four-byte A", "\xF0\x80\x81\x81", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"surrogate", "\xED\xA0\x80z", {0xFFFD, 0xFFFD, 0xFFFD, 'z'}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"lead byte F7", "\xF7\xBF\xBF\xBF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      // The edges that are fine.
      {"smallest two-byte", "\xC2\x80", {0x80}},
      {"smallest three-byte", "\xE0\xA0\x80", {0x800}},
      {"last before the surrogates", "\xED\x9F\xBF", {0xD7FF}},
      {"smallest four-byte", "\xF0\x90\x80\x80", {0x10000}},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
  }
}

class WidgetDrawTest : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    dir = freshDir(currentTestName());
    root.reset(new ContentRoot(dir));
    writeDigitFont(dir, "num");
  }
  // The base goes first: it resets the Director and drains the pool while the platform is still
  // open, then closes it. By the time of the font purge the scene and its labels have been let go,
  // so no drain is needed here.
  void TearDown() override {
    DrawTest::TearDown();
    root.reset();
    BitmapFont::purgeUnused();
  }
  std::string dir;
  std::unique_ptr<ContentRoot> root;
};

TEST_F(WidgetDrawTest, LabelDrawsAtItsAnchorInItsColourAndOpacity) {
  Label* label = Label::create("num.fnt", "0");
  label->setPosition(32, 32);  // centred: the 12 x 24 box spans x 26..38, y 20..44
  scene->addChild(label);
  frame();
  // The glyph box: x 27..37, y 22..42 (xoffset 1, yoffset 2 from the top).
  EXPECT_GT(static_cast<int>(at(32, 32).r), 200);
  EXPECT_LT(static_cast<int>(at(24, 32).r), 50) << "left of the text";
  EXPECT_LT(static_cast<int>(at(32, 44).r), 50) << "above the glyph";

  label->setColor(Color3B(0, 255, 0));
  frame();
  EXPECT_LT(static_cast<int>(at(32, 32).r), 50);
  EXPECT_GT(static_cast<int>(at(32, 32).g), 200);

  label->setOpacity(0);
  frame();
  EXPECT_LT(static_cast<int>(at(32, 32).g), 10);

  label->setOpacity(255);
  // The glyph moves from x 27..37, y 22..42 to x 33..43, y 34..54. Both points probed below lay
  // inside the old box, so the left one turning dark shows that the text really moved.
  label->setAnchor({0, 0});  // now the box starts at (32, 32)
  frame();
  EXPECT_LT(static_cast<int>(at(30, 40).g), 50);
  EXPECT_GT(static_cast<int>(at(36, 40).g), 200);
}

TEST_F(WidgetDrawTest, ProgressBarFillsFromTheLeft) {
  writePng(dir + "/bar.png", 40, 10, Color4B(0, 255, 0, 255));
  ProgressBar* bar = ProgressBar::create("bar.png");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->contentSize(), Size(40, 10));
  bar->setAnchor({0, 0});
  bar->setPosition(10, 10);  // spans x 10..50
  scene->addChild(bar);
  // The last filled column is 10 + 40 * percent / 100 - 1, so 25 gives 19 and 50 gives 29. Values
  // outside 0..100 are clamped, and NaN, which compares false with every number, must end up as 0.
  // The order goes down as well as up, so a bar that could grow but not shrink would fail.
  const struct {
    float set;
    float percent;
    int lastGreenX;  // -1: none
  } cases[] = {{50, 50, 29}, {100, 100, 49}, {25, 25, 19}, {0, 0, -1}, {150, 100, 49}, {-5, 0, -1}, {NAN, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    bar->setPercent(c.set);
    EXPECT_FLOAT_EQ(bar->percent(), c.percent);
    frame();
    if (c.lastGreenX >= 10) {
      EXPECT_GT(static_cast<int>(at(10, 15).g), 200) << "the left end";
      EXPECT_GT(static_cast<int>(at(c.lastGreenX, 15).g), 200) << "the last filled column";
    } else {
      EXPECT_LT(static_cast<int>(at(10, 15).g), 50) << "nothing filled";
    }
    // Skipped for a full bar, which has no empty part. The probe leaves one column free after the
    // fill, so the exact edge is not tested. For -1 it reads column 1, left of the bar.
    if (c.lastGreenX + 1 < 50) {
      EXPECT_LT(static_cast<int>(at(c.lastGreenX + 2, 15).g), 50) << "past the fill";
    }
  }
}

TEST_F(WidgetDrawTest, ProgressBarWithoutPictureDrawsNothingAndSaysSo) {
  LogCapture log;
  ProgressBar* bar = ProgressBar::create("missing.png");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("missing.png"));
  EXPECT_EQ(bar->texture(), nullptr);
  scene->addChild(bar);
  frame();
  // The bar is the only thing added to the scene, so a count of zero geometry calls speaks for the
  // bar itself.
  EXPECT_EQ(platform->renderer().geometryCalls(), 0);
}

TEST_F(WidgetDrawTest, MotionStreakLeavesAFadingTrail) {
  MotionStreak* streak = MotionStreak::create(0.5f, 3, 6, Color3B(255, 0, 0));
  ASSERT_NE(streak, nullptr);
  scene->addChild(streak);
  // x runs from 10 to 54 in steps of 4, which is 12 positions with one frame each. That takes 12 /
  // 60 = 0.2 s, less than the 0.5 s fade, so no point has expired when they are counted.
  for (int x = 10; x <= 54; x += 4) {
    streak->setPosition(static_cast<float>(x), 32);
    frame();
  }
  EXPECT_EQ(streak->points().size(), 12u) << "every 4-point step is at least the 3-point minimum";
  EXPECT_GT(static_cast<int>(at(40, 32).r), 100) << "on the trail";
  EXPECT_LT(static_cast<int>(at(40, 40).r), 20) << "beside the trail";
  // The newest part is the most opaque.
  EXPECT_GT(at(50, 32).r, at(20, 32).r);

  // Small steps below the minimum segment add no points.
  streak->setPosition(55, 32);
  frame();
  EXPECT_EQ(streak->points().size(), 12u);

  // 40 frames are about 0.67 s, longer than the 0.5 s fade. The check below tolerates one point
  // left at the streak's present position.
  for (int i = 0; i < 40; ++i) frame();  // standing still past the fade time
  EXPECT_LE(streak->points().size(), 1u);
  EXPECT_LT(static_cast<int>(at(40, 32).r), 20) << "the trail has faded";
}

// ---- menus ----

class MenuTest : public SceneTest {
protected:
  // The base must run first: it resets the Director, whose input takes the listener below, and
  // creates the scene that the menu is added to.
  void SetUp() override {
    SceneTest::SetUp();
    dir = freshDir(currentTestName());
    root.reset(new ContentRoot(dir));
    writePng(dir + "/n.png", 40, 20, Color4B(255, 0, 0, 255));
    writePng(dir + "/p.png", 40, 20, Color4B(0, 255, 0, 255));
    writePng(dir + "/d.png", 40, 20, Color4B(0, 0, 255, 255));
    // Below everything: sees the touches that the menu leaves alone.
    below = TouchListener::create();
    // Returning true claims the touch, so the counter goes up once for each touch the menu has
    // passed on.
    below->onBegan = [this](Touch&) {
      ++belowTouches;
      return true;
    };
    input().addTouchListener(below, 1);
    item = ImageMenuItem::create("n.png", "p.png", "d.png", [this](MenuItem*) { ++calls; });
    item->setPosition(100, 100);  // spans 80..120 x 90..110
    menu = Menu::create({item});
    scene->addChild(menu);
  }
  // The listener and the item's call-back both capture this fixture. The base resets the Director,
  // through which they are reached, while the members they use still exist.
  void TearDown() override {
    SceneTest::TearDown();
    root.reset();
  }
  std::string dir;
  std::unique_ptr<ContentRoot> root;
  // These are plain pointers that keep nothing alive. A test that takes the menu out of the tree
  // and still wants to look at it needs a Strong of its own.
  TouchListener* below = nullptr;
  ImageMenuItem* item = nullptr;
  Menu* menu = nullptr;
  int calls = 0;
  int belowTouches = 0;
};

TEST_F(MenuTest, CallBackRunsOnlyOnReleaseInsideTheItem) {
  struct Step {
    char kind;  // d = down, m = move, u = up, c = cancel
    Vec2 at;
  };
  // The item spans 80..120 x 90..110. The "out and back in" case comes back at a different point
  // from where it began, so what counts is being inside the item at release, not returning to the
  // start.
  const struct {
    const char* what;
    std::vector<Step> steps;
    int calls;
  } cases[] = {
      {"tap inside", {{'d', {100, 100}}, {'u', {101, 100}}}, 1},
      {"down inside, up outside", {{'d', {100, 100}}, {'m', {150, 100}}, {'u', {150, 100}}}, 0},
      {"down outside, up inside", {{'d', {150, 100}}, {'m', {100, 100}}, {'u', {100, 100}}}, 0},
      {"out and back in", {{'d', {85, 95}}, {'m', {200, 200}}, {'m', {115, 105}}, {'u', {115, 105}}}, 1},
      {"cancelled", {{'d', {100, 100}}, {'c', {100, 100}}}, 0},
      {"nothing before release", {{'d', {100, 100}}, {'m', {110, 100}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls = 0;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case 'd': input().touchDown(s.at); break;
        case 'm': input().touchMove(s.at); break;
        case 'u': input().touchUp(s.at); break;
        case 'c': input().touchCancel(); break;
      }
    }
    EXPECT_EQ(calls, c.calls);
    // "nothing before release" ends with the finger still down. It is lifted here at a point
    // outside the item, which must not count as a click, and no touch is left open.
    if (input().touchActive()) input().touchUp({0, 0});
    EXPECT_EQ(calls, c.calls) << "and nothing more afterwards";
  }
}

TEST_F(MenuTest, HeldItemShowsThePressedPictureAndSwallowsTheTouch) {
  EXPECT_EQ(item->shownSprite(), item->normalSprite());
  input().touchDown({100, 100});
  EXPECT_EQ(item->shownSprite(), item->pressedSprite());
  EXPECT_TRUE(item->pressedSprite()->visible());
  EXPECT_FALSE(item->normalSprite()->visible());
  // Leaving the item does not give up the touch. The menu keeps it, and moving back in presses the
  // item again without a new touchDown.
  input().touchMove({300, 300});
  EXPECT_EQ(item->shownSprite(), item->normalSprite()) << "not pressed while the finger is outside";
  input().touchMove({100, 100});
  EXPECT_EQ(item->shownSprite(), item->pressedSprite());
  input().touchUp({100, 100});
  EXPECT_EQ(item->shownSprite(), item->normalSprite());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(belowTouches, 0) << "the claimed touch was swallowed";

  input().touchDown({300, 300});  // no item there
  input().touchUp({300, 300});
  EXPECT_EQ(belowTouches, 1) << "a touch that hits no item is left to others";
}

TEST_F(MenuTest, HiddenOrDisabledItemsAndMenusAreIgnored) {
  // The menu is put under an extra node so that one case can hide an ancestor while item and menu
  // stay visible themselves.
  Node* holder = Node::create();
  menu->removeFromParent();
  holder->addChild(menu);
  scene->addChild(holder);
  const struct {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> mend;
  } cases[] = {
      {"item hidden", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
      {"item disabled", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); }},
      {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
      {"parent hidden", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
      {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both counters start at zero for each case, so the 0 calls and 1 passed touch below belong to
    // the spoiled state alone. The later count of 1 call comes from the tap after mending.
    calls = belowTouches = 0;
    c.spoil();
    input().touchDown({100, 100});
    input().touchUp({100, 100});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(belowTouches, 1) << "the touch passes on";
    c.mend();
    input().touchDown({100, 100});
    input().touchUp({100, 100});
    EXPECT_EQ(calls, 1) << "works again once mended";
  }
  item->setEnabled(false);
  EXPECT_EQ(item->shownSprite(), item->disabledSprite());
}

TEST_F(MenuTest, TopmostItemWinsAndACallBackMayRemoveTheMenu) {
  Strong<Menu> keep(menu);  // to look at it after it removed itself
  int topCalls = 0;
  // This runs while the menu is still handling the touch that caused it, so the menu must cope
  // with leaving the tree in the middle of its own dispatch.
  MenuItem* top = ImageMenuItem::create("n.png", "", "", [&](MenuItem*) {
    ++topCalls;
    menu->removeFromParent();
  });
  top->setPosition(110, 100);  // overlaps the first item
  top->setScale(0.5f);         // spans 100..120 x 95..105
  menu->addItem(top);
  // x = 104 lies in both items, 80..120 and 100..120. The one added last is on top and takes the
  // click alone.
  input().touchDown({104, 100});
  input().touchUp({104, 100});
  EXPECT_EQ(topCalls, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(menu->parent(), nullptr) << "removed by its own call-back";
  frames(1);
  // (90, 100) is inside the first item but left of the second, so a menu that was still listening
  // would raise calls. The final count of 1 also shows that the earlier tap did not reach the
  // listener below.
  input().touchDown({90, 100});
  input().touchUp({90, 100});
  EXPECT_EQ(calls, 0) << "a removed menu hears nothing";
  EXPECT_EQ(belowTouches, 1);
}

TEST_F(MenuTest, HitTestFollowsScaleAndRotation) {
  item->setScale(2);  // spans 60..140 x 80..120
  // This point is outside the unscaled item, 80..120 x 90..110, so the click proves that the hit
  // test uses the scale.
  input().touchDown({135, 115});
  input().touchUp({135, 115});
  EXPECT_EQ(calls, 1);
  item->setScale(1);
  item->setRotation(90);  // now 20 wide, 40 tall: spans 90..110 x 80..120
  // (115, 100) would hit the unturned item and (100, 117) would miss it. With the quarter turn
  // both answers swap, so a hit test that ignored rotation would fail on each.
  input().touchDown({115, 100});
  input().touchUp({115, 100});
  EXPECT_EQ(calls, 1) << "outside the turned item";
  input().touchDown({100, 117});
  input().touchUp({100, 117});
  EXPECT_EQ(calls, 2);
}

}  // namespace

// Drawing through the real SDL software renderer on a headless output:
// orientation, render textures, batching, deferred commands, missing
// pictures, sprites, clipping and blending.
#include <algorithm>
#include <cstring>

#include "RenderSupport.h"
#include "engine/Actions.h"
#include "engine/ScrollView.h"
#include "render/SoftwareBlit.h"
#include "render/SoftwareCopies.h"

using namespace engine;
using namespace render_test;

namespace {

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
      {12, top + 1, kRed, "top-left"},
      {24, top + 1, kGreen, "top-right"},
      {12, bottom - 2, kBlue, "bottom-left"},
      {24, bottom - 2, kWhite, "bottom-right"},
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

// A subtree drawn on the output between frames (createDrawn) holds exactly
// what drawing it into a render texture gives, keeping only the part drawn
// on; drawn into afterwards, it goes on as that render texture would; and
// the next frame shows the scene, not the subtree.
TEST_F(RenderTest, ASubtreeDrawnOnTheOutputIsWhatARenderTextureHolds) {
  scene->addChild(ColorLayer::create(Color4B(40, 40, 40, 255)));
  Node* holder = Node::create();
  holder->setPosition(6, 5);
  holder->setScale(1.5f);
  scene->addChild(holder);
  Strong<Texture> quads(Texture::create(quadrants(12, 10)));
  Strong<Texture> soft(Texture::create(Image::create(9, 7, Color4B(200, 100, 50, 128))));
  place(quads.get(), 2, 3, holder);
  Sprite* faded = place(soft.get(), 10, 8, holder);
  faded->setOpacity(150);
  faded->setColor(Color3B(255, 128, 40));
  frame();
  Strong<Image> screen(platform->captureOutput());
  ASSERT_TRUE(screen);

  Strong<RenderTexture> drawn(RenderTexture::createDrawn(holder, kW, kH));
  Strong<RenderTexture> into(RenderTexture::create(kW, kH));
  ASSERT_TRUE(drawn && into && into->drawNode(holder));
  int left = -1, top = -1;
  const Image* part = drawn->heldPart(&left, &top);
  ASSERT_NE(nullptr, part) << "held in memory";
  EXPECT_LT(part->width() * part->height(), kW * kH / 2);
  auto same = [](Image* a, Image* b) {
    return a && b && a->byteSize() == b->byteSize() && std::memcmp(a->pixels(), b->pixels(), a->byteSize()) == 0;
  };
  Strong<Image> a(drawn->readPixels()), b(into->readPixels());
  EXPECT_TRUE(same(a.get(), b.get())) << "read back";

  Strong<Texture> red(Texture::create(Image::create(4, 4, Color4B(255, 0, 0, 100))));
  Strong<Sprite> dot(Sprite::create(red.get()));
  dot->setAnchor({0, 0});
  for (RenderTexture* rt : {drawn.get(), into.get()}) ASSERT_TRUE(rt->drawNode(dot.get(), Affine::translation(13, 11)));
  EXPECT_EQ(nullptr, drawn->heldPart(nullptr, nullptr)) << "on the device once drawn into";
  a.reset(drawn->readPixels());
  b.reset(into->readPixels());
  EXPECT_TRUE(same(a.get(), b.get())) << "drawn into afterwards";

  frame();
  Strong<Image> after(platform->captureOutput());
  EXPECT_TRUE(same(screen.get(), after.get())) << "the next frame shows the scene";

  // A subtree that draws nothing holds nothing: a clear render texture.
  Strong<Node> empty(Node::create());
  Strong<RenderTexture> none(RenderTexture::createDrawn(empty.get(), kW, kH));
  ASSERT_TRUE(none);
  EXPECT_EQ(nullptr, none->heldPart(nullptr, nullptr));
  Strong<Image> clear(none->readPixels());
  ASSERT_TRUE(clear);
  EXPECT_TRUE(std::all_of(clear->pixels(), clear->pixels() + clear->byteSize(), [](uint8_t v) { return v == 0; }));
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
    EXPECT_FALSE(t->setPicture(c.keep ? "gone-kept.png" : "gone.png", c.keep));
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
      {25, 20, kWhite}, {39, 29, kWhite}, {15, 20, kBlack}, {25, 35, kBlack},
      {45, 20, kBlack}, {25, 5, kBlack},  {1, 1, kBlue},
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
    EXPECT_TRUE(near(c.drawn ? kWhite : kBlack, screenAt(c.wx, kH - 1 - c.wy)))
        << "world (" << c.wx << ", " << c.wy << ")";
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

// ---- software shortcuts -----------------------------------------------------

// Every kind of picture the shortcuts take or refuse, drawn a few frames so
// that copies are made, must give the very pixels of the plain path.
// Parts of a picture as a label draws its glyphs: pairs of triangles given
// to drawTriangles in one call, each quad over its part.
struct Glyph {
  Rect part;  // picture pixels, origin top-left
  Rect at;    // world
  Color4B color = kWhite;
};
Hook* glyphHook(Texture* tex, std::vector<Glyph> list) {
  Hook* h = Hook::create();
  h->onDraw = [tex, list](Renderer& rr) {
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    std::vector<Vertex> v;
    for (const Glyph& g : list) {
      const float u0 = g.part.minX() / tw, u1 = g.part.maxX() / tw;
      const float v0 = g.part.minY() / th, v1 = g.part.maxY() / th;
      const Vertex ll{{g.at.minX(), g.at.minY()}, g.color, {u0, v1}}, lr{{g.at.maxX(), g.at.minY()}, g.color, {u1, v1}};
      const Vertex ul{{g.at.minX(), g.at.maxY()}, g.color, {u0, v0}}, ur{{g.at.maxX(), g.at.maxY()}, g.color, {u1, v0}};
      v.insert(v.end(), {ll, lr, ul, ul, lr, ur});
    }
    rr.drawTriangles(tex, v.data(), static_cast<int>(v.size()));
  };
  return h;
}

TEST_F(RenderTest, SoftwareShortcutsLeaveEveryPixelAsThePlainPathDoes) {
  Renderer& r = platform->renderer();
  ASSERT_TRUE(r.software());
  Strong<Texture> opaque(Texture::create(pattern(23, 17, true)));
  Strong<Texture> seeThrough(Texture::create(pattern(19, 13, false)));
  Strong<Texture> blocky(Texture::create(pattern(7, 5, false)));
  blocky->setSmooth(false);
  Strong<Texture> square(Texture::create(pattern(15, 15, false)));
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
      {"pictures growing every frame, stretched anew each time (one partly off the output)",
       [&] {
         place(seeThrough.get(), 4.5f, 6.5f)->runAction(ScaleTo::create(1.0, 3.0f));
         place(opaque.get(), 30.3f, 12.6f)->runAction(ScaleTo::create(1.0, 2.5f, 1.5f));
         place(seeThrough.get(), 50.5f, 40.5f)->runAction(ScaleTo::create(1.0, 2.0f));
       }},
      {"pictures at their own size: opaque, tinted, see-through, at a fraction",
       [&] {
         place(opaque.get(), 2, 2);
         place(opaque.get(), 30.5f, 20.5f)->setColor(Color3B(255, 128, 0));
         place(seeThrough.get(), 20.7f, 3.2f);
       }},
      {"mirrored and upside down at their own size (flipped, turned by 180, scaled by -1), tinted, faded, "
       "off the output's edge; turned by 45 degrees",
       [&] {
         place(seeThrough.get(), 3.5f, 2.5f)->setFlipX(true);
         place(seeThrough.get(), 25.2f, 3.7f)->setFlipY(true);
         Sprite* both = place(opaque.get(), 45.5f, 4.5f);
         both->setFlipX(true);
         both->setFlipY(true);
         place(seeThrough.get(), 8.5f, 22.5f)->setRotation(180);
         Sprite* turned = place(opaque.get(), 30.6f, 24.3f);
         turned->setRotation(180);
         turned->setFlipX(true);
         turned->setColor(Color3B(200, 90, 255));
         place(seeThrough.get(), 50.5f, 26.5f)->setScaleX(-1);
         Sprite* low = place(seeThrough.get(), 10.5f, 40.5f);
         low->setScaleY(-1);
         low->setOpacity(120);
         Sprite* faded = place(opaque.get(), 60.3f, 44.6f);
         faded->setFlipX(true);
         faded->setOpacity(90);
         place(seeThrough.get(), -6.5f, 30.5f)->setFlipY(true);
         place(square.get(), 40.5f, 35.5f)->setRotation(45);
         Sprite* tilted = place(square.get(), 52.5f, 12.5f);
         tilted->setRotation(135);
         tilted->setScale(1.3f);
         tilted->setOpacity(170);
         Sprite* glowing = place(seeThrough.get(), 20.5f, 45.5f);
         glowing->setFlipX(true);
         glowing->setBlendFunc(BlendFunc::additive());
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
  auto glyphs = [&](Texture* tex, std::vector<Glyph> list) { scene->addChild(glyphHook(tex, std::move(list))); };
  auto part = [&](Texture* tex, Rect rect, float x, float y, float scaleX, float scaleY) {
    Sprite* s = place(tex, x, y);
    s->setTextureRect(rect);
    s->setScale(scaleX, scaleY);
    return s;
  };
  const Case parts[] = {
      {"glyphs: at their own size, at fractions, stretched, shrunk, tinted, faded, off the output's edge",
       [&] {
         glyphs(seeThrough.get(), {{Rect(3, 2, 7, 6), Rect(5, 5, 7, 6)},
                                   {Rect(10, 1, 8, 11), Rect(20.4f, 6.7f, 8, 11)},
                                   {Rect(0, 0, 9, 13), Rect(30.3f, 3.6f, 14.3f, 19.4f)},
                                   {Rect(5, 4, 11, 9), Rect(48.6f, 30.2f, 6.6f, 5.3f)},
                                   {Rect(2, 2, 9, 9), Rect(8.5f, 25.5f, 12.2f, 12.7f), Color4B(200, 90, 255, 255)},
                                   {Rect(6, 0, 13, 13), Rect(25.1f, 28.8f, 13, 13), Color4B(255, 255, 255, 140)},
                                   {Rect(1, 3, 12, 8), Rect(-4.5f, 10.2f, 15.5f, 10.1f)},
                                   {Rect(4, 4, 10, 8), Rect(56.7f, 42.3f, 12.4f, 9.9f)}});
         glyphs(opaque.get(), {{Rect(4, 3, 15, 12), Rect(40.2f, 10.9f, 17.1f, 13.3f)}});
       }},
      {"sub-rectangles: at their own size, at fractions, stretched, shrunk, tinted, faded, off the output's edge",
       [&] {
         part(seeThrough.get(), Rect(3, 2, 7, 6), 5, 5, 1, 1);
         part(seeThrough.get(), Rect(10, 1, 8, 11), 20.4f, 6.7f, 1, 1);
         part(seeThrough.get(), Rect(0, 0, 9, 13), 30.3f, 3.6f, 1.59f, 1.49f);
         part(seeThrough.get(), Rect(5, 4, 11, 9), 48.6f, 30.2f, 0.6f, 0.59f);
         part(seeThrough.get(), Rect(2, 2, 9, 9), 8.5f, 25.5f, 1.35f, 1.41f)->setColor(Color3B(200, 90, 255));
         part(seeThrough.get(), Rect(6, 0, 13, 13), 25.1f, 28.8f, 1, 1)->setOpacity(140);
         part(opaque.get(), Rect(1, 3, 12, 8), -4.5f, 10.2f, 1.3f, 1.26f);
         part(blocky.get(), Rect(1, 1, 5, 3), 40.5f, 12.5f, 2.3f, 2.1f);
         // 7 / 23 * 23 falls just short of 7 in floats: SDL's part starts a
         // pixel to the left (and is a pixel wider).
         part(opaque.get(), Rect(7, 3, 9, 8), 44.5f, 2.5f, 1.4f, 1.3f);
         part(opaque.get(), Rect(14, 5, 7, 6), 10, 38, 1, 1);
       }},
      {"glyphs and sub-rectangles inside a clip, across one, and across one at the output's edge",
       [&] {
         scene->addChild(clipTo(Rect(5, 5, 40, 33)));
         glyphs(seeThrough.get(), {{Rect(3, 2, 7, 6), Rect(10.5f, 10.5f, 10.5f, 9)},
                                   {Rect(0, 0, 12, 10), Rect(38.6f, 8.5f, 16.1f, 13.9f)},
                                   {Rect(2, 1, 10, 10), Rect(2.2f, 20.1f, 12, 25.8f)}});
         part(seeThrough.get(), Rect(3, 2, 11, 9), 20.3f, 25.6f, 1.7f, 0.9f);
         part(seeThrough.get(), Rect(3, 2, 11, 9), 30.2f, 0.5f, 1.9f, 1.9f);
         part(seeThrough.get(), Rect(0, 0, 8, 8), -4.5f, 30.5f, 1.6f, 1.6f);
         scene->addChild(unclip());
       }},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(parts), std::end(parts));
  auto drawAgain = [&] {
    r.beginFrame();
    scene->visit(r, Affine::identity(), Tint());
    r.endFrame();
    return Strong<Image>(r.readPixels());
  };
  int written = 0;  // pictures written straight into the headless output
  for (const Case& c : all) {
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
    written += r.picturesWritten();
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
  EXPECT_GT(written, 0) << "the headless output is written directly";
}

// Pictures mirrored, upside down or turned by 45 degrees are written
// straight into the headless output, none left to SDL (the table above
// shows that no pixel changes for it); stretched and flipped, one is SDL's.
TEST_F(RenderTest, MirroredUpsideDownAndDiagonalPicturesAreWrittenIntoTheOutput) {
  Renderer& r = platform->renderer();
  Strong<Texture> tex(Texture::create(pattern(19, 13, false)));
  Strong<Texture> square(Texture::create(pattern(15, 15, false)));
  place(tex.get(), 3.5f, 2.5f)->setFlipX(true);
  Sprite* both = place(tex.get(), 25.2f, 3.7f);
  both->setFlipY(true);
  both->setColor(Color3B(200, 90, 255));
  place(tex.get(), 8.5f, 22.5f)->setRotation(180);
  place(tex.get(), 50.5f, 26.5f)->setScaleX(-1);
  place(square.get(), 40.5f, 35.5f)->setRotation(45);
  frame();
  EXPECT_EQ(5, r.picturesWritten());
  EXPECT_EQ(5, r.geometryCalls()) << "nothing is left to SDL";
  Sprite* stretched = place(tex.get(), 20.5f, 30.5f);
  stretched->setFlipX(true);
  stretched->setScale(1.5f);
  frame();
  EXPECT_EQ(5, r.picturesWritten());
  EXPECT_EQ(6, r.geometryCalls());
}

// Glyphs and a sprite's sub-rectangle are written straight into the
// headless output, none left to SDL (the table above shows that no pixel
// changes for it).
TEST_F(RenderTest, GlyphsAndSubRectanglesAreWrittenIntoTheOutput) {
  Renderer& r = platform->renderer();
  Strong<Texture> tex(Texture::create(pattern(19, 13, false)));
  scene->addChild(glyphHook(tex.get(), {{Rect(3, 2, 7, 6), Rect(5, 5, 7, 6)},
                                        {Rect(10, 1, 8, 11), Rect(14.4f, 5.7f, 12.7f, 17.5f)},
                                        {Rect(0, 0, 9, 13), Rect(30.3f, 3.6f, 6.3f, 9.4f)}}));
  Sprite* sub = place(tex.get(), 40.5f, 20.5f);
  sub->setTextureRect(Rect(2, 3, 11, 9));
  sub->setScale(1.6f);
  frame();
  EXPECT_EQ(3, r.trianglePairs());
  EXPECT_EQ(3, r.trianglePairsShortcut());
  EXPECT_EQ(4, r.picturesWritten());
  EXPECT_EQ(4, r.geometryCalls()) << "nothing is left to SDL";
}

// ---- what a picture covering the output hides ------------------------------

// Under an opaque picture that covers the whole output nothing can show:
// the frame's walk leaves it out, and the frame comes out as drawn whole.
// Anything short of that (a pixel short, faded, see-through, inside a clip,
// hidden) keeps the walk whole.
TEST_F(RenderTest, WhatAPictureCoveringTheOutputHidesIsLeftOut) {
  Renderer& r = platform->renderer();
  Strong<Texture> opaque(Texture::create(pattern(23, 17, true)));
  Strong<Texture> seeThrough(Texture::create(pattern(19, 13, false)));
  int under = 0, over = 0;  // draws of a node drawn before the cover, after it
  auto counting = [](int* n) {
    Hook* h = Hook::create();
    h->onDraw = [n](Renderer&) { ++*n; };
    return h;
  };
  // Things drawn before the cover: a picture and the counting node.
  auto before = [&](Node* parent) {
    place(seeThrough.get(), 3.5f, 4.5f, parent)->setScale(1.7f);
    (parent ? parent : scene.get())->addChild(counting(&under));
  };
  auto after = [&](Node* parent) {
    place(seeThrough.get(), 30.5f, 20.5f, parent);
    (parent ? parent : scene.get())->addChild(counting(&over));
  };
  // An opaque picture over the whole output, reaching a little past it.
  auto cover = [&](Node* parent, Texture* tex, float width, float height) {
    Sprite* s = place(tex, -0.4f, -0.2f, parent);
    s->setScale((width + 0.5f) / static_cast<float>(tex->width()), (height + 0.5f) / static_cast<float>(tex->height()));
    return s;
  };
  auto full = [&](Node* parent = nullptr) { return cover(parent, opaque.get(), kW, kH); };
  struct Case {
    const char* what;
    std::function<void()> build;
    bool hides;
  } cases[] = {
      {"an opaque picture over the whole output",
       [&] {
         before(nullptr);
         full();
         after(nullptr);
       },
       true},
      {"the same deep in a layer, over its parent's own drawing and its own child below it",
       [&] {
         before(nullptr);
         Node* layer = Node::create();
         scene->addChild(layer);
         Hook* parent = counting(&under);  // its own drawing comes first
         layer->addChild(parent);
         parent->addChild(counting(&under), 0);
         Sprite* c = full(parent);
         c->addChild(counting(&under), -1);
         c->addChild(counting(&over), 1);
         after(layer);
       },
       true},
      {"under a node whose own picture comes after its children below zero",
       [&] {
         before(nullptr);
         Sprite* parent = place(seeThrough.get(), 20.5f, 10.5f);
         full(parent)->setPosition(-20.9f, -10.7f);
         parent->children()[0]->setLocalZOrder(-1);
         parent->addChild(counting(&over), 1);
       },
       true},
      {"the later of two covers",
       [&] {
         full();
         before(nullptr);
         full();
         after(nullptr);
       },
       true},
      {"a pixel short of the output's right edge",
       [&] {
         before(nullptr);
         cover(nullptr, opaque.get(), kW - 1.2f, kH);
         after(nullptr);
       },
       false},
      {"faded a little",
       [&] {
         before(nullptr);
         full()->setOpacity(254);
         after(nullptr);
       },
       false},
      {"see-through",
       [&] {
         before(nullptr);
         cover(nullptr, seeThrough.get(), kW, kH);
         after(nullptr);
       },
       false},
      {"inside a clipping scroll view",
       [&] {
         before(nullptr);
         ScrollView* view = ScrollView::create(Size(kW - 9, kH - 7));
         view->setPosition(4, 3);
         scene->addChild(view);
         full(view->container())->setPosition(-4.4f, -3.2f);  // over the whole output, but clipped
         after(nullptr);
       },
       false},
      {"hidden",
       [&] {
         before(nullptr);
         full()->setVisible(false);
         after(nullptr);
       },
       false},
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
    frame();  // the pictures seen once: known opaque from the next frame
    frame();
    under = over = 0;
    Strong<Image> skipping = drawAgain();
    const int underSkipping = under, overSkipping = over;
    r.setSkipCovered(false);
    under = over = 0;
    Strong<Image> whole = drawAgain();
    r.setSkipCovered(true);
    EXPECT_EQ(!c.hides, underSkipping > 0) << c.what << (c.hides ? ": hidden, yet drawn" : ": drawn whole");
    EXPECT_GT(under, 0) << c.what << ": drawn whole, everything is drawn";
    EXPECT_EQ(over, overSkipping) << c.what << ": what lies over the cover is always drawn";
    ASSERT_TRUE(skipping && whole) << c.what;
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) differing += !(skipping->pixel(x, y) == whole->pixel(x, y));
    }
    EXPECT_EQ(0, differing) << c.what;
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

// A picture met at a size for the first time is stretched once: what is
// kept from that stretch (the part on the output of one reaching past its
// sides) is the copy the next frame makes, exactly what stretching the same
// pixels again gives; a copy let go lends its memory to the next of about
// its size, whose pixels are its own all the same. A size that changed
// since the last frame, or pixels new in this frame, keep nothing.
TEST_F(RenderTest, AStretchDrawnOnceBecomesTheNextFramesCopy) {
  Strong<Image> canvas(pattern(40, 30, false));
  Strong<Texture> tex(Texture::create(canvas.get()));
  const int w = 700, h = 500;  // larger than the spare's least size
  const SDL_Rect shown{37, 0, 600, 500};
  auto stretched = [&](const Image& image) {
    std::vector<uint8_t> all(static_cast<std::size_t>(w) * h * 4);
    EXPECT_TRUE(softblit::stretch(
        softblit::Pixels{const_cast<uint8_t*>(image.pixels()), image.stride(), image.width(), image.height()},
        softblit::Pixels{all.data(), w * 4, w, h}));
    return all;
  };
  // The copy's rows against the part shown of a fresh stretch.
  auto rowsDiffering = [&](const uint8_t* pixels, const std::vector<uint8_t>& all) {
    int n = 0;
    for (int y = 0; y < shown.h; ++y) {
      n += std::memcmp(pixels + static_cast<std::size_t>(y) * shown.w * 4,
                       all.data() + (static_cast<std::size_t>(y + shown.y) * w + shown.x) * 4,
                       static_cast<std::size_t>(shown.w) * 4) != 0;
    }
    return n;
  };
  SoftwareCopies copies(nullptr, true);
  std::vector<uint8_t> scratch;
  const std::vector<uint8_t> first = stretched(*canvas);
  copies.beginFrame();
  ASSERT_EQ(nullptr, copies.find(*tex, w, h, shown)) << "a size seen once is not copied";
  const uint8_t* drawn = copies.stretchOnce(*tex, w, h, shown, &scratch);
  ASSERT_NE(nullptr, drawn) << "kept for the next frame";
  EXPECT_EQ(0, rowsDiffering(drawn, first)) << "what is drawn now is the part shown of the stretch";
  EXPECT_EQ(nullptr, copies.stretchOnce(*tex, w + 1, h, shown, &scratch)) << "two sizes in one frame";
  copies.beginFrame();
  std::fill(scratch.begin(), scratch.end(), uint8_t(0x5a));  // the caller's buffer goes on to other stretches
  SoftwareCopies::Copy* copy = copies.find(*tex, w, h, shown);
  ASSERT_NE(nullptr, copy);
  ASSERT_FALSE(copy->pixels.empty());
  EXPECT_EQ(0, rowsDiffering(copy->pixels.data(), first));
  EXPECT_EQ(copy->bytes(), copies.bytes());

  // Shown whole: the whole kept. At a size other than the last frame's:
  // nothing.
  Strong<Texture> other(Texture::create(canvas.get()));
  const SDL_Rect all{0, 0, w, h};
  copies.beginFrame();
  ASSERT_EQ(nullptr, copies.find(*other, w, h, all));
  drawn = copies.stretchOnce(*other, w, h, all, &scratch);
  ASSERT_NE(nullptr, drawn) << "shown whole";
  EXPECT_EQ(0, std::memcmp(drawn, first.data(), first.size()));
  copies.beginFrame();
  copy = copies.find(*other, w, h, all);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, std::memcmp(copy->pixels.data(), first.data(), first.size()));
  copies.beginFrame();
  ASSERT_EQ(nullptr, copies.find(*other, w + 2, h, shown));
  EXPECT_EQ(nullptr, copies.stretchOnce(*other, w + 2, h, shown, &scratch)) << "another size than last frame's";

  // New pixels: not kept in their first frame; the copy made after shows them.
  canvas->fill(kGreen);
  ASSERT_TRUE(tex->update(canvas.get()));
  const std::vector<uint8_t> green = stretched(*canvas);
  copies.beginFrame();
  EXPECT_EQ(nullptr, copies.find(*tex, w, h, shown));
  EXPECT_EQ(nullptr, copies.stretchOnce(*tex, w, h, shown, &scratch)) << "pixels new in this frame";
  copies.beginFrame();
  copy = copies.find(*tex, w, h, shown);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, rowsDiffering(copy->pixels.data(), green));

  // Let go unused, the copy lends its memory to the next one, a picture of
  // its own.
  for (uint64_t i = 0; i <= 2 * SoftwareCopies::kKeepFrames; ++i) copies.beginFrame();
  EXPECT_EQ(0u, copies.copies());
  EXPECT_GT(copies.bytes(), 0u) << "the spare is counted";
  Strong<Image> second(pattern(33, 21, true));
  Strong<Texture> next(Texture::create(second.get()));
  const std::vector<uint8_t> third = stretched(*second);
  ASSERT_EQ(nullptr, copies.find(*next, w, h, shown));
  ASSERT_NE(nullptr, copies.stretchOnce(*next, w, h, shown, &scratch));
  copies.beginFrame();
  copy = copies.find(*next, w, h, shown);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, rowsDiffering(copy->pixels.data(), third));
  EXPECT_EQ(copy->bytes(), copies.bytes()) << "the spare taken";

  // A picture of one colour (a veil) is that colour however stretched.
  for (Color4B colour : {Color4B(20, 20, 40, 170), Color4B(255, 1, 128, 3)}) {
    Strong<Image> veil(Image::create(17, 9));
    veil->fill(colour);
    Strong<Texture> plain(Texture::create(veil.get()));
    const std::vector<uint8_t> expected = stretched(*veil);
    copies.beginFrame();
    ASSERT_EQ(nullptr, copies.find(*plain, w, h, shown));
    drawn = copies.stretchOnce(*plain, w, h, shown, &scratch);
    ASSERT_NE(nullptr, drawn);
    EXPECT_EQ(0, rowsDiffering(drawn, expected)) << str(colour);
    copies.beginFrame();
    copy = copies.find(*plain, w, h, shown);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0, rowsDiffering(copy->pixels.data(), expected)) << str(colour);
  }
  copies.clear();
  EXPECT_EQ(0u, copies.bytes());
}

// ---- a screen built under a covering picture -------------------------------

// A phone-sized output, so that what a screen's pictures need takes more
// than one frame's room to make ready.
class HiddenScreenTest : public SizedRenderTest<720, 1280> {
protected:
  Strong<Image> drawn() {
    Renderer& r = platform->renderer();
    r.beginFrame();
    scene->visit(r, Affine::identity(), Tint());
    r.endFrame();
    return Strong<Image>(r.readPixels());
  }
  static long differing(const Image& a, const Image& b) {
    if (a.byteSize() != b.byteSize()) return -1;
    long n = 0;
    for (std::size_t i = 0; i < a.byteSize(); i += 4) n += std::memcmp(a.pixels() + i, b.pixels() + i, 4) != 0;
    return n;
  }
};

// A screen built under a picture covering the output has what its pictures
// need from the shortcuts made while it is hidden, a part a frame: the
// frames that uncover it make nothing, and show exactly what the plain path
// draws; the covered frames show the cover alone, as they would without it.
TEST_F(HiddenScreenTest, AScreenUncoveredFindsItsCopiesMadeWhileItWasHidden) {
  Renderer& r = platform->renderer();
  Strong<Texture> back(Texture::create(pattern(90, 160, true)));
  std::vector<Strong<Texture>> see;  // one each: a picture is copied at only a few sizes at once
  Strong<Texture> own(Texture::create(pattern(41, 23, false)));
  Strong<Texture> loading(Texture::create(pattern(kBigW / 4, kBigH / 4, true)));
  Node* screen = Node::create();
  scene->addChild(screen);
  // A background reaching past every edge (its copy keeps the part shown),
  // stretched, faded, tinted and glowing pictures, some deep in the tree
  // and below their parent, and one at its own size.
  Sprite* bg = place(back.get(), -70.5f, -41.3f, screen);
  bg->setScale((kBigW + 150.f) / 90.f, (kBigH + 90.f) / 160.f);
  Node* deep = Node::create();
  deep->setPosition(13, 17);
  screen->addChild(deep);
  int pictures = 1;
  for (int i = 0; i < 14; ++i, ++pictures) {
    see.emplace_back(Texture::create(pattern(37 + i, 29, false)));
    Sprite* s = place(see.back().get(), 20.5f + 47.f * i, 30.f + 83.f * i, i % 2 ? deep : screen);
    s->setScale(3.f + 0.5f * i, 2.5f + 0.75f * i);
    if (i % 5 == 1) s->setOpacity(static_cast<uint8_t>(90 + i));
    if (i % 5 == 2) s->setColor(Color3B(200, 120, 255));
    if (i % 5 == 3) s->setBlendFunc(BlendFunc::additive());
    if (i == 4) s->setLocalZOrder(-1);
  }
  place(own.get(), 300, 400, deep);
  // A render texture drawn into while hidden, shown stretched through its
  // straight copy.
  Strong<Sprite> painted(Sprite::create(see[3].get()));
  painted->setAnchor({0, 0});
  Strong<RenderTexture> rt(RenderTexture::create(60, 45));
  ASSERT_TRUE(rt->clear(Color4B(0, 0, 0, 0)));
  ASSERT_TRUE(rt->drawNode(painted.get(), Affine::identity()));
  rt->setAnchor({0, 0});
  rt->setPosition(150.5f, 700.5f);
  rt->setScale(3.5f);
  screen->addChild(rt.get());
  ++pictures;
  // The loading picture, stretched over the whole output.
  Sprite* cover = place(loading.get(), 0, 0);
  cover->setScale(4.f);
  frame();  // pictures first seen
  std::vector<std::size_t> made;
  std::vector<Strong<Image>> covered;
  for (int i = 0; i < 6; ++i) {
    frame();
    made.push_back(r.stretchedCopies());
    covered.emplace_back(platform->captureOutput());
  }
  // The cover's own copy, then the screen's over more than one frame.
  EXPECT_GT(made[1], made[0]) << "made a part a frame";
  EXPECT_LT(made[0], static_cast<std::size_t>(pictures) + 1) << "not all in one frame";
  EXPECT_EQ(static_cast<std::size_t>(pictures) + 1, made.back()) << "all made while hidden";
  r.setPrepareHidden(false);
  Strong<Image> plainCover = drawn();
  r.setPrepareHidden(true);
  ASSERT_TRUE(plainCover);
  for (const Strong<Image>& shot : covered) {
    ASSERT_TRUE(shot);
    EXPECT_EQ(0, differing(*shot, *plainCover)) << "a covered frame shows the cover alone";
  }
  frame();
  cover->removeFromParent();
  const std::size_t before = r.stretchedCopies();
  frame();
  Strong<Image> revealed(r.readPixels());
  EXPECT_EQ(before, r.stretchedCopies()) << "the first frame uncovered makes no copy";
  frame();
  EXPECT_EQ(before, r.stretchedCopies()) << "nor the next";
  r.setSoftwareShortcuts(false);
  Strong<Image> plain = drawn();
  r.setSoftwareShortcuts(true);
  ASSERT_TRUE(revealed && plain);
  EXPECT_EQ(0, differing(*revealed, *plain)) << "uncovered, the screen is what the plain path draws";
}

}  // namespace

namespace {

// ---- still frames ---------------------------------------------------------

// A frame as a window steps it: probed, drawn only when it would show
// something else than the frame last drawn. True when it was left out.
bool stepStill(Renderer& r, Scene* scene) {
  r.beginProbe();
  scene->visit(r, Affine::identity(), Tint());
  if (r.endProbe()) return true;
  r.beginFrame();
  scene->visit(r, Affine::identity(), Tint());
  r.endFrame();
  r.markDrawn();
  return false;
}

// Every change that shows is seen, and only then is the frame drawn: a
// move, an opacity, new pixels in a texture, a render texture drawn into,
// a deferred command, a lost window.
TEST_F(RenderTest, AFrameThatWouldShowTheSameIsLeftOutAndEveryChangeIsDrawn) {
  Renderer& r = platform->renderer();
  Strong<Image> pixels(Image::create(8, 8, kRed));
  Strong<Texture> tex(Texture::create(pixels.get()));
  Sprite* s = place(tex.get(), 4, 4);
  Strong<RenderTexture> rt(RenderTexture::create(8, 8));
  rt->setPosition(30, 20);
  scene->addChild(rt.get());
  EXPECT_FALSE(stepStill(r, scene.get())) << "nothing drawn yet";
  EXPECT_TRUE(stepStill(r, scene.get()));
  EXPECT_TRUE(stepStill(r, scene.get()));
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a move", [&] { s->setPosition(5, 4); }},
      {"an opacity", [&] { s->setOpacity(200); }},
      {"a tint", [&] { s->setColor(Color3B(10, 200, 30)); }},
      {"new pixels", [&] { tex->update(Image::create(8, 8, kGreen)); }},
      {"a render texture drawn into", [&] { rt->clear(kGreen); }},
      {"a deferred command", [&] { r.defer([](Renderer&) {}); }},
      {"a lost window", [&] { r.forgetDrawn(); }},
  };
  for (const auto& c : changes) {
    c.change();
    EXPECT_FALSE(stepStill(r, scene.get())) << c.what << " is drawn";
    // What ran at the end of that frame (a deferred command, a render
    // texture drawn after it was shown) is drawn once more.
    const bool still = stepStill(r, scene.get()) || stepStill(r, scene.get());
    EXPECT_TRUE(still) << "after " << c.what << ", still again";
  }
}

}  // namespace

// The face snapshot: taken whenever the mother makeup screen is left, only
// then, the previous one released; and pasted back centred on and stretched
// to the slot it is shown on, whatever the scale it was taken at.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>

#include "KitFixture.h"
#include "engine/Files.h"
#include "engine/Lifetime.h"
#include "engine/Platform.h"
#include "engine/RenderTexture.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "framework/ScreenFit.h"
#include "kit/RuvoDrawManager.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/common/SaveFaceView.h"
#include "screens/makeup/MakeUpScreen.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

namespace {

class FaceScreen : public SaveFaceView {
public:
  RUVO_CREATE_FUNC(FaceScreen)
};

// A screen showing the mother's face slot "Mom/face": `size` big, centred at
// `centre`, holding one child of its own. Added to `parent`; the slot is
// returned through `slot`.
FaceScreen* slotScreen(Node* parent, Size size, Vec2 centre, Node** slot) {
  FaceScreen* shower = FaceScreen::create();
  Node* ui = Node::create();
  shower->setUINode(ui);
  shower->addChild(ui);
  Node* mom = Node::create();
  mom->setName("Mom");
  ui->addChild(mom);
  *slot = Node::create();
  (*slot)->setName("face");
  (*slot)->setContentSize(size);
  (*slot)->setAnchor(Vec2(0.5f, 0.5f));
  (*slot)->setPosition(centre);
  (*slot)->addChild(Node::create());
  mom->addChild(*slot);
  parent->addChild(shower);
  return shower;
}

class SavedFaceTest : public KitFixture {
protected:
  std::unique_ptr<Platform> platform;

  void SetUp() override {
    KitFixture::SetUp();
    platform = openHeadlessOutput(680, 1024);
    ASSERT_TRUE(platform) << "headless output must open";
  }
  void TearDown() override {
    platform.reset();
    KitFixture::TearDown();
  }
  RenderTexture* saved() const { return RuvoData::getInstance()->getSaveFace(); }
};

TEST_F(SavedFaceTest, LeavingTheMotherMakeupScreenByAnyRouteKeepsOnlyTheLastFace) {
  goTo(SCENE_MAKEUP);
  EXPECT_EQ(nullptr, saved());
  goTo(SCENE_MAP);
  ASSERT_NE(nullptr, saved()) << "leaving for the map";
  Strong<RenderTexture> first(saved());
  EXPECT_EQ(2, first->referenceCount()) << "the game state's and ours";

  goTo(SCENE_BABY_MAKEUP);
  EXPECT_EQ(first.get(), saved()) << "entering and leaving other screens takes no snapshot";
  goTo(SCENE_MAKEUP);
  goTo(SCENE_HOME);
  ASSERT_NE(nullptr, saved());
  EXPECT_NE(first.get(), saved());
  EXPECT_EQ(1, first->referenceCount()) << "the first face was released";
  EXPECT_EQ(680, saved()->pixelWidth());
  EXPECT_EQ(1024, saved()->pixelHeight());
}

// Found by the monkey (seed 3, 25,000 events): every restart in the same
// process kept the snapshots alive, one screen-sized picture more each time.
TEST_F(SavedFaceTest, ARelaunchLetsGoOfTheSnapshot) {
  goTo(SCENE_MAKEUP);
  goTo(SCENE_MAP);
  ASSERT_NE(nullptr, saved());
  Strong<RenderTexture> face(saved());
  relaunch(680, 1024);
  EXPECT_NE(face.get(), saved()) << "a relaunch reads the kept face anew, if it can";
  EXPECT_EQ(1, face->referenceCount()) << "only ours is left after the relaunch";
}

// The kept face: its PNG is made off the frame the screen is left in and is
// in the settings folder 0.1 s of play later, holding exactly the
// snapshot's pixels (what was written in that frame before); a quit straight
// after leaving still keeps it, and the next launch reads it back.
TEST_F(SavedFaceTest, TheKeptFaceIsWrittenOffTheLeavingFrameAndSurvivesAQuitAtOnce) {
  const std::string kept = settingsDir + "/" + RuvoLocalManager::kFaceFile;
  auto expectKept = [&](Image* expected) {
    std::string why;
    Strong<Image> file(Image::decodeFile(kept, &why));
    ASSERT_TRUE(file) << why;
    ASSERT_EQ(expected->width(), file->width());
    ASSERT_EQ(expected->height(), file->height());
    ASSERT_EQ(expected->byteSize(), file->byteSize());
    long off = 0;
    for (std::size_t i = 0; i < expected->byteSize(); ++i) off += expected->pixels()[i] != file->pixels()[i];
    EXPECT_EQ(0, off) << "bytes of the kept face differ from the snapshot's";
  };
  const Color3B looks[] = {Color3B(255, 255, 255), Color3B(80, 80, 255)};
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit straight after leaving" : "playing on");
    goTo(SCENE_MAKEUP);
    auto* view = dynamic_cast<MakeUpScreen*>(RuvoMainLayer::getInstance()->getUINode());
    ASSERT_NE(nullptr, view);
    view->getFace()->setColor(looks[quit]);  // the second face differs from the first
    RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
    ASSERT_NE(nullptr, saved());
    Strong<Image> expected(saved()->readPixels());
    ASSERT_TRUE(expected);
    if (!quit) {
      EXPECT_FALSE(isRegularFile(kept)) << "written in the frame the screen was left";
      step(0.1);
      ASSERT_TRUE(isRegularFile(kept)) << "not written 0.1 s after the screen was left";
      expectKept(expected.get());
      continue;
    }
    engine::shutdown();
    ASSERT_TRUE(isRegularFile(kept));
    expectKept(expected.get());
    relaunch(680, 1024);
    ASSERT_NE(nullptr, saved()) << "the next launch finds the kept face";
    Strong<Image> back(saved()->readPixels());
    ASSERT_TRUE(back);
    // Drawn back through a render texture: colour kept premultiplied loses
    // precision where the face is nearly transparent (its soft edge).
    long off = 0, compared = 0;
    for (int y = 0; y < back->height(); y += 3) {
      for (int x = 0; x < back->width(); x += 3) {
        Color4B a = back->pixel(x, y), b = expected->pixel(x, y);
        if (b.a < 128) {
          off += std::abs(a.a - b.a) > 2;
          continue;
        }
        ++compared;
        off += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) > 8;
      }
    }
    EXPECT_GT(compared, 1000) << "no face to compare";
    EXPECT_EQ(0, off) << "the face read back is not the one left";
  }
}

// Pixels of the output whose red stands far above green and blue.
Rect redBox(Image* shot) {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  for (int y = 0; y < shot->height(); ++y) {
    for (int x = 0; x < shot->width(); ++x) {
      Color4B c = shot->pixel(x, y);
      if (c.r > 200 && c.g < 60 && c.b < 60) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  }
  return Rect(float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1));
}

TEST_F(SavedFaceTest, APastedFaceIsCentredOnItsSlotAndStretchedToIt) {
  picture("kit/red.png", 100, 80, {230, 20, 20, 255});
  Files::instance().purge();
  // Taken from a face standing scaled by 0.8 inside a root scaled by 1.5.
  FaceScreen* maker = FaceScreen::create();
  Node* ui = Node::create();
  ui->setScale(1.5f);
  maker->setUINode(ui);
  maker->addChild(ui);
  Sprite* face = Sprite::create("kit/red.png");
  face->setName("face");
  face->setScale(0.8f);
  face->setPosition(120, 200);
  ui->addChild(face);
  screen->addChild(maker);
  frames(1);
  maker->onSaveFace();
  ASSERT_NE(nullptr, saved());
  EXPECT_FLOAT_EQ(120, saved()->contentSize().width) << "100 x 0.8 x 1.5 on screen";
  EXPECT_FLOAT_EQ(96, saved()->contentSize().height);
  maker->removeFromParent();

  // Shown on a 300 x 150 slot centred at (400, 600).
  Node* slot = nullptr;
  FaceScreen* shower = slotScreen(screen, Size(300, 150), Vec2(400, 600), &slot);
  shower->addSaveFace();
  EXPECT_EQ(1u, slot->childCount()) << "the slot's own children go";
  EXPECT_EQ(saved(), slot->children()[0]);

  platform->step(1.0 / 60.0);
  Strong<Image> shot(platform->captureOutput());
  ASSERT_TRUE(shot);
  Rect box = redBox(shot.get());
  // Slot: x 250..550, y 525..675 (y up) = rows 349..499 from the top.
  EXPECT_NEAR(250, box.origin.x, 3);
  EXPECT_NEAR(300, box.size.width, 4);
  EXPECT_NEAR(349, box.origin.y, 3);
  EXPECT_NEAR(150, box.size.height, 4);
}

TEST_F(SavedFaceTest, WithoutASnapshotTheSlotKeepsItsOwnLook) {
  Node* slot = nullptr;
  FaceScreen* shower = slotScreen(screen, Size(200, 100), Vec2(340, 500), &slot);
  shower->addSaveFace();
  shower->addSaveXiangLian();
  EXPECT_EQ(1u, slot->childCount());
}

}  // namespace

namespace {

// The face as painted on the real screen, and the same face pasted from its
// snapshot onto a slot where the face stood: the two pictures match. With
// MAKEUP_SHOTS set to a folder, both are written there to be looked at.
TEST_F(SavedFaceTest, TheSnapshotShowsTheFaceAsItWasPainted) {
  goTo(SCENE_MAKEUP);
  step(0.8);
  auto* view = dynamic_cast<MakeUpScreen*>(RuvoMainLayer::getInstance()->getUINode());
  ASSERT_NE(nullptr, view);
  Node* face = view->getFace();
  ASSERT_NE(nullptr, face);
  // Lipstick and blush rubbed on with the painting engine, as a drag does.
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  Size fs = face->contentSize();
  Vec2 origin = face->parentToWorld(face->position() - Vec2(fs.width / 2, fs.height / 2));
  auto rub = [&](const char* layer, const char* canvas, const char* paint, float y) {
    draw->addDrawImage(static_cast<Sprite*>(face->childByName(layer)), canvas, paint, DRAW_COPY, 25, true);
    draw->onDrawBegan(origin + Vec2(60, y));
    for (float x = 60; x <= fs.width - 60; x += 8) draw->onDrawMoved(origin + Vec2(x, y));
    draw->onDrawEnd();
    step(0.1);
  };
  rub("kouhong", "1/1/shenti2.png", "3/1/kouhong2.png", 135);
  rub("saihong", "3/1/saihong0.png", "3/1/saihong7.png", 200);

  Rect box(origin.x, 1024 - origin.y - fs.height, fs.width, fs.height);  // rows from the top
  const Vec2 centre = face->parentToWorld(face->position());
  platform->step(1.0 / 60.0);
  Strong<Image> before(platform->captureOutput());
  ASSERT_TRUE(before);
  goTo(SCENE_MAP);  // the face and its screen are gone
  ASSERT_NE(nullptr, saved());

  // The slot where the face stood, over nothing else.
  RuvoMainLayer::getInstance()->removeAllChildren();
  Node* slot = nullptr;
  FaceScreen* shower = slotScreen(RuvoMainLayer::getInstance(), fs, centre, &slot);
  shower->addSaveFace();
  RuvoEffectLayer::getInstance()->removeAllChildren();
  platform->step(1.0 / 60.0);
  Strong<Image> after(platform->captureOutput());
  ASSERT_TRUE(after);
  if (const char* dir = std::getenv("MAKEUP_SHOTS")) {
    before->save(std::string(dir) + "/face-painted.png");
    after->save(std::string(dir) + "/face-snapshot.png");
  }
  // Inside the head below the fringe (the middle of the face picture, eyes,
  // cheeks and lips included) the two pictures agree; around it each screen
  // shows its own background. The hair is not the face's: the later screens
  // put their own over it.
  long compared = 0, off = 0;
  for (int y = int(box.origin.y + box.size.height * 0.4f); y < int(box.origin.y + box.size.height * 0.85f); y += 2) {
    for (int x = int(box.origin.x + box.size.width * 0.25f); x < int(box.origin.x + box.size.width * 0.75f); x += 2) {
      Color4B a = after->pixel(x, y), b = before->pixel(x, y);
      ++compared;
      off += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
    }
  }
  ASSERT_GT(compared, 5000);
  // Edges resample a little on the way through the window-sized picture.
  EXPECT_LT(off, compared / 10) << off << " of " << compared << " pixels differ";
}

}  // namespace

namespace {

// A snapshot the way the screens took it before: the node drawn into a
// render texture of the window's size, placed as takeSnapshot places its own.
RenderTexture* windowSizedSnapshot(Node* node, RenderTexture* placedLike) {
  const Size window = Director::instance().windowSize();
  RenderTexture* shot = RenderTexture::create(int(window.width), int(window.height));
  if (!shot || !shot->drawNode(node)) return nullptr;
  shot->setAnchor(placedLike->anchor());
  shot->setContentSize(placedLike->contentSize());
  return shot;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long differingBytes(const Image* a, const Image* b) {
  if (a->width() != b->width() || a->height() != b->height()) return -1;
  long off = 0;
  for (std::size_t i = 0; i < a->byteSize(); ++i) off += a->pixels()[i] != b->pixels()[i];
  return off;
}

// The kept face and necklace are drawn on the output and only the part they
// cover is kept; against snapshots taken the way the screens took them
// before (window-sized render textures), at two window sizes: the same
// pixels read back, the same file bytes written, and, pasted onto the
// dress-up and show screens, the same pictures on screen.
TEST_F(SavedFaceTest, AKeptPartIsTheWindowSizedSnapshotPixelForPixel) {
  struct Size2 {
    int w, h;
  };
  for (Size2 size : {Size2{680, 1024}, Size2{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    platform.reset();
    relaunch(float(size.w), float(size.h));
    platform = openHeadlessOutput(size.w, size.h);
    ASSERT_TRUE(platform);

    // A painted face (soft edges: premultiplied colour rounds there).
    goTo(SCENE_MAKEUP);
    step(0.5);
    auto* makeup = dynamic_cast<MakeUpScreen*>(RuvoMainLayer::getInstance()->getUINode());
    ASSERT_NE(nullptr, makeup);
    Node* face = makeup->getFace();
    ASSERT_NE(nullptr, face);
    RuvoDrawManager* draw = RuvoDrawManager::getInstance();
    const Size fs = face->contentSize();
    const Vec2 origin = face->parentToWorld(face->position() - Vec2(fs.width / 2, fs.height / 2));
    const float sx = ScreenFit::nodeScaleX(face), sy = ScreenFit::nodeScaleY(face);
    draw->addDrawImage(static_cast<Sprite*>(face->childByName("saihong")), "3/1/saihong0.png", "3/1/saihong7.png",
                       DRAW_COPY, 25, true);
    draw->onDrawBegan(origin + Vec2(60 * sx, 200 * sy));
    for (float x = 60; x <= fs.width - 60; x += 8) draw->onDrawMoved(origin + Vec2(x * sx, 200 * sy));
    draw->onDrawEnd();
    step(0.1);
    platform->step(1.0 / 60.0);
    Strong<RenderTexture> newFace(SaveFaceView::takeSnapshot(face));
    ASSERT_TRUE(newFace);
    Strong<RenderTexture> oldFace(windowSizedSnapshot(face, newFace.get()));
    ASSERT_TRUE(oldFace);

    // The finished necklace, as the play screen shows it once made.
    auto* play = goTo<SaveFaceView>(SCENE_PLAY);
    ASSERT_NE(nullptr, play);
    Node* necklace = play->getUINode()->childByName("xianglian_");
    ASSERT_NE(nullptr, necklace);
    necklace->setScale(1);
    necklace->setOpacity(255);
    platform->step(1.0 / 60.0);
    Strong<RenderTexture> newNecklace(SaveFaceView::takeSnapshot(necklace));
    ASSERT_TRUE(newNecklace);
    Strong<RenderTexture> oldNecklace(windowSizedSnapshot(necklace, newNecklace.get()));
    ASSERT_TRUE(oldNecklace);

    for (RenderTexture* shot : {newFace.get(), newNecklace.get()}) {
      int left = -1, top = -1;
      const Image* part = shot->heldPart(&left, &top);
      ASSERT_NE(nullptr, part) << "kept in memory, not as a window-sized render texture";
      EXPECT_LT(std::size_t(part->width()) * part->height(), std::size_t(size.w) * size.h / 2)
          << "only the part drawn on is kept";
      EXPECT_EQ(size.w, shot->pixelWidth());
      EXPECT_EQ(size.h, shot->pixelHeight());
    }
    const std::pair<RenderTexture*, RenderTexture*> pairs[] = {{newFace.get(), oldFace.get()},
                                                               {newNecklace.get(), oldNecklace.get()}};
    for (const auto& [now, before] : pairs) {
      Strong<Image> a(now->readPixels()), b(before->readPixels());
      ASSERT_TRUE(a && b);
      EXPECT_EQ(0, differingBytes(a.get(), b.get())) << "read back";
      // The kept file: made by the worker from the part, and from the whole
      // picture read back as before.
      const std::string fromPart = settingsDir + "/part.png", fromWhole = settingsDir + "/whole.png";
      int left = 0, top = 0;
      const Image* part = now->heldPart(&left, &top);
      ASSERT_TRUE(part);
      ASSERT_TRUE(FileWrite::startPart(part, left, top, now->pixelWidth(), now->pixelHeight(), fromPart)->wait());
      ASSERT_TRUE(FileWrite::start(b.get(), fromWhole)->wait());
      const std::string partBytes = fileBytes(fromPart);
      EXPECT_GT(partBytes.size(), 100u);
      EXPECT_TRUE(partBytes == fileBytes(fromWhole)) << "the files differ";
    }

    // Pasted onto the later screens (the necklace on the show screen only):
    // the screen with the kept parts, then
    // the same screen, not a moment later, with the window-sized ones.
    RuvoData* data = RuvoData::getInstance();
    auto hold = [data](RenderTexture* faceShot, RenderTexture* necklaceShot) {
      for (auto [get, set, shot] :
           {std::make_tuple(&RuvoData::getSaveFace, &RuvoData::setSaveFace, faceShot),
            std::make_tuple(&RuvoData::getSaveXiangLian, &RuvoData::setSaveXiangLian, necklaceShot)}) {
        if (RenderTexture* old = (data->*get)()) old->release();
        shot->retain();
        (data->*set)(shot);
      }
    };
    for (CURRENTSCENE later : {SCENE_DRESS, SCENE_SHOW}) {
      SCOPED_TRACE(later == SCENE_DRESS ? "dress-up" : "show");
      hold(newFace.get(), newNecklace.get());
      auto* view = goTo<SaveFaceView>(later);
      ASSERT_NE(nullptr, view);
      ASSERT_NE(nullptr, newFace->parent()) << "the face is shown";
      if (later == SCENE_SHOW) {
        ASSERT_NE(nullptr, newNecklace->parent()) << "the necklace is shown";
      }
      // Twice each: drawn stretched at once, then from the stretched copy.
      Strong<Image> shown[2][2];
      for (int kept = 0; kept < 2; ++kept) {
        if (kept == 1) {
          hold(oldFace.get(), oldNecklace.get());
          view->addSaveFace();
          if (later == SCENE_SHOW) view->addSaveXiangLian();
        }
        for (int i = 0; i < 2; ++i) {
          platform->step(0);
          shown[kept][i].reset(platform->captureOutput());
          ASSERT_TRUE(shown[kept][i]);
        }
      }
      EXPECT_EQ(0, differingBytes(shown[0][0].get(), shown[1][0].get())) << "first frame";
      EXPECT_EQ(0, differingBytes(shown[0][1].get(), shown[1][1].get())) << "next frame";
    }
  }
}

}  // namespace

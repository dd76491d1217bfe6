// The software renderer's shortcuts change nothing on screen: the title and
// the map, drawn at three window sizes with them and without them, pixel for
// pixel, every activity at one size, and both mini-games at two (over the
// map, which the walk leaves out under them; the map whole again after);
// every screen's frames drawn only where they changed, against them drawn
// whole.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Image.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "framework/LoadingView.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "minigames/DaDiShuView.h"
#include "minigames/JieShuiGuoView.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "render/SoftwareBlit.h"
#include "screenshot/PrintScreenView.h"

namespace {

class PictureTest : public GameFixture {
protected:
  std::unique_ptr<engine::Platform> platform;

  void TearDown() override {
    GameFixture::TearDown();
    engine::Director::instance().reset();
    platform.reset();
  }

  void open(int w, int h) {
    platform.reset();
    platform = openHeadlessOutput(w, h);
    ASSERT_TRUE(platform);
    launch(static_cast<float>(w), static_cast<float>(h));
  }

  // Time passes undrawn but for the last few frames (enough for copies).
  void settle(double seconds) {
    engine::Director& d = engine::Director::instance();
    d.setDrawingEnabled(false);
    step(seconds - 5 * kFrame);
    d.setDrawingEnabled(true);
    engine::softblit::tally() = engine::softblit::Tally();
    step(5 * kFrame);
  }

  // The running scene drawn once more, no time passing.
  engine::Image* drawAgain() {
    engine::Renderer& r = platform->renderer();
    r.beginFrame();
    engine::Director::instance().runningScene()->visit(r, engine::Affine::identity(), engine::Tint());
    r.endFrame();
    return r.readPixels();
  }

  // The last frame (drawn with the shortcuts) against the same frame drawn
  // without them.
  void expectSamePicture(const std::string& what) {
    engine::Renderer& r = platform->renderer();
    ASSERT_TRUE(r.softwareShortcuts());
    EXPECT_GT(r.stretchedCopies(), 0u) << what << ": the shortcuts must have been taken";
    EXPECT_GT(r.picturesWritten(), 0) << what << ": pictures must have been written straight into the output";
    EXPECT_GT(engine::softblit::tally().skipped, 0u) << what << ": clear runs of pictures must have been passed over";
    engine::Strong<engine::Image> fast(r.readPixels());
    r.setSoftwareShortcuts(false);
    engine::Strong<engine::Image> plain(drawAgain());
    r.setSoftwareShortcuts(true);
    ASSERT_TRUE(fast && plain);
    ASSERT_EQ(fast->byteSize(), plain->byteSize());
    long differing = 0, first = -1;
    for (std::size_t i = 0; i < fast->byteSize(); i += 4) {
      if (std::memcmp(fast->pixels() + i, plain->pixels() + i, 4) == 0) continue;
      if (differing++ == 0) first = static_cast<long>(i / 4);
    }
    EXPECT_EQ(0, differing) << what << ": first at (" << first % fast->width() << ", " << first / fast->width() << ")";
  }

  // The last frame against the same frame drawn whole, with the walk
  // leaving out nothing a covering picture hides; true when the first left
  // something out (it drew fewer pictures).
  bool expectSameDrawnWhole(const std::string& what) {
    engine::Renderer& r = platform->renderer();
    engine::Strong<engine::Image> skipping(drawAgain());
    const int calls = r.geometryCalls();
    r.setSkipCovered(false);
    engine::Strong<engine::Image> whole(drawAgain());
    const int wholeCalls = r.geometryCalls();
    r.setSkipCovered(true);
    EXPECT_TRUE(skipping && whole && samePixels(*skipping, *whole)) << what << ": drawn whole, the frame differs";
    return calls < wholeCalls;
  }

  static bool samePixels(const engine::Image& a, const engine::Image& b) {
    return a.byteSize() == b.byteSize() && std::memcmp(a.pixels(), b.pixels(), a.byteSize()) == 0;
  }
};

TEST_F(PictureTest, TitleAndMapAreTheSameWithAndWithoutTheShortcuts) {
  const struct { int w, h; } sizes[] = {{540, 816}, {1080, 1920}, {768, 1024}};
  for (const auto& size : sizes) {
    std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
    open(size.w, size.h);
    settle(4.0);  // the logo, then the title built and popped up
    ASSERT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene()) << at;
    expectSamePicture("title at " + at);
    RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
    settle(2.0);
    ASSERT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene()) << at;
    expectSamePicture("map at " + at);
  }
}

// Every other screen once, at a phone size and at a tablet size where the
// pictures are drawn at their own height: their lists, clips and painted
// pictures go through the same shortcuts.
TEST_F(PictureTest, EveryActivityIsTheSameWithAndWithoutTheShortcuts) {
  const struct { int w, h; } sizes[] = {{540, 816}, {768, 1024}};
  for (const auto& size : sizes) {
    const std::string at = " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
    open(size.w, size.h);
    settle(4.0);
    for (CURRENTSCENE screen : {SCENE_MASK, SCENE_PLAY, SCENE_MAKEUP, SCENE_BABY_MAKEUP, SCENE_DRESS, SCENE_SHOW}) {
      RuvoScreenManager::getInstance()->changeScene(screen);
      settle(2.0);
      ASSERT_EQ(screen, RuvoScreenManager::getInstance()->getCurrentScene()) << at;
      expectSamePicture("screen " + std::to_string(screen) + at);
    }
  }
}

// Frames drawn only where their drawing changed, through each screen's
// entrance and animations (balloons rising on the show screen, sparkles,
// fish, breathing buttons), are the frames drawn whole; at the phone size
// and, for the show and dress-up screens, at the large one.
TEST_F(PictureTest, EveryScreensFramesDrawnInPartAreTheWholeFrames) {
  const struct {
    int w, h;
    std::vector<CURRENTSCENE> screens;
  } sizes[] = {
      {540,
       816,
       {SCENE_HOME, SCENE_MAP, SCENE_MASK, SCENE_PLAY, SCENE_MAKEUP, SCENE_BABY_MAKEUP, SCENE_DRESS, SCENE_SHOW}},
      {1080, 1920, {SCENE_DRESS, SCENE_SHOW}}};
  for (const auto& size : sizes) {
    const std::string at = " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
    open(size.w, size.h);
    settle(4.0);
    engine::Renderer& r = platform->renderer();
    const int64_t all = static_cast<int64_t>(size.w) * size.h;
    for (CURRENTSCENE screen : size.screens) {
      const std::string what = "screen " + std::to_string(screen) + at;
      if (screen != SCENE_HOME) RuvoScreenManager::getInstance()->changeScene(screen);
      step(1.2);  // the loading picture gone, the screen's entrance under way
      ASSERT_EQ(screen, RuvoScreenManager::getInstance()->getCurrentScene()) << what;
      int partial = 0;
      for (int i = 0; i < 48; ++i) {
        step(kFrame);
        if (r.pixelsRedrawn() < all) ++partial;
        if (i % 6 != 5) continue;
        engine::Strong<engine::Image> stepped(r.readPixels());
        engine::Strong<engine::Image> whole(drawAgain());
        ASSERT_TRUE(stepped && whole);
        EXPECT_TRUE(samePixels(*stepped, *whole)) << what << ", frame " << i;
      }
      // The map and the two makeup screens show pictures only SDL draws
      // (mirrored or upside down: the hint hand, the makeup tools), so
      // their frames are drawn whole.
      const bool sdlDraws = screen == SCENE_MAP || screen == SCENE_MAKEUP || screen == SCENE_BABY_MAKEUP;
      if (!sdlDraws) {
        EXPECT_GE(partial, 24) << what << ": most frames are drawn only where they changed";
      }
    }
  }
}

// Made ready while the loading picture hides it, every screen's first
// frame shown is drawn from copies made under the picture, and is the same
// as without the shortcuts.
TEST_F(PictureTest, EveryScreenIsMadeReadyUnderTheLoadingPictureAndTheSameWhenShown) {
  open(540, 816);
  settle(4.0);
  engine::Renderer& r = platform->renderer();
  std::function<bool(const engine::Node*)> loading = [&](const engine::Node* n) {
    if (dynamic_cast<const LoadingView*>(n)) return true;
    for (const engine::Node* c : n->children()) {
      if (loading(c)) return true;
    }
    return false;
  };
  for (CURRENTSCENE screen :
       {SCENE_MAP, SCENE_MASK, SCENE_PLAY, SCENE_MAKEUP, SCENE_BABY_MAKEUP, SCENE_DRESS, SCENE_SHOW, SCENE_HOME}) {
    const std::string what = "screen " + std::to_string(screen);
    RuvoScreenManager::getInstance()->changeScene(screen);
    std::size_t underLoading = 0;
    int frames = 0;
    do {
      underLoading = r.stretchedCopies();
      step(kFrame);
    } while (loading(engine::Director::instance().runningScene()) && ++frames < 120);
    ASSERT_LT(frames, 120) << what << ": the loading picture goes";
    ASSERT_EQ(screen, RuvoScreenManager::getInstance()->getCurrentScene()) << what;
    expectSamePicture(what + ", its first frame shown");
    // Drawn again for a second, the screen holds about as many: a twinkle
    // or a button's pulse may add a couple (the loading picture's own copy
    // counts the other way).
    settle(1.0);
    EXPECT_GE(underLoading + 2, r.stretchedCopies()) << what << ": its copies were made under the loading picture";
  }
}

// A mini-game covers the map: what it hides is left out, and its frames,
// labels included, are the same with and without the shortcuts and drawn
// whole.
TEST_F(PictureTest, MiniGamesAreTheSameWithAndWithoutTheShortcuts) {
  const struct { int w, h; } sizes[] = {{540, 816}, {1080, 1920}};
  for (const auto& size : sizes) {
    for (int kind = 0; kind < 2; ++kind) {
      const std::string what =
          std::string(kind ? "fruit" : "moles") + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
      open(size.w, size.h);
      settle(4.0);
      RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
      settle(2.0);
      srand48(kind + 5);
      MiniGameBaseView* game = kind ? static_cast<MiniGameBaseView*>(JieShuiGuoView::create())
                                    : static_cast<MiniGameBaseView*>(DaDiShuView::create());
      RuvoMainLayer::getInstance()->addChild(game);
      game->setScore(37);
      game->onChangeScore();
      settle(2.5);  // things rise and fall, the clock runs
      engine::Renderer& r = platform->renderer();
      EXPECT_GE(r.trianglePairsShortcut(), 7) << what << ": the clock's and the score's glyphs are written directly";
      EXPECT_TRUE(expectSameDrawnWhole(what)) << what << ": the map under the game is left out";
      expectSamePicture(what);
    }
  }
}

// Closing a game leaves the map exactly as a map that never had a game over
// it: the same frame, pixel for pixel, at the same moment.
TEST_F(PictureTest, TheMapIsWholeAgainAfterAGameCloses) {
  auto mapAfter = [&](bool withGame) {
    open(540, 816);
    settle(4.0);
    RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
    settle(2.0);
    MiniGameBaseView* game = nullptr;
    if (withGame) {
      game = DaDiShuView::create();
      RuvoMainLayer::getInstance()->addChild(game);
    }
    settle(3.0);
    if (game) {
      EXPECT_TRUE(expectSameDrawnWhole("over the map")) << "the map under the game is left out";
      game->onLeave();
    }
    srand48(11);
    step(1.5);  // drawn every frame
    engine::Strong<engine::Image> shown(platform->renderer().readPixels());
    EXPECT_FALSE(expectSameDrawnWhole("the map")) << "nothing covers the map";
    expectSamePicture(withGame ? "the map after a game" : "the map");
    return shown;
  };
  engine::Strong<engine::Image> after = mapAfter(true);
  engine::Strong<engine::Image> never = mapAfter(false);
  ASSERT_TRUE(after && never);
  EXPECT_TRUE(samePixels(*after, *never));
}

// The screenshot dialog opened over the show: its first frame (its
// pictures stretched there and then, what is kept of them the copies of
// the next) and its second (drawn from those copies) are each what the
// plain path draws.
TEST_F(PictureTest, TheScreenshotDialogsFirstFramesAreTheSameWithAndWithoutTheShortcuts) {
  const struct { int w, h; } sizes[] = {{1080, 1920}, {540, 816}};
  for (const auto& size : sizes) {
    const std::string at = " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
    open(size.w, size.h);
    settle(4.0);
    RuvoScreenManager::getInstance()->changeScene(SCENE_SHOW);
    settle(5.0);
    ASSERT_EQ(SCENE_SHOW, RuvoScreenManager::getInstance()->getCurrentScene()) << at;
    for (int frames = 1; frames <= 2; ++frames) {
      const std::size_t before = platform->renderer().stretchedCopies();
      RuvoButtonLayer::getInstance()->onSave();
      PrintScreenView* dialog = nullptr;
      for (engine::Node* child : RuvoEffectLayer::getInstance()->children()) {
        if (auto* found = dynamic_cast<PrintScreenView*>(child)) dialog = found;
      }
      ASSERT_NE(nullptr, dialog) << at;
      step(frames * kFrame);
      if (frames == 2) {
        EXPECT_GT(platform->renderer().stretchedCopies(), before) << "its copies made" << at;
      }
      expectSamePicture("the dialog's frame " + std::to_string(frames) + at);
      dialog->removeFromParent();
      step(5 * kFrame);
    }
  }
}

}  // namespace

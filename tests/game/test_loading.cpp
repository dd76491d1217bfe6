// The loading sequence decodes what the next screen reads while the loading
// picture shows, so the frame that builds the screen decodes nothing.
#include "GameFixture.h"
#include "engine/Texture.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "framework/ScreenTable.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "screenshot/PrintScreenView.h"

using namespace engine;

namespace {

class LoadingTest : public GameFixture {};

// Every row's `loads` names all its view reads: a file or picture missing
// from a row (a view that came to read another) shows here as a picture
// decoded as the screen was built.
TEST_F(LoadingTest, EveryScreenIsBuiltFromPicturesDecodedAhead) {
  run(1.5);  // the logo, then the title
  TextureCache& cache = TextureCache::instance();
  int built = 0;
  for (const ScreenRow& row : ScreenTable::rows()) {
    if (!row.makeView || row.screen == SCENE_LOGO) continue;
    SCOPED_TRACE(row.name);
    RuvoScreenManager::getInstance()->changeScene(row.screen);
    step(0.6);  // past the caches' purge, where the decoding starts
    EXPECT_EQ(nullptr, RuvoMainLayer::getInstance()->getUINode()) << "not built before its pictures are ready";
    EXPECT_GT(cache.decodingAhead(), 0u) << "decoding under way while the loading picture shows";
    cache.preload({});  // what is on its way, finished (a real machine has the half second)
    const std::size_t onDemand = cache.decodedOnDemand();
    step(0.6);  // the build at 1.0 s
    ASSERT_NE(nullptr, RuvoMainLayer::getInstance()->getUINode()) << "built";
    EXPECT_EQ(onDemand, cache.decodedOnDemand()) << "pictures decoded as the screen was built";
    ++built;
  }
  EXPECT_EQ(8, built) << "every screen after the logo";
}

// The show is where a picture is taken: the screenshot dialog opened over it
// finds its pictures decoded with the screen's, not in the frame it opens.
TEST_F(LoadingTest, TheShowsScreenshotDialogOpensFromPicturesDecodedAhead) {
  run(1.5);
  TextureCache& cache = TextureCache::instance();
  RuvoScreenManager::getInstance()->changeScene(SCENE_SHOW);
  step(0.6);
  cache.preload({});
  step(0.6);
  ASSERT_EQ(SCENE_SHOW, RuvoScreenManager::getInstance()->getCurrentScene());
  const std::size_t onDemand = cache.decodedOnDemand();
  RuvoButtonLayer::getInstance()->onSave();
  int dialogs = 0;
  for (Node* child : RuvoEffectLayer::getInstance()->children())
    dialogs += dynamic_cast<PrintScreenView*>(child) ? 1 : 0;
  ASSERT_EQ(1, dialogs) << "the save button opened the dialog";
  step(0.1);
  EXPECT_EQ(onDemand, cache.decodedOnDemand()) << "pictures decoded as the dialog opened";
}

}  // namespace

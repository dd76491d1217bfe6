// The activity map in the running game: which places are open for a fresh
// game, after skin care and after a restart with stored progress; the
// one-time unlock celebration; and the touch rules of the places.
#include <memory>
#include <string>

#include "GameFixture.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/map/MapView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

const char* const kPlaces[] = {"Spa", "Play", "MomMakeUp", "BabyMakeUp", "DressUp", "Show"};
const char* const kLocks[] = {nullptr, "play_suo", "makeuo_suo2", "makup_suo", "dressup_suo", "show_suo"};
const CURRENTSCENE kScreens[] = {SCENE_MASK, SCENE_PLAY, SCENE_MAKEUP, SCENE_BABY_MAKEUP, SCENE_DRESS, SCENE_SHOW};

class MapTest : public GameFixture {
protected:
  MapView* map = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    recordSound();
  }
  void showMap() {
    map = goTo<MapView>(SCENE_MAP);
    ASSERT_NE(nullptr, map);
    ASSERT_NE(nullptr, map->getUINode());
  }
  Node* part(const char* name) { return map->getUINode()->childByName(name); }
  Vec2 at(const char* name) { return worldPosition(part(name)); }
  CURRENTSCENE screen() { return RuvoScreenManager::getInstance()->getCurrentScene(); }
  int played(const std::string& file) const { return mixer->played(file); }

  // Taps every place in turn on a fresh map and checks which ones react:
  // an open place clicks, sparkles and leads to its screen; a locked one does
  // nothing at all.
  void expectOpen(const bool (&open)[6]) {
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(kPlaces[i]);
      showMap();
      if (kLocks[i]) {
        EXPECT_EQ(!open[i], part(kLocks[i])->visible()) << "a lock shows exactly on a closed place";
      }
      const int clicks = played("click_btn.mp3");
      tap(at(kPlaces[i]));
      if (open[i]) {
        EXPECT_EQ(clicks + 1, played("click_btn.mp3"));
        EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing"));
        step(0.2);
        EXPECT_EQ(kScreens[i], screen());
      } else {
        EXPECT_EQ(nullptr, map->getClickNode()) << "a locked place is forgotten at once";
        EXPECT_EQ(clicks, played("click_btn.mp3"));
        EXPECT_EQ(0, particlesOnEffectLayer("xiaoxing"));
        step(0.5);
        EXPECT_EQ(SCENE_MAP, screen());
      }
    }
  }
  // No place of this visit celebrates (or the lock is already hidden).
  void expectNoCelebration() {
    const int dings = played("lingling.mp3");
    step(1.0);
    EXPECT_EQ(0, particlesOnEffectLayer("daquan"));
    EXPECT_EQ(dings, played("lingling.mp3"));
  }
};

TEST_F(MapTest, FreshGameOpensOnlySkinCare) {
  showMap();
  for (int i = 1; i < 6; ++i) {
    EXPECT_TRUE(part(kLocks[i])->visible()) << kLocks[i];
    EXPECT_FLOAT_EQ(1.0f, part(kLocks[i])->scaleX()) << "the lock keeps the file's look";
  }
  expectNoCelebration();
  expectOpen({true, false, false, false, false, false});
}

TEST_F(MapTest, SkinCareDoneCelebratesPlayOnceThenOpensIt) {
  RuvoData* data = RuvoData::getInstance();
  data->setMapMask(true);  // as the skin-care screen does when it is done
  data->setMapMaskFirst(true);
  const int dings = played("lingling.mp3");
  showMap();  // the map is built 1.0 s into this, so the lock has shrunk for 0.2 s
  EXPECT_FALSE(data->getMapMaskFirst()) << "cleared at once, so it plays only this time";
  Node* lock = part("play_suo");
  EXPECT_TRUE(lock->visible());
  EXPECT_LT(lock->scaleX(), 1.0f);
  EXPECT_GT(lock->scaleX(), 0.0f);
  EXPECT_EQ(0, particlesOnEffectLayer("daquan"));
  step(0.6);
  EXPECT_FLOAT_EQ(0.0f, lock->scaleX()) << "gone after 0.8 s";
  EXPECT_EQ(1, particlesOnEffectLayer("daquan")) << "with a sparkle";
  EXPECT_EQ(dings + 1, played("lingling.mp3")) << "and a ding";
  for (int i = 2; i < 6; ++i) EXPECT_TRUE(part(kLocks[i])->visible()) << kLocks[i];

  // Later visits: no lock and no animation.
  showMap();
  EXPECT_FALSE(part("play_suo")->visible());
  EXPECT_FLOAT_EQ(1.0f, part("play_suo")->scaleX());
  expectNoCelebration();
  expectOpen({true, true, false, false, false, false});
}

TEST_F(MapTest, RestartKeepsEveryReachedPlaceOpenWithoutCelebration) {
  RuvoData* data = RuvoData::getInstance();
  // A whole game played: every place reached, celebrations still due. Each
  // flag saves the record as it turns true; nothing else is called.
  for (auto set : {&RuvoData::setMapMask, &RuvoData::setMapPlay, &RuvoData::setMapMomMakeup,
                   &RuvoData::setMapBabyMakeup, &RuvoData::setMapMakeup, &RuvoData::setMapDress,
                   &RuvoData::setMapMaskFirst, &RuvoData::setMapPlayFirst, &RuvoData::setMapDressFirst}) {
    (data->*set)(true);
  }
  launch(680, 1024);

  showMap();
  for (int i = 1; i < 6; ++i) EXPECT_FALSE(part(kLocks[i])->visible()) << kLocks[i];
  expectNoCelebration();
  expectOpen({true, true, true, true, true, true});
}

TEST_F(MapTest, LaterPlacesFollowTheirFlags) {
  // Each place opens on the flag of the one before it, independently.
  struct Row {
    void (RuvoData::*set)(bool);
    int place;
  };
  const Row rows[] = {{&RuvoData::setMapPlay, 2},
                      {&RuvoData::setMapMomMakeup, 3},
                      {&RuvoData::setMapBabyMakeup, 4},
                      {&RuvoData::setMapDress, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(kPlaces[row.place]);
    RuvoData::getInstance()->resetToDefaults();
    (RuvoData::getInstance()->*row.set)(true);
    bool open[6] = {true, false, false, false, false, false};
    open[row.place] = true;
    expectOpen(open);
  }
}

TEST_F(MapTest, AChoiceIsTakenOnceAndDecidedAtTouchDown) {
  RuvoData::getInstance()->setMapMask(true);
  showMap();
  Input& in = Director::instance().input();
  const int changes = host->callCount("hideAdmobJNI");  // every screen change hides the banner
  in.touchDown(at("Play"));
  in.touchMove(at("Spa"));
  in.touchUp(at("Spa"));  // ends on another place
  tap(at("Spa"));         // and a quick second choice
  EXPECT_EQ(part("Play"), map->getClickNode());
  EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing")) << "one sparkle, on the first choice";
  step(0.2);
  EXPECT_EQ(SCENE_PLAY, screen()) << "the place under the first touch-down wins";
  EXPECT_EQ(changes + 1, host->callCount("hideAdmobJNI")) << "the screen changed once";
}

TEST_F(MapTest, ACancelledTouchChoosesNothingAndTheNextTouchDoes) {
  showMap();
  Input& in = Director::instance().input();
  in.touchDown(at("Spa"));
  in.touchCancel();  // the system took the finger before it was lifted
  step(0.5);
  EXPECT_EQ(SCENE_MAP, screen());
  EXPECT_EQ(nullptr, map->getClickNode()) << "no choice was made";
  EXPECT_EQ(0, particlesOnEffectLayer("xiaoxing"));
  tap(at("Spa"));
  step(0.2);
  EXPECT_EQ(SCENE_MASK, screen()) << "the map still takes a choice";
}

// Found by the monkey (seed 1, 30,000 events): a change made while a tapped
// place still bounced was overridden 0.2 s later by the place's own change.
TEST_F(MapTest, AChangeMadeWhileAPlaceBouncesWins) {
  for (CURRENTSCENE later : {SCENE_HOME, SCENE_MAP}) {
    SCOPED_TRACE("then screen " + std::to_string(later));
    showMap();
    tap(at("Spa"));
    step(0.1);
    RuvoScreenManager::getInstance()->changeScene(later);
    step(1.5);
    EXPECT_EQ(later, screen());
    Node* view = RuvoMainLayer::getInstance()->getUINode();
    EXPECT_EQ(later == SCENE_MAP, dynamic_cast<MapView*>(view) != nullptr) << "the later change built its view";
  }
}

}  // namespace

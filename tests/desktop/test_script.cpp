// The script runner on a headless output: numbers are taken only when they
// fit what they count, so a step never silently does something else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../support/HeadlessOutput.h"
#include "Script.h"
#include "engine/Audio.h"
#include "engine/ColorLayer.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "kit/RuvoDropView.h"

using namespace engine;

namespace {

class ScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    Director::instance().reset();
    platform = openHeadlessOutput(64, 64);
    ASSERT_NE(nullptr, platform);
    Scene* scene = Scene::create();
    Node* dot = Node::create();
    dot->setName("dot");
    scene->addChild(dot);
    Director::instance().runScene(scene);
    char tmpl[] = "/tmp/script-test-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override {
    Director::instance().reset();
    platform.reset();
    (void)std::system(("rm -rf '" + dir + "'").c_str());
  }

  // Plays a one-line script; returns its status, the frames it ran and what
  // it printed.
  int play(const std::string& line, uint64_t* frames, std::string* printed) {
    const std::string path = dir + "/steps.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before runScript opens it.
    std::ofstream(path) << line << "\n";
    std::ostringstream out;
    // One test plays many lines against the same Director, whose frame count keeps growing, so the
    // frames of this script are taken as a difference.
    const uint64_t before = Director::instance().frameCount();
    int status = runScript(path, *platform, host, out);
    *frames = Director::instance().frameCount() - before;
    *printed = out.str();
    return status;
  }

  std::unique_ptr<Platform> platform;
  DesktopHost host;
  std::string dir;
};

TEST_F(ScriptTest, NumbersOutsideWhatTheyCountAreRefused) {
  struct Case {
    const char* line;
    int status;
    uint64_t frames;
    const char* says;  // part of the printed step line
  };
  const Case cases[] = {
      {"wait 0.5", 0, 30, "ok"},
      {"wait 1000000000", 1, 0, "FAILED: wants seconds"},
      {"wait -1", 1, 0, "FAILED: wants seconds"},
      {"drag 1,1 9,9 0.1", 0, 8, "ok"},
      {"drag 1,1 9,9 1000000000", 1, 0, "FAILED: wants seconds"},
      {"drag 1,1 5,5 9,9 0.1", 0, 8, "ok"},  // two legs of 3 frames, down and up
      {"drag 1,1 5,5 9,9 x", 1, 0, "FAILED: wants seconds"},
      {"expect opacity dot 255", 0, 0, "ok"},
      {"expect opacity dot 1e300", 1, 0, "FAILED: wants an opacity"},
      {"expect opacity dot 255.5", 1, 0, "FAILED: wants an opacity"},
      {"expect host showExit 0", 0, 0, "ok"},
      {"expect host showExit 1e300", 1, 0, "FAILED: wants a count"},
      {"expect host showExit -0.5", 1, 0, "FAILED: wants a count"},
      {"screen 0", 1, 0, "FAILED: wants a screen number 1..9"},
      {"screen 10", 1, 0, "FAILED: wants a screen number 1..9"},
      {"set data CoinNum 12", 0, 0, "ok"},
      {"expect data CoinNum 12", 0, 0, "ok"},
      {"set data CoinNum 12.5", 1, 0, "FAILED: cannot set game-state property CoinNum"},
      {"set data CoinNum 99999999999", 1, 0, "FAILED: cannot set"},
      {"set data MapPlay yes", 1, 0, "FAILED: cannot set"},
      {"set data SaveFace null", 1, 0, "FAILED: cannot set"},
      {"set data NoSuchThing 1", 1, 0, "FAILED: cannot set"},
      {"expect data CoinNum 12", 0, 0, "ok"},
      {"set data MapPlay true", 0, 0, "ok"},
      {"expect data MapPlay true", 0, 0, "ok"},
      {"set data CoinNum 0", 0, 0, "ok"},
      {"set data MapPlay false", 0, 0, "ok"},
      {"seed 7", 0, 0, "ok"},
      {"seed -1", 1, 0, "FAILED: wants a whole number >= 0"},
      {"seed 1.5", 1, 0, "FAILED: wants a whole number >= 0"},
      {"expect text dot 0", 1, 0, "FAILED: no label dot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    uint64_t frames = 0;
    std::string printed;
    EXPECT_EQ(c.status, play(c.line, &frames, &printed)) << printed;
    EXPECT_EQ(c.frames, frames);
    EXPECT_NE(std::string::npos, printed.find(c.says)) << "expected \"" << c.says << "\" in: " << printed;
  }
}

TEST_F(ScriptTest, TextIsReadFromALabel) {
  // The font file need not exist, because the step compares the label's string and not what is
  // drawn.
  Label* label = Label::create("no-such-font.fnt", "12");
  label->setName("count");
  Director::instance().runningScene()->addChild(label);
  uint64_t frames = 0;
  std::string printed;
  EXPECT_EQ(0, play("expect text count 12", &frames, &printed)) << printed;
  EXPECT_EQ(1, play("expect text count 13", &frames, &printed));
  EXPECT_NE(std::string::npos, printed.find("expected count to show 13, got 12")) << printed;
}

// Files the game writes are named from the data folder; with a size, the
// file must be a whole picture of exactly that size.
TEST_F(ScriptTest, AFileIsLookedForInTheDataFolderAndCanBeCheckedAsAPicture) {
  Settings::instance().setFolder(dir);
  platform->step(1.0 / 60);
  ASSERT_TRUE(platform->saveScreenshot(dir + "/shot.png"));
  Strong<Image> small(Image::create(32, 64));
  ASSERT_TRUE(small && small->save(dir + "/small.png"));
  std::ofstream(dir + "/notes.txt") << "not a picture";
  struct Case {
    std::string line;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"expect file shot.png", 0, "ok"},
      {"expect file shot.png 64 64", 0, "ok"},
      {"expect file " + dir + "/shot.png 64 64", 0, "ok"},
      {"expect file shot.png 64 63", 1, "is 64x64, expected 64x63"},
      {"expect file shot.png 0 64", 1, "wants a width and a height"},
      {"expect file shot.png window", 0, "ok"},
      {"expect file small.png window", 1, "is 32x64, expected 64x64"},
      {"expect file shot.png screen", 1, "wants a width and a height, or window"},
      {"expect file notes.txt 64 64", 1, "is not a picture"},
      {"expect file missing.png", 1, "no file " + dir + "/missing.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    uint64_t frames = 0;
    std::string printed;
    EXPECT_EQ(c.status, play(c.line, &frames, &printed)) << printed;
    EXPECT_NE(std::string::npos, printed.find(c.says)) << printed;
  }
  Settings::instance().reset();
}

// The expectations testers reach for besides the basic ones: a node that
// must not be there, how many nodes a path names, ranges, the shown frame's
// pixels and the sounds asked for; a finger's three steps one by one; a node
// off the window is no target; a path is looked for below every node its
// first word names.
TEST_F(ScriptTest, CountsRangesPixelsSoundsAndTouchesByTheirSteps) {
  Scene* scene = Director::instance().runningScene();
  ColorLayer* red = ColorLayer::create(Color4B(250, 20, 20, 255));
  scene->addChild(red, -1);
  for (int i = 0; i < 3; ++i) {
    Node* bead = Node::create();
    bead->setName("bead");
    scene->childByName("dot")->addChild(bead);
  }
  Node* far = Node::create();
  far->setName("far");
  far->setContentSize(Size(10, 10));
  far->setPosition(300, 20);
  scene->addChild(far);
  // Two nodes of one name: only the second has the child a path asks for.
  for (int i = 0; i < 2; ++i) {
    Node* twin = Node::create();
    twin->setName("twin");
    scene->addChild(twin);
    if (i == 1) {
      Node* leaf = Node::create();
      leaf->setName("leaf");
      twin->addChild(leaf);
    }
  }
  Node* dim = Node::create();
  dim->setName("dim");
  dim->setOpacity(120);
  scene->addChild(dim);
  Audio::instance().reset();
  Audio::instance().playEffect("sound/pop.mp3");  // missing: asked for all the same
  Audio::instance().playEffect("pop.mp3");
  struct Case {
    const char* lines;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"expect missing nothing", 0, "ok"},
      {"expect missing dot", 1, "FAILED: there is a node dot"},
      {"expect visible twin/leaf", 0, "ok"},
      {"expect missing twin/leaf", 1, "FAILED: there is a node twin/leaf"},
      {"expect missing twin/dot", 0, "ok"},
      {"expect count dot/bead 3", 0, "ok"},
      {"expect count bead 2..4", 0, "ok"},
      {"expect count dot/bead 0..2", 1, "FAILED: expected 0..2 nodes dot/bead, got 3"},
      {"expect count nothing 0", 0, "ok"},
      {"expect count bead 4..2", 1, "FAILED: wants a count or a range"},
      {"expect opacity dim 100..140", 0, "ok"},
      {"expect opacity dim 0..100", 1, "FAILED: expected opacity 0..100, got 120"},
      {"expect opacity dim 100..256", 1, "FAILED: wants an opacity"},
      {"expect pixel 10 10 fa1414 0", 0, "ok"},
      {"expect pixel 10 10 ff0000 20", 0, "ok"},
      {"expect pixel 10 10 ff0000 19", 1, "FAILED: expected ff0000 within 19"},
      {"expect pixel 10 10 00ff00 40", 1, "FAILED: expected 00ff00 within 40, got fa1414"},
      {"expect pixel 64 10 fa1414 0", 1, "outside the 64x64 frame"},
      {"expect pixel 10 10 red 0", 1, "FAILED: wants a colour RRGGBB"},
      {"expect sound pop.mp3 2", 0, "ok"},
      {"expect sound sound/pop.mp3 1", 0, "ok"},
      {"expect sound pop.mp3 3..9", 1, "FAILED: expected 3..9 plays of pop.mp3, got 2"},
      {"expect sound splash.mp3", 1, "FAILED: the game never asked for the sound splash.mp3"},
      {"touch down 5,5\ntouch move 9,9\ntouch up", 0, "all steps held"},
      {"touch up", 1, "FAILED: no finger is down"},
      {"touch down 5,5\ntouch down 6,6", 1, "FAILED: a finger is down already"},
      {"tap far", 1, "FAILED: node far lies outside the window, at 305,25"},
      {"drag dot far 0.1", 1, "FAILED: node far lies outside the window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    uint64_t frames = 0;
    std::string printed;
    EXPECT_EQ(c.status, play(c.lines, &frames, &printed)) << printed;
    EXPECT_NE(std::string::npos, printed.find(c.says)) << "expected \"" << c.says << "\" in: " << printed;
    if (Director::instance().input().touchActive()) Director::instance().input().touchCancel();
  }
  Audio::instance().reset();
}

// "PATH@X,Y" aims what the finger drags: the floating copy (tagged as the
// game tags it) comes up only once the finger has moved, as a tool does
// when pulled out of its tray, and the leg is aimed again every frame, so
// the drag ends with the copy's point X,Y (from its top-left corner, in
// its own pixels, scale and anchor applied) on the node's centre.
TEST_F(ScriptTest, ADraggedPicturesPointIsPutOnANode) {
  Scene* scene = Director::instance().runningScene();
  Node* spot = Node::create();
  spot->setName("spot");
  spot->setContentSize(Size(4, 4));
  spot->setPosition(40, 12);  // centre 42,14
  scene->addChild(spot);
  Strong<TouchListener> listener(TouchListener::create());
  ASSERT_TRUE(listener);
  Vec2 finger;
  listener->onBegan = [&](Touch& t) {
    finger = t.location;
    return true;
  };
  listener->onMoved = [&](Touch& t) {
    finger = t.location;
    Node* copy = scene->childByTag(RuvoDropView::kDropingTag);
    if (!copy) {
      copy = Node::create();
      copy->setTag(RuvoDropView::kDropingTag);
      copy->setContentSize(Size(20, 10));
      copy->setAnchor(Vec2(0.5f, 0.5f));
      copy->setScale(2);
      scene->addChild(copy);
    }
    copy->setPosition(t.location);
  };
  Director::instance().input().addTouchListener(listener.get(), -1);
  uint64_t frames = 0;
  std::string printed;
  // Nothing dragged yet: the node's centre.
  EXPECT_EQ(0, play("tap spot@2,3", &frames, &printed)) << printed;
  EXPECT_NE(std::string::npos, printed.find("at 42,14")) << printed;
  scene->removeChildByTag(RuvoDropView::kDropingTag);

  EXPECT_EQ(0, play("drag dot spot@2,3 0.1", &frames, &printed)) << printed;
  Node* copy = scene->childByTag(RuvoDropView::kDropingTag);
  ASSERT_NE(nullptr, copy);
  const Vec2 point = copy->toWorld(Vec2(2, 10 - 3));
  EXPECT_NEAR(42, point.x, 0.01);
  EXPECT_NEAR(14, point.y, 0.01);
  EXPECT_NEAR(42 + 16, finger.x, 0.01);  // (2 - 10) x 2 left of the finger
  EXPECT_NEAR(14 - 4, finger.y, 0.01);   // (5 - 3) x 2 above it

  for (const char* bad : {"tap spot@2", "tap @2,3", "tap spot@a,3"}) {
    EXPECT_EQ(1, play(bad, &frames, &printed)) << bad;
    EXPECT_NE(std::string::npos, printed.find("wants PATH@X,Y")) << printed;
  }
  EXPECT_EQ(1, play("tap nothing@2,3", &frames, &printed));
  EXPECT_NE(std::string::npos, printed.find("no node nothing")) << printed;
  Director::instance().input().removeTouchListener(listener.get());
}

// The usage text is the command table: every command a script can run is in
// it, with its words.
TEST_F(ScriptTest, TheUsageTextListsEveryCommand) {
  const std::string usage = scriptUsage();
  for (const char* words :
       {"wait SECONDS", "touch down TARGET", "gate pass|fail", "expect pixel X Y RRGGBB TOLERANCE",
        "expect sound FILE [N]", "expect count PATH N", "restart", "expect file PATH [W H|window]", "a/b/c@X,Y"}) {
    EXPECT_NE(std::string::npos, usage.find(words)) << words;
  }
}

TEST_F(ScriptTest, AScriptThatCannotBeReadIsNotAPass) {
  // A folder opens like a file but reads nothing: no step ran, so nothing
  // held.
  for (const std::string& path : {dir, dir + "/missing.txt"}) {
    SCOPED_TRACE(path);
    std::ostringstream out;
    // Status 2 keeps an unreadable script apart from status 1, which means that a step failed.
    EXPECT_EQ(2, runScript(path, *platform, host, out)) << out.str();
    EXPECT_NE(std::string::npos, out.str().find("cannot read " + path)) << out.str();
  }
}

}  // namespace

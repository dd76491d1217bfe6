// Scene files: loading into node trees, validation of broken files, and the
// timeline played once or looping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressBar.h"
#include "engine/SceneFile.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "test_widgets_support.h"

using namespace engine;
using namespace widgets_test;

namespace {

// A small valid particle definition that SetUp writes to particle/stars.plist. The 12 in
// maxParticles is the number LoadsEveryPropertyIntoTheTree reads back through def().
const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>12</integer>
  <key>particleLifespan</key><real>1</real>
  <key>duration</key><real>-1</real>
</dict></plist>)";

// Every property a node can carry, each away from its default.
const char* kEveryProperty = R"({
  "format": "scene", "version": 1, "design": [680, 1024],
  "root": { "type": "node", "name": "root", "size": [680, 1024], "anchor": [0, 0], "children": [
    { "type": "sprite", "name": "bj", "tag": 7, "z": 2, "picture": "pics/bj.png",
      "position": [340, 512], "anchor": [0.25, 0.75], "scale": [2, 0.5], "rotation": 30,
      "visible": false, "opacity": 128, "color": [10, 20, 30],
      "cascadeOpacity": false, "cascadeColor": true,
      "children": [ { "type": "sprite", "name": "inner", "picture": "pics/bj.png", "size": [5, 6], "scale": 3 } ] },
    { "type": "label", "name": "num", "font": "fonts/num.fnt", "text": "1234", "position": [60, 40] },
    { "type": "progress", "name": "bar", "picture": "pics/bar.png", "percent": 40 },
    { "type": "particle", "name": "stars", "particle": "particle/stars.plist", "position": [1, 2] },
    { "type": "node", "name": "plain", "z": -1 }
  ] }
})";

// Gives each test a directory of its own with pictures, a digit font and a particle file in it,
// and a ContentRoot over that directory. Scene files are then loaded by names relative to it.
class SceneFileTest : public SceneTest {
protected:
  // The picture sizes matter to the tests: bj.png is 40x30, bar.png 50x8 and other.png 10x10.
  // Sprites and bars without a size are expected to take exactly these, so changing a picture here
  // changes expectations further down.
  void SetUp() override {
    SceneTest::SetUp();
    dir = freshDir(currentTestName());
    root_.reset(new ContentRoot(dir));
    writePng(dir + "/pics/bj.png", 40, 30, Color4B(200, 100, 50, 255));
    writePng(dir + "/pics/bar.png", 50, 8, Color4B(0, 200, 0, 255));
    writePng(dir + "/pics/other.png", 10, 10, Color4B(0, 0, 200, 255));
    writeDigitFont(dir + "/fonts", "num");
    writeFile(dir + "/particle/stars.plist", kPlist);
  }
  // Undoes SetUp in reverse order: the content root goes before the base fixture is torn down.
  void TearDown() override {
    root_.reset();
    SceneTest::TearDown();
  }
  // Returns the relative name, not the full path written to, so the result can be handed straight
  // to SceneFile::load.
  std::string write(const std::string& name, const std::string& text) {
    writeFile(dir + "/" + name, text);
    return name;
  }
  std::string dir;
  std::unique_ptr<ContentRoot> root_;
};

TEST_F(SceneFileTest, LoadsEveryPropertyIntoTheTree) {
  LogCapture log;
  Node* root = SceneFile::load(write("every.csb", kEveryProperty));
  ASSERT_NE(root, nullptr) << log.text();
  // Missing content costs one log line each, so an empty log also shows that every picture, the
  // font and the particle file were found.
  EXPECT_EQ(log.lines(), 0) << log.text();

  EXPECT_EQ(root->name(), "root");
  EXPECT_EQ(root->anchor(), Vec2(0, 0));
  EXPECT_EQ(root->contentSize(), Size(680, 1024));
  // Drawing order: z first, then file order.
  std::vector<std::string> order;
  // "plain" has z -1 and comes first. "num", "bar" and "stars" have no z, count as 0 and keep
  // their file order. "bj" has z 2 and moves to the end although the file lists it first.
  for (Node* c : root->children()) order.push_back(c->name());
  EXPECT_EQ(order, (std::vector<std::string>{"plain", "num", "bar", "stars", "bj"}));

  auto* bj = dynamic_cast<Sprite*>(root->childByName("bj"));
  ASSERT_NE(bj, nullptr);
  EXPECT_EQ(bj->tag(), 7);
  EXPECT_EQ(bj->localZOrder(), 2);
  EXPECT_EQ(bj->pictureFile(), "pics/bj.png");
  // The scale of 2 and 0.5 is not folded in: the content size stays the unscaled 40x30 of the
  // picture.
  EXPECT_EQ(bj->contentSize(), Size(40, 30)) << "a sprite without a size takes its picture's";
  EXPECT_EQ(bj->position(), Vec2(340, 512));
  EXPECT_EQ(bj->anchor(), Vec2(0.25f, 0.75f));
  EXPECT_FLOAT_EQ(bj->scaleX(), 2);
  EXPECT_FLOAT_EQ(bj->scaleY(), 0.5f);
  EXPECT_FLOAT_EQ(bj->rotation(), 30);
  EXPECT_FALSE(bj->visible());
  EXPECT_EQ(bj->opacity(), 128);
  EXPECT_EQ(bj->color(), Color3B(10, 20, 30));
  EXPECT_FALSE(bj->cascadeOpacity());
  EXPECT_TRUE(bj->cascadeColor());

  auto* inner = dynamic_cast<Sprite*>(bj->childByName("inner"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->contentSize(), Size(5, 6)) << "a given size wins over the picture's";
  EXPECT_EQ(inner->anchor(), Vec2(0.5f, 0.5f));
  // The file gives one number as the scale, which must reach both axes. "bj" above uses the
  // two-number form.
  EXPECT_FLOAT_EQ(inner->scaleX(), 3);
  EXPECT_FLOAT_EQ(inner->scaleY(), 3);
  // The parent cascades colour into it, not opacity.
  EXPECT_EQ(inner->displayedColor(), Color3B(10, 20, 30));
  // The parent's own opacity is 128, but its cascadeOpacity is false, so the child keeps its full
  // 255.
  EXPECT_EQ(inner->displayedOpacity(), 255);

  auto* num = dynamic_cast<Label*>(root->childByName("num"));
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(num->text(), "1234");
  ASSERT_NE(num->font(), nullptr);
  // Four digits fill 48 units, which is 12 per digit on average. The numbers depend on the font
  // that writeDigitFont makes.
  EXPECT_EQ(num->contentSize(), Size(48, 24));
  EXPECT_EQ(num->position(), Vec2(60, 40));

  auto* bar = dynamic_cast<ProgressBar*>(root->childByName("bar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->percent(), 40);
  // The percent does not change the content size: at 40 percent the bar still measures the full
  // picture.
  EXPECT_EQ(bar->contentSize(), Size(50, 8));

  auto* stars = dynamic_cast<ParticleSystem*>(root->childByName("stars"));
  ASSERT_NE(stars, nullptr);
  EXPECT_TRUE(stars->valid());
  EXPECT_EQ(stars->def().maxParticles, 12);
  EXPECT_EQ(stars->position(), Vec2(1, 2));

  Node* plain = root->childByName("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->anchor(), Vec2(0, 0)) << "plain nodes default to the lower-left anchor";
  EXPECT_EQ(plain->tag(), Node::kNoTag);
  EXPECT_TRUE(plain->visible());
  EXPECT_TRUE(plain->cascadeOpacity());
  EXPECT_FALSE(plain->cascadeColor());
  EXPECT_EQ(plain->localZOrder(), -1);
}

// Content that can't be found is not a broken scene file: the load still succeeds, and only the
// affected nodes stay empty.
TEST_F(SceneFileTest, MissingContentGivesEmptyNodesOfTheRightTypeAndOneLineEach) {
  const char* text = R"({ "format": "scene", "version": 1, "root": { "type": "node", "children": [
      { "type": "sprite", "name": "s", "picture": "nope.png", "size": [20, 10] },
      { "type": "label", "name": "l", "font": "nope.fnt", "text": "12" },
      { "type": "particle", "name": "p", "particle": "nope.plist" } ] } })";
  LogCapture log;
  Node* root = SceneFile::load(write("missing.csb", text));
  ASSERT_NE(root, nullptr);
  // One line for each of the three nodes. A second report of the same missing file would fail
  // here.
  EXPECT_EQ(log.lines(), 3) << log.text();
  EXPECT_TRUE(log.contains("nope.png")) << log.text();
  EXPECT_TRUE(log.contains("FONT: \"nope.fnt\": file not found")) << log.text();
  EXPECT_TRUE(log.contains("PARTICLE: \"nope.plist\": file not found")) << log.text();
  // The cast tests the runtime type, so a plain node standing in for the sprite would give null.
  // The same goes for the label and the particle system below.
  auto* s = dynamic_cast<Sprite*>(root->childByName("s"));
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->hasPicture());
  // With no picture to measure, the size written in the file still applies.
  EXPECT_EQ(s->contentSize(), Size(20, 10));
  auto* l = dynamic_cast<Label*>(root->childByName("l"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text(), "12");
  auto* p = dynamic_cast<ParticleSystem*>(root->childByName("p"));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->valid());
  // Stepping a particle system without a valid definition must be harmless and must not emit
  // anything, even after a full second.
  p->step(1.0);
  EXPECT_EQ(p->particleCount(), 0u);
}

// One row of the table of rejected files: `what` labels a failure in the test output, `text` is
// the whole file, and `expected` need only occur somewhere in the logged line.
struct Broken {
  const char* what;
  std::string text;
  std::string expected;  // after `SCENE: "broken.csb": `
};

// `extra` is pasted directly behind the root object, still inside the outer braces, so it has to
// start with a comma, as in `, "timeline": { ... }`.
std::string wrapRoot(const std::string& root, const std::string& extra = "") {
  return R"({ "format": "scene", "version": 1, "root": )" + root + extra + " }";
}
// `child` is pasted into the array as it is, so it may hold several nodes separated by commas. The
// "scale as text" case passes two, which is why its error names children/1.
std::string withChild(const std::string& child) {
  return wrapRoot(R"({ "type": "node", "children": [ )" + child + " ] }");
}
// The tree is fixed: a sprite "a" with a label "b" inside it. Tracks can therefore name "a", "a/b"
// or, with an empty path, the root itself. The default duration of 60 is what makes a key at frame
// 61 out of range.
std::string withTrack(const std::string& track, int duration = 60) {
  return wrapRoot(R"({ "type": "node", "children": [ { "type": "sprite", "name": "a",
      "children": [ { "type": "label", "name": "b" } ] } ] })",
                  R"(, "timeline": { "duration": )" + std::to_string(duration) + R"(, "tracks": [ )" + track + " ] }");
}
// Builds `levels` nodes inside each other plus one innermost leaf, so 80 levels give 81 nested
// nodes, well past the limit of 64. The second loop closes as many arrays and objects as the first
// one opened.
std::string deepNesting(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({ "type": "node", "children": [ )";
  s += R"({ "type": "node" })";
  for (int i = 0; i < levels; ++i) s += " ] }";
  return wrapRoot(s);
}

TEST_F(SceneFileTest, BrokenFilesGiveNullAndOneLineNamingFileAndPath) {
  const std::vector<Broken> cases = {
      {"truncated JSON", R"({ "format": "scene", "root": )", "not valid JSON"},
      {"not an object", "[1, 2]", "expected a JSON object at the top"},
      {"empty file", "", "not valid JSON"},
      {"wrong format", R"({ "format": "other", "version": 1, "root": { "type": "node" } })",
       "format: expected \"scene\""},
      {"wrong version", R"({ "format": "scene", "version": 2, "root": { "type": "node" } })",
       "version: 2 is out of range 1..1"},
      {"no root", R"({ "format": "scene", "version": 1 })", "root: missing"},
      {"no type", wrapRoot(R"({ "name": "x" })"), "root/type: missing"},
      {"unknown type", withChild(R"({ "type": "button" })"), "root/children/0/type: unknown type \"button\""},
      {"scale as text", withChild(R"({ "type": "node" }, { "type": "sprite", "scale": "big" })"),
       "root/children/1/scale: expected a number or [sx, sy]"},
      {"negative size", withChild(R"({ "type": "sprite", "size": [-5, 10] })"), "root/children/0/size: negative size"},
      {"opacity too big", wrapRoot(R"({ "type": "node", "opacity": 300 })"),
       "root/opacity: 300 is out of range 0..255"},
      {"colour of two", withChild(R"({ "type": "node", "color": [1, 2] })"),
       "root/children/0/color: expected [r, g, b]"},
      {"colour channel", withChild(R"({ "type": "node", "color": [1, 2, 256] })"),
       "root/children/0/color/2: 256 is out of range 0..255"},
      {"fractional tag", withChild(R"({ "type": "node", "tag": 1.5 })"), "root/children/0/tag: expected an integer"},
      {"tag beyond int", withChild(R"({ "type": "node", "tag": 99999999999 })"),
       "root/children/0/tag: 99999999999 is out of range"},
      {"short position", withChild(R"({ "type": "node", "position": [1] })"),
       "root/children/0/position: expected [x, y]"},
      {"absurd position", withChild(R"({ "type": "node", "position": [1e300, 0] })"),
       "root/children/0/position/0: 1e+300 is out of range"},
      {"percent over 100", withChild(R"({ "type": "progress", "percent": 150 })"),
       "root/children/0/percent: expected a percent 0..100"},
      {"children not a list", wrapRoot(R"({ "type": "node", "children": { } })"),
       "root/children: expected an array of nodes"},
      {"visible as text", withChild(R"({ "type": "node", "visible": "yes" })"),
       "root/children/0/visible: expected true or false"},
      {"name as number", withChild(R"({ "type": "node", "name": 5 })"), "root/children/0/name: expected a string"},
      {"node not an object", withChild("42"), "root/children/0: expected a node object"},
      {"too deep", deepNesting(80), "nodes nested deeper than 64 levels"},
      {"negative duration", wrapRoot(R"({ "type": "node" })", R"(, "timeline": { "duration": -1 })"),
       "timeline/duration: -1 is out of range"},
      {"track of a missing node",
       withTrack(R"({ "node": "a/x", "property": "rotation", "keys": [ { "frame": 0, "value": 1 } ] })"),
       "timeline/tracks/0/node: no node at the path \"a/x\""},
      {"unknown property", withTrack(R"({ "node": "a", "property": "skew", "keys": [ { "frame": 0, "value": 1 } ] })"),
       "timeline/tracks/0/property: unknown property \"skew\""},
      {"key beyond the duration",
       withTrack(R"({ "node": "a", "property": "rotation", "keys": [ { "frame": 61, "value": 1 } ] })"),
       "timeline/tracks/0/keys/0/frame: 61 is out of range 0..60"},
      {"position key of one number",
       withTrack(R"({ "node": "", "property": "position", "keys": [ { "frame": 0, "value": 3 } ] })"),
       "timeline/tracks/0/keys/0/value: expected [x, y]"},
      {"visible key as number",
       withTrack(R"({ "node": "a", "property": "visible", "keys": [ { "frame": 0, "value": 1 } ] })"),
       "timeline/tracks/0/keys/0/value: expected true or false"},
      {"opacity key too big",
       withTrack(R"({ "node": "a", "property": "opacity", "keys": [ { "frame": 0, "value": 256 } ] })"),
       "timeline/tracks/0/keys/0/value: expected an opacity 0..255"},
      {"picture key on a label",
       withTrack(R"({ "node": "a/b", "property": "picture", "keys": [ { "frame": 0, "value": "x.png" } ] })"),
       "timeline/tracks/0/property: picture keys need a sprite or progress node, \"a/b\" is a label"},
      {"track without keys", withTrack(R"({ "node": "a", "property": "rotation", "keys": [] })"),
       "timeline/tracks/0/keys: expected a non-empty array of keys"},
      // Two children named "a": the tree orders them by z, so the node (z 0)
      // is the one a track finds, although the sprite comes first in the file.
      {"picture key on the namesake found first",
       wrapRoot(R"({ "type": "node", "children": [ { "type": "sprite", "name": "a", "z": 1 },
                                                    { "type": "node", "name": "a" } ] })",
                R"(, "timeline": { "duration": 10, "tracks": [
                     { "node": "a", "property": "picture", "keys": [ { "frame": 0, "value": "x.png" } ] } ] })"),
       "timeline/tracks/0/property: picture keys need a sprite or progress node, \"a\" is a node"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("broken.csb", c.text);
    LogCapture log;
    EXPECT_EQ(SceneFile::load("broken.csb"), nullptr);
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_EQ(log.text().rfind("SCENE: \"broken.csb\": ", 0), 0u) << log.text();
    EXPECT_TRUE(log.contains(c.expected)) << "expected \"" << c.expected << "\", got " << log.text();
    log.clear();
    EXPECT_EQ(SceneFile::loadTimeline("broken.csb", true), nullptr);
    EXPECT_EQ(log.lines(), 0) << "the same problem of the same file is said once a launch: " << log.text();
  }
}

TEST_F(SceneFileTest, TrackAnimatesTheNamesakeTheTreeFindsFirst) {
  // The sprite has the lower z: it comes first among the root's children
  // although the file lists it second.
  write("twins.csb", wrapRoot(R"({ "type": "node", "children": [
      { "type": "node", "name": "a", "z": 3 },
      { "type": "sprite", "name": "a", "z": -2, "picture": "pics/bj.png" } ] })",
                              R"(, "timeline": { "duration": 10, "tracks": [
      { "node": "a", "property": "picture", "keys": [ { "frame": 0, "value": "pics/other.png" } ] } ] })"));
  LogCapture log;
  Strong<Node> root(SceneFile::load("twins.csb"));
  ASSERT_TRUE(root) << log.text();
  Timeline* timeline = SceneFile::loadTimeline("twins.csb", false);
  ASSERT_NE(timeline, nullptr) << log.text();
  auto* sprite = dynamic_cast<Sprite*>(root->childByName("a"));
  ASSERT_NE(sprite, nullptr) << "the tree finds the sprite first";
  scene->addChild(root.get());
  root->runAction(timeline);
  EXPECT_EQ(sprite->pictureFile(), "pics/other.png");
  EXPECT_EQ(sprite->contentSize(), Size(40, 30)) << "a picture key keeps the content size";
  EXPECT_EQ(log.lines(), 0) << log.text();
}

TEST_F(SceneFileTest, MissingFileAndRejectedTextLeaveTheDescriptionAlone) {
  LogCapture log;
  EXPECT_EQ(SceneFile::load("absent.csb"), nullptr);
  // Compares the whole log, so there must be exactly this line and nothing after it.
  EXPECT_EQ(log.text(), "SCENE: \"absent.csb\": file not found\n");

  SceneDesc desc;
  // These values differ from anything in the text parsed below, so a partial write into the
  // description would show.
  desc.root.name = "kept";
  desc.hasTimeline = true;
  desc.timeline.duration = 33;
  // The error sits in the second scale number, after the root, its child and the first number have
  // been read. A parser that filled the caller's description as it went along would already have
  // changed it by then.
  EXPECT_FALSE(SceneFile::parse(withChild(R"({ "type": "node", "scale": [1, "x"] })"), "mem.csb", &desc));
  EXPECT_EQ(desc.root.name, "kept");
  EXPECT_EQ(desc.timeline.duration, 33);
}

TEST_F(SceneFileTest, UnknownKeysAndIntegralDoublesAreAccepted) {
  SceneDesc desc;
  LogCapture log;
  ASSERT_TRUE(SceneFile::parse(
      withChild(R"({ "type": "node", "editor": { "locked": true }, "tag": 3.0, "opacity": 7.0 })"), "mem.csb", &desc))
      << log.text();
  ASSERT_EQ(desc.root.children.size(), 1u);
  EXPECT_EQ(desc.root.children[0].tag, 3);
  EXPECT_EQ(desc.root.children[0].opacity, 7);
}

// The format's documentation and the fuzzers' seeds are examples people copy:
// they must load.
TEST(SceneFileExamples, DocumentedExamplesAndSeedCorpusAreValid) {
  const std::string doc = readText(std::string(TEST_SOURCE_DIR) + "/docs/scene-format.md");
  ASSERT_FALSE(doc.empty());
  int complete = 0;
  for (std::size_t at = doc.find("```json\n"); at != std::string::npos; at = doc.find("```json\n", at)) {
    at += 8;
    std::size_t end = doc.find("```", at);
    ASSERT_NE(end, std::string::npos);
    std::string block = doc.substr(at, end - at);
    at = end + 3;
    if (block.empty() || block[0] != '{') continue;  // a fragment, not a file
    SceneDesc desc;
    LogCapture log;
    EXPECT_TRUE(SceneFile::parse(block, "scene-format.md", &desc)) << log.text() << block;
    ++complete;
  }
  EXPECT_GE(complete, 2) << "the documentation shows complete files";

  const auto seeds = sourceFiles("fuzz/corpus/scene");
  EXPECT_FALSE(seeds.empty());
  for (const auto& name : seeds) {
    SceneDesc desc;
    LogCapture log;
    EXPECT_TRUE(SceneFile::parse(readText(std::string(TEST_SOURCE_DIR) + "/fuzz/corpus/scene/" + name), name, &desc))
        << log.text();
  }
  SceneDesc demo;
  LogCapture log;
  EXPECT_TRUE(
      SceneFile::parse(readText(std::string(TEST_SOURCE_DIR) + "/examples/widgets_demo/demo.csb"), "demo.csb", &demo))
      << log.text();
}

// ---- timelines ----

TEST(TimelineValues, InterpolateNumbersAndHoldFlagsAndPictures) {
  SceneTrackDesc rot;
  rot.property = TrackProperty::Rotation;
  rot.keys = {{10, 100, 0, true, ""}, {20, 200, 0, true, ""}, {40, 0, 0, true, ""}};
  SceneTrackDesc vis;
  vis.property = TrackProperty::Visible;
  vis.keys = {{10, 0, 0, false, ""}, {20, 0, 0, true, ""}};
  SceneTrackDesc pic;
  pic.property = TrackProperty::Picture;
  pic.keys = {{0, 0, 0, true, "a.png"}, {30, 0, 0, true, "b.png"}, {30, 0, 0, true, "c.png"}};
  const struct {
    double frame;
    float rotation;
    bool visible;
    const char* picture;
  } cases[] = {
      {0, 100, false, "a.png"},  // before the first key: the first key's value
      {10, 100, false, "a.png"},   {15, 150, false, "a.png"},
      {19.5, 195, false, "a.png"},                            // fractions of frames interpolate too
      {20, 200, true, "a.png"},    {30, 100, true, "c.png"},  // two keys on one frame: the later one holds
      {40, 0, true, "c.png"},      {90, 0, true, "c.png"},    // after the last key: the last key's value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    EXPECT_NEAR(Timeline::valueAt(rot, c.frame).x, c.rotation, 1e-4);
    EXPECT_EQ(Timeline::valueAt(vis, c.frame).flag, c.visible);
    EXPECT_EQ(Timeline::valueAt(pic, c.frame).picture, c.picture);
  }
}

// The numbers are easy to follow: the fish moves 1 in x and 2 in y per frame, its tail fades in
// over the first 30 frames, and the picture changes at frame 45, halfway through.
const char* kMover = R"({ "format": "scene", "version": 1, "root": { "type": "node", "name": "root", "children": [
    { "type": "sprite", "name": "fish", "picture": "pics/bj.png", "children": [ { "type": "node", "name": "tail" } ] } ] },
  "timeline": { "duration": 90, "tracks": [
    { "node": "fish", "property": "position", "keys": [ { "frame": 0, "value": [0, 0] }, { "frame": 90, "value": [90, 180] } ] },
    { "node": "fish/tail", "property": "opacity", "keys": [ { "frame": 0, "value": 0 }, { "frame": 30, "value": 255 } ] },
    { "node": "fish", "property": "picture", "keys": [ { "frame": 0, "value": "pics/bj.png" }, { "frame": 45, "value": "pics/other.png" } ] }
  ] } })";

TEST_F(SceneFileTest, OneShotTimelineOf90FramesReachesItsLastKeyAt1500ms) {
  write("mover.csb", kMover);
  Node* root = SceneFile::load("mover.csb");
  Timeline* tl = SceneFile::loadTimeline("mover.csb", false);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(tl, nullptr);
  EXPECT_EQ(tl->durationFrames(), 90);
  // 90 frames in 1.5 seconds means 60 frames per second. The frame counts in the steps below rely
  // on this rate.
  EXPECT_DOUBLE_EQ(tl->duration(), 1.5);
  scene->addChild(root);
  Node* fish = root->childByName("fish");
  Node* tail = fish->childByName("tail");
  root->runAction(tl);
  // Frame 0 is shown at once, before any time passes.
  EXPECT_EQ(tail->opacity(), 0);

  frames(15);
  EXPECT_NEAR(fish->position().x, 15, 1e-3);
  EXPECT_NEAR(fish->position().y, 30, 1e-3);
  // Halfway to the key at frame 30 the opacity is 127.5. The tolerance of 1 accepts rounding in
  // either direction.
  EXPECT_NEAR(tail->opacity(), 128, 1);
  frames(30);  // frame 45: the picture key
  EXPECT_EQ(static_cast<Sprite*>(fish)->pictureFile(), "pics/other.png");
  EXPECT_EQ(fish->contentSize(), Size(40, 30)) << "a picture key keeps the node's size";
  // 15 + 30 + 44 frames have now passed, so the timeline is one frame short of its end and must
  // still be running.
  frames(44);  // frame 89
  EXPECT_FALSE(tl->done());
  EXPECT_NEAR(fish->position().x, 89, 1e-3);
  EXPECT_EQ(root->runningActionCount(), 1u);
  frames(1);  // 1.5 s
  EXPECT_EQ(fish->position(), Vec2(90, 180));
  // From here on the end is judged by the root's action count, and `tl` is no longer read once its
  // action has finished.
  EXPECT_EQ(root->runningActionCount(), 0u) << "a one-shot timeline is finished at 1.5 s";
  frames(30);
  EXPECT_EQ(fish->position(), Vec2(90, 180)) << "nothing moves after the end";
}

TEST_F(SceneFileTest, LoopingTimelineWrapsToFrameZero) {
  write("loop.csb", R"({ "format": "scene", "version": 1, "root": { "type": "node", "children": [
      { "type": "node", "name": "n" } ] },
    "timeline": { "duration": 60, "tracks": [
      { "node": "n", "property": "rotation", "keys": [ { "frame": 0, "value": 0 }, { "frame": 60, "value": 60 } ] },
      { "node": "n", "property": "visible", "keys": [ { "frame": 0, "value": true }, { "frame": 30, "value": false } ] },
      { "node": "n", "property": "scale", "keys": [ { "frame": 0, "value": [1, 2] }, { "frame": 60, "value": 3 } ] } ] } })");
  Node* root = SceneFile::load("loop.csb");
  Timeline* tl = SceneFile::loadTimeline("loop.csb", true);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(tl, nullptr);
  // A one-shot timeline reports its length in seconds, while a looping one reports a negative
  // duration.
  EXPECT_LT(tl->duration(), 0) << "looping is endless";
  scene->addChild(root);
  Node* n = root->childByName("n");
  root->runAction(tl);

  frames(45);
  EXPECT_NEAR(n->rotation(), 45, 1e-3);
  EXPECT_FALSE(n->visible());
  // Frame 45 is three quarters of the way. The last key's single 3 counts for both axes, so x goes
  // from 1 to 2.5 and y from 2 to 2.75.
  EXPECT_NEAR(n->scaleX(), 2.5f, 1e-4);
  EXPECT_NEAR(n->scaleY(), 2.75f, 1e-4);
  // 45 + 15 makes 60 frames. At the wrap the rotation must read 0 and not the 60 of the last key,
  // so the end frame of a loop counts as its start.
  frames(15);  // exactly one loop: frame 0 again, not frame 60
  EXPECT_NEAR(n->rotation(), 0, 1e-3);
  EXPECT_TRUE(n->visible()) << "held values start over too";
  EXPECT_NEAR(n->scaleY(), 2, 1e-4);
  // Adds 555 frames to the 60 already played. 615 is ten loops of 60 and 15 frames more, so the
  // rotation is 15 if no drift has built up over the wraps.
  frames(60 * 9 + 15);  // ten loops and a quarter
  EXPECT_NEAR(n->rotation(), 15, 1e-3);
  EXPECT_FALSE(tl->done());
  EXPECT_EQ(root->runningActionCount(), 1u);
}

TEST_F(SceneFileTest, EachTimelineIsFreshAndFollowsItsOwnTree) {
  write("mover.csb", kMover);
  Node* first = SceneFile::load("mover.csb");
  Node* second = SceneFile::load("mover.csb");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  scene->addChild(first);
  scene->addChild(second);
  // Each run gets a newly loaded timeline, so the two trees share neither progress nor target
  // nodes although both come from one file.
  first->runAction(SceneFile::loadTimeline("mover.csb", false));
  frames(30);
  second->runAction(SceneFile::loadTimeline("mover.csb", false));
  frames(30);
  // The first tree started 30 frames earlier, so its fish stands at 60 while the second one is at
  // 30.
  EXPECT_NEAR(first->childByName("fish")->position().x, 60, 1e-3);
  EXPECT_NEAR(second->childByName("fish")->position().x, 30, 1e-3);

  // A node the game removed is no longer animated, and nothing breaks.
  first->childByName("fish")->removeFromParent();
  // The first timeline is at frame 60 when its fish leaves, so it plays its last 30 frames and
  // ends without the node that its tracks name. The second goes from 30 to 90 and must reach its
  // last key undisturbed.
  frames(60);
  EXPECT_EQ(second->childByName("fish")->position(), Vec2(90, 180));
}

// Null from loadTimeline means that the file was rejected. A valid file without a timeline gives a
// real object of zero length, so callers can run it without a special case.
TEST_F(SceneFileTest, FileWithoutTimelineGivesAnEmptyOneThatEndsAtOnce) {
  write("still.csb", R"({ "format": "scene", "version": 1, "root": { "type": "node", "name": "r" } })");
  Node* root = SceneFile::load("still.csb");
  Timeline* tl = SceneFile::loadTimeline("still.csb", false);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(tl, nullptr);
  EXPECT_EQ(tl->durationFrames(), 0);
  scene->addChild(root);
  root->runAction(tl);
  // One step must be enough to finish and remove an action of zero length.
  frames(1);
  EXPECT_EQ(root->runningActionCount(), 0u);
}

}  // namespace

// The manifest machinery on a small manifest of its own: numbered families
// of files and nodes are one entry each, tags and size constraints are
// checked, and a broken manifest is reported, not trusted.
#include "Manifest.h"

#include "PackFixture.h"
#include "engine/Log.h"

namespace {

using nlohmann::json;

// A makeup screen in miniature: twelve lipsticks, a face canvas, three paint
// pictures that must match it, and a scene with a tool tray of three tagged
// tools and the canvas sprite shown at one point per pixel.
const char* kScreen = R"({
  "screen": "makeup",
  "entries": [
    { "stem": "3/1/saihong", "numbers": [1, 12], "size": [100, 80], "look": { "kind": "lips" } },
    { "path": "3/1/face.png", "size": [250, 290], "look": { "kind": "face" } },
    { "stem": "3/1/paint", "numbers": [1, 3], "sameSizeAs": "3/1/face.png", "look": { "kind": "makeup", "part": "lips" } },
    { "path": "huazhuang.csb", "root": { "children": [
      { "type": "node", "name": "tools", "position": [0, 0], "children": [
        { "type": "sprite", "stem": "tool", "numbers": [1, 3], "positions": [[100, 100], [200, 100], [300, 100]],
          "tag": 10, "picture": "3/1/saihong{n}.png" } ] },
      { "type": "node", "name": "layer", "children": [
        { "type": "sprite", "name": "canvas", "tag": 7, "onePointPerPixel": true, "position": [340, 600],
          "picture": "3/1/face.png" } ] }
    ] } }
  ]
})";

// Each test starts from a pack freshly generated out of kScreen, so a test may damage its pack
// freely. The manifest lives in a folder of its own: the damage goes into the pack, while the
// check still reads the intact list to compare it with.
class SmallManifest : public ::testing::Test {
public:
  // Public because the damage functions below reach it through a plain SmallManifest&. Protected
  // access from the derived test class would not compile for that type.
  std::string file(const std::string& rel) const { return pack_.file(rel); }

protected:
  void SetUp() override {
    writeText(manifest_.file("pack.json"), R"({ "design": [680, 1024], "searchPaths": ["common"] })");
    writeText(manifest_.file("makeup.json"), kScreen);
    // Both manifest files must be on disk before the generator runs. A fatal failure in SetUp
    // makes gtest skip the test body, so no test goes on to look at a half-made pack.
    ASSERT_EQ(runGenerator(manifest_.str(), pack_.str()), 0);
  }
  // The pack comes first here and the manifest second, the reverse of runGenerator. Both are plain
  // strings, so swapping them would still compile.
  CheckResult check() { return runCheck(pack_.str(), manifest_.str()); }
  TempDir manifest_{"manifest"}, pack_{"small"};
};

TEST_F(SmallManifest, AFamilyEntryMakesEveryNumberAndTheCheckNamesTheMissingOne) {
  // The range in "numbers" includes both ends: [1, 12] must give saihong1.png up to saihong12.png,
  // with no zero padding.
  for (int n = 1; n <= 12; ++n) EXPECT_TRUE(fs::exists(file("3/1/saihong" + std::to_string(n) + ".png"))) << n;
  // The numbers just outside the range, 13 and 0, catch a family that runs one too far or starts
  // at zero.
  EXPECT_FALSE(fs::exists(file("3/1/saihong13.png")));
  EXPECT_FALSE(fs::exists(file("3/1/saihong0.png")));
  CheckResult ok = check();
  EXPECT_EQ(ok.rc, 0) << ok.all;
  // The files are 12 lipsticks, 1 face, 3 paints and 1 scene, which makes 17. The nodes are tools,
  // its three tools, layer and canvas, which makes 6; the scene root is not counted.
  EXPECT_NE(ok.summary.find("(17 files, 6 nodes)"), std::string::npos) << ok.summary;

  fs::remove(file("3/1/saihong7.png"));
  CheckResult r = check();
  EXPECT_EQ(r.rc, 1);
  // Listed by the manifest itself (no scene node shows number 7).
  EXPECT_EQ(r.problems, std::vector<std::string>{"missing file: 3/1/saihong7.png"}) << r.all;
}

TEST_F(SmallManifest, GeneratedPaintPicturesHaveTheirCanvasSize) {
  for (int n = 1; n <= 3; ++n) {
    std::string bytes = readText(file("3/1/paint" + std::to_string(n) + ".png"));
    // PNG header: width and height at bytes 16..23, big-endian.
    ASSERT_GE(bytes.size(), 24u);
    auto be = [&](int at) {
      return (uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) | (uint8_t(bytes[at + 2]) << 8) |
             uint8_t(bytes[at + 3]);
    };
    EXPECT_EQ(be(16), 250);
    EXPECT_EQ(be(20), 290);
  }
}

TEST_F(SmallManifest, TagsSizesAndPathsAreChecked) {
  struct Case {
    const char* what;
    std::function<void(SmallManifest&)> damage;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a tag changed",
       [](SmallManifest& t) {
         editJson(t.file("huazhuang.csb"),
                  [](json& j) { childNamed(childNamed(j["root"], "layer"), "canvas")["tag"] = 8; });
       },
       "wrong tag: huazhuang.csb: layer/canvas: expected 7, got 8"},
      {"a tag dropped (the default is -1)",
       [](SmallManifest& t) {
         editJson(t.file("huazhuang.csb"),
                  [](json& j) { childNamed(childNamed(j["root"], "tools"), "tool2").erase("tag"); });
       },
       "wrong tag: huazhuang.csb: tools/tool2: expected 10, got -1"},
      {"a paint picture that no longer matches its canvas",
       [](SmallManifest& t) { writePicture(t.file("3/1/paint2.png"), 200, 200); },
       "size mismatch: 3/1/paint2.png: 200x200, expected 250x290 (the size of 3/1/face.png)"},
      {"the canvas's parent scaled",
       [](SmallManifest& t) {
         editJson(t.file("huazhuang.csb"), [](json& j) { childNamed(j["root"], "layer")["scale"] = 2; });
       },
       "size mismatch: huazhuang.csb: layer/canvas: shown at scale 2x2, expected one point per pixel"},
      {"the canvas given a size other than its picture's",
       [](SmallManifest& t) {
         editJson(t.file("huazhuang.csb"), [](json& j) {
           childNamed(childNamed(j["root"], "layer"), "canvas")["size"] = {250, 300};
         });
       },
       "size mismatch: huazhuang.csb: layer/canvas: size 250x300, expected 250x290 (the size of 3/1/face.png)"},
      {"a parent renamed: its children are not listed again",
       [](SmallManifest& t) {
         editJson(t.file("huazhuang.csb"), [](json& j) { childNamed(j["root"], "tools")["name"] = "tray"; });
       },
       "missing node: huazhuang.csb: tools"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir keep("keep");
    copyPack(pack_.str(), keep.str());
    c.damage(*this);
    CheckResult r = check();
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.problems, std::vector<std::string>{c.expected}) << r.all;
    // Put the pack back for the next case.
    fs::remove_all(pack_.str());
    copyPack(keep.str(), pack_.str());
    ASSERT_EQ(check().rc, 0);
  }
}

// A tray whose tools share names with locked pairs: one is locked on
// purpose (listed under "locks"), the others must not carry a locked number
// as their tag. Nodes off the tray pages are not asked about locks.
const char* kLockedTray = R"({
  "screen": "tray",
  "locks": {
    "pairs": [ { "names": ["mianmoshua2"], "numbers": [137] }, { "names": ["kouhong", "jiemao1"], "numbers": [2, 4] } ],
    "tools": [ { "scene": "tray_ui.csb", "name": "mianmoshua2", "tag": 137 } ]
  },
  "entries": [
    { "path": "tray_ui.csb", "root": { "children": [
      { "type": "node", "name": "tool", "check": false, "children": [
        { "type": "node", "name": "tool1", "check": false, "children": [
          { "type": "sprite", "name": "mianmoshua2", "check": false, "tag": 137, "position": [100, 100],
            "picture": "t/brush.png", "look": { "kind": "brush", "size": [40, 80] } },
          { "type": "sprite", "name": "kouhong", "check": false, "tag": 13, "position": [200, 100], "picture": "t/brush.png" } ] } ] },
      { "type": "node", "name": "tool3", "check": false, "children": [
        { "type": "sprite", "name": "jiemao1", "check": false, "tag": 21, "position": [300, 100], "picture": "t/brush.png" } ] },
      { "type": "sprite", "name": "kouhong", "check": false, "tag": 4, "position": [400, 100], "picture": "t/brush.png" }
    ] } }
  ]
})";

TEST(LockedTools, TheCheckFindsToolsLockedByAccidentAndListedToolsWithoutTheirTag) {
  TempDir manifest("lockmanifest"), pack("lockpack");
  writeText(manifest.file("pack.json"), R"({ "design": [680, 1024], "searchPaths": [] })");
  writeText(manifest.file("tray.json"), kLockedTray);
  ASSERT_EQ(runGenerator(manifest.str(), pack.str()), 0);
  CheckResult ok = runCheck(pack.str(), manifest.str());
  ASSERT_EQ(ok.rc, 0) << ok.all;

  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    std::string expected;
  };
  auto page = [](json& j) -> json& { return childNamed(childNamed(j["root"], "tool"), "tool1"); };
  const std::vector<Case> cases = {
      {"a tool given a list's number as its tag", [&](json& j) { childNamed(page(j), "kouhong")["tag"] = 4; },
       "unintended lock: tray_ui.csb: tool/tool1/kouhong: tag 4 locks it as (\"kouhong\", 4); give it another tag or "
       "list it under \"locks\""},
      {"the same in the fixed group",
       [&](json& j) { childNamed(childNamed(j["root"], "tool3"), "jiemao1")["tag"] = 2; },
       "unintended lock: tray_ui.csb: tool3/jiemao1: tag 2 locks it as (\"jiemao1\", 2); give it another tag or list "
       "it under \"locks\""},
      {"the locked tool with another tag", [&](json& j) { childNamed(page(j), "mianmoshua2")["tag"] = 138; },
       "wrong tag: tray_ui.csb: tool/tool1/mianmoshua2: expected 137, got 138 (locked tool)"},
      {"the locked tool gone", [&](json& j) { childNamed(page(j), "mianmoshua2")["name"] = "mianmoshua1"; },
       "missing node: tray_ui.csb: mianmoshua2 on a tray page (locked tool, tag 137)"},
  };
  const std::string scene = pack.file("tray_ui.csb");
  const std::string original = readText(scene);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    editJson(scene, c.edit);
    CheckResult r = runCheck(pack.str(), manifest.str());
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.problems, std::vector<std::string>{c.expected}) << r.all;
    writeText(scene, original);
  }
}

// Looks at the loaded manifest directly, without going through a generated pack: which nodes it
// lists, how families are filled in and what the written scene will contain.
TEST_F(SmallManifest, LoadingExpandsFamiliesAndCollectsTheNodesTheCodeUses) {
  content::Manifest m;
  ASSERT_TRUE(content::loadManifest(manifest_.str(), &m));
  const content::FileEntry* scene = m.find("huazhuang.csb");
  ASSERT_NE(scene, nullptr);
  std::vector<std::string> paths;
  // Folds path, type and tag into one string per node, so that a single comparison covers all
  // three and a failure prints the whole list.
  for (const auto& n : scene->nodes) paths.push_back(n.path + ":" + n.type + ":" + std::to_string(n.tag));
  // The order is part of the expectation: a parent comes before its children, and siblings follow
  // the manifest. The entries "tools" and "layer" give no tag and therefore show -1.
  EXPECT_EQ(paths, (std::vector<std::string>{"tools:node:-1", "tools/tool1:sprite:10", "tools/tool2:sprite:10",
                                             "tools/tool3:sprite:10", "layer:node:-1", "layer/canvas:sprite:7"}));
  // Node families get "{n}" filled in and their own positions.
  const json& tool3 = scene->scene["root"]["children"][0]["children"][2];
  EXPECT_EQ(tool3["name"], "tool3");
  EXPECT_EQ(tool3["picture"], "3/1/saihong3.png");
  // The third member of the family takes the third entry of "positions", as a single "position" of
  // its own.
  EXPECT_EQ(tool3["position"], json({300, 100}));
  // Manifest-only keys do not reach the written file.
  EXPECT_FALSE(scene->scene["root"]["children"][1]["children"][0].contains("onePointPerPixel"));
  const content::FileEntry* lips = m.find("3/1/saihong12.png");
  ASSERT_NE(lips, nullptr);
  // A file made from a family remembers its own number, here the last one of [1, 12].
  EXPECT_EQ(lips->number, 12);
  // The entry says nothing about being required, so this is the default.
  EXPECT_TRUE(lips->required);
}

// ---- broken manifests ----

struct BrokenManifest {
  const char* what;
  const char* screen;    // contents of screen.json
  const char* expected;  // part of the one error line
};

TEST(BrokenManifest, EachProblemIsOneLogLineAndTheCheckRefusesToRun) {
  const std::vector<BrokenManifest> cases = {
      {"not JSON", "{ \"entries\": [ ", "screen.json: not valid JSON"},
      {"a key that does not apply", R"({ "entries": [ { "path": "a.png", "size": [4, 4], "colour": "red" } ] })",
       "screen.json: entries/0: \"a.png\": key \"colour\" does not apply to a picture"},
      {"a picture without a size", R"({ "entries": [ { "path": "a.png", "look": { "kind": "star" } } ] })",
       "a picture needs \"size\" or \"sameSizeAs\""},
      {"an unknown kind of file", R"({ "entries": [ { "path": "a.wav" } ] })", "\"a.wav\": unknown file kind"},
      {"a path listed twice",
       R"({ "entries": [ { "path": "a.png", "size": [4, 4] }, { "path": "a.png", "size": [4, 4] } ] })",
       "\"a.png\" is listed twice"},
      {"a family counting backwards", R"({ "entries": [ { "stem": "a", "numbers": [5, 1], "size": [4, 4] } ] })",
       "entries/0/numbers: expected 0 <= first <= last"},
      {"a scene showing a picture nobody makes",
       R"({ "entries": [ { "path": "s.csb", "root": { "children": [ { "type": "sprite", "name": "x", "picture": "x.png" } ] } } ] })",
       "\"x.png\" is used but no entry makes it"},
      {"a checked node that no path reaches",
       R"({ "entries": [ { "path": "s.csb", "root": { "children": [ { "type": "node", "children": [ { "type": "node", "name": "deep" } ] } ] } } ] })",
       "\"deep\" lies under a node without a name"},
      {"a timeline animating a node that is not there",
       R"({ "entries": [ { "path": "s.csb", "root": { "children": [] }, "timeline": { "duration": 10, "tracks": [ { "node": "ghost", "property": "opacity", "keys": [] } ] } } ] })",
       "\"ghost\" is not a node of \"s.csb\""},
      {"a checked node named twice in one place",
       R"({ "entries": [ { "path": "s.csb", "root": { "children": [ { "type": "node", "name": "n" }, { "type": "node", "name": "n" } ] } } ] })",
       "\"n\" appears twice in \"s.csb\""},
      {"a timeline key without a frame number",
       R"({ "entries": [ { "path": "s.csb", "root": { "children": [ { "type": "node", "name": "n" } ] }, "timeline": { "duration": 10, "tracks": [ { "node": "n", "property": "opacity", "keys": [ { "frame": "one", "value": 0 } ] } ] } } ] })",
       "timeline/tracks/0/keys/0: expected {\"frame\": a frame number"},
      {"a locked tool that is not a locked pair",
       R"({ "locks": { "pairs": [ { "names": ["a"], "numbers": [1] } ], "tools": [ { "scene": "s.csb", "name": "a", "tag": 2 } ] } })",
       "locks/tools/0: (\"a\", 2) is not one of the locked pairs"},
      {"a locked pair listed twice", R"({ "locks": { "pairs": [ { "names": ["a", "a"], "numbers": [1] } ] } })",
       "locks/pairs/0: the pair (\"a\", 1) is listed twice"},
      {"paint matching a picture that does not exist",
       R"({ "entries": [ { "path": "p.png", "sameSizeAs": "canvas.png" } ] })",
       "\"canvas.png\" is not a picture of the manifest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("broken");
    writeText(dir.file("pack.json"), R"({ "design": [680, 1024], "searchPaths": [] })");
    writeText(dir.file("screen.json"), c.screen);
    content::Manifest m;
    engine::LogCapture log;
    EXPECT_FALSE(content::loadManifest(dir.str(), &m));
    ASSERT_EQ(m.errors.size(), 1u) << log.text();
    EXPECT_NE(m.errors[0].find(c.expected), std::string::npos) << m.errors[0];
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains(c.expected)) << log.text();

    engine::LogCapture quiet;
    CheckResult r = runCheck(CONTENT_PACK_DIR, dir.str());
    EXPECT_EQ(r.rc, 1);
    ASSERT_EQ(r.problems.size(), 1u) << r.all;
    EXPECT_EQ(r.problems[0].rfind("broken manifest: ", 0), 0u) << r.problems[0];

    // The generator refuses it too, writing nothing.
    TempDir out("refused");
    EXPECT_NE(runGenerator(dir.str(), out.str()), 0);
    EXPECT_FALSE(fs::exists(out.file(".generated-files")));
  }
}

// A tray page has one shadow per tool, all named "yingzi": nodes the check
// leaves alone may share a name.
TEST(ManifestScenes, UncheckedNodesMayShareAName) {
  TempDir dir("shadows");
  writeText(dir.file("pack.json"), R"({ "design": [680, 1024], "searchPaths": [] })");
  writeText(dir.file("screen.json"), R"({ "entries": [ { "path": "s.csb", "root": { "children": [
    { "type": "node", "name": "page", "children": [
      { "type": "node", "name": "yingzi", "tag": 1, "check": false },
      { "type": "node", "name": "yingzi", "tag": 2, "check": false },
      { "type": "node", "name": "tool", "tag": 2 } ] } ] } } ] })");
  content::Manifest m;
  // Both yingzi nodes have "check" set to false, which is what sets them apart from the case above
  // where "n" appears twice and is refused. The checked node "tool" shares tag 2 with one of them,
  // and that is no error either.
  EXPECT_TRUE(content::loadManifest(dir.str(), &m));
  EXPECT_TRUE(m.errors.empty()) << (m.errors.empty() ? "" : m.errors[0]);
}

// Numbers are counted up to the last one without stepping past it, also at
// the very top of the number range.
TEST(ManifestFamilies, AFamilyEndingAtTheLargestNumberStopsThere) {
  // 2147483647 is the largest 32-bit int. A loop written as n <= last with ++n would have to go
  // past it to end, which overflows, so the last number needs its own way out. The file family and
  // the node family are both tried.
  TempDir dir("top");
  writeText(dir.file("pack.json"), R"({ "design": [680, 1024], "searchPaths": [] })");
  writeText(dir.file("screen.json"), R"({ "entries": [
    { "stem": "a", "numbers": [2147483646, 2147483647], "size": [4, 4] },
    { "path": "s.csb", "root": { "children": [
      { "type": "node", "stem": "n", "numbers": [2147483646, 2147483647], "positions": [[0, 0], [1, 1]] } ] } } ] })");
  content::Manifest m;
  engine::LogCapture log;
  ASSERT_TRUE(content::loadManifest(dir.str(), &m)) << log.text();
  std::vector<std::string> files;
  for (const auto& f : m.files) files.push_back(f.path);
  // Files keep the order of the manifest, with a family unfolded in its place: both pictures come
  // before the scene.
  EXPECT_EQ(files, (std::vector<std::string>{"a2147483646.png", "a2147483647.png", "s.csb"}));
  const content::FileEntry* scene = m.find("s.csb");
  ASSERT_NE(scene, nullptr);
  std::vector<std::string> nodes;
  for (const auto& n : scene->nodes) nodes.push_back(n.path);
  // Exactly two nodes, matching the two positions given.
  EXPECT_EQ(nodes, (std::vector<std::string>{"n2147483646", "n2147483647"}));
}

TEST(BrokenManifest, AMissingManifestFolderIsReported) {
  content::Manifest m;
  engine::LogCapture log;
  // A folder that cannot be read must make loading fail, not give an empty manifest that every
  // pack would satisfy.
  EXPECT_FALSE(content::loadManifest("/nonexistent/manifest", &m));
  EXPECT_EQ(log.lines(), 1);
  EXPECT_TRUE(log.contains("/nonexistent/manifest"));
}

}  // namespace

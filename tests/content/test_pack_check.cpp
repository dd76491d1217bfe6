// The content check on the generated pack: it passes as built, and each kind
// of damage is reported as exactly one line naming the damaged item.
#include <zlib.h>

#include <functional>

#include "PackFixture.h"

namespace {

using nlohmann::json;

// Works on a private copy of the built pack, so that a test can delete and rewrite files without
// harming the pack that other tests and the game read.
class GeneratedPack : public ::testing::Test {
protected:
  void SetUp() override { copyPack(CONTENT_PACK_DIR, dir_.str()); }
  std::string file(const std::string& rel) const { return dir_.file(rel); }
  TempDir dir_{"pack"};
};

TEST_F(GeneratedPack, PassesTheCheck) {
  CheckResult r = runCheck(dir_.str(), CONTENT_MANIFEST_DIR);
  EXPECT_EQ(r.rc, 0) << r.all;
  EXPECT_TRUE(r.problems.empty()) << r.all;
  // Checks the wording as well as the return code, so a run that ended early with 0 and said
  // nothing would not count as a pass.
  EXPECT_NE(r.summary.find("holds everything the manifest lists"), std::string::npos) << r.all;
}

TEST_F(GeneratedPack, TheBuiltPackItselfPasses) {
  // What the game reads by default, not a copy.
  CheckResult r = runCheck(CONTENT_PACK_DIR, CONTENT_MANIFEST_DIR);
  EXPECT_EQ(r.rc, 0) << r.all;
}

// Full path of a pack file inside the copy being damaged.
using Path = std::function<std::string(const std::string&)>;

struct Damage {
  const char* what;
  // Damages the pack copy and returns the one line the check must print.
  std::function<std::string(const Path&)> apply;
  // The line only starts so: the rest is the decoder's own words.
  bool startsWith = false;
};

// The commonest damages: one file of the pack deleted, one scene node renamed.
Damage removal(const char* what, std::string rel, std::string line) {
  // Captures by value. The lambda is kept in the table and runs long after this function has
  // returned, when references to its parameters would be dangling.
  return {what, [rel, line](const Path& p) {
            fs::remove(p(rel));
            return line;
          }};
}
// For nodes directly under the scene root. The line is given by the caller because its ending
// differs: a node known from the timeline gets a note saying so.
Damage rename(const char* what, std::string scene, std::string node, std::string to, std::string line) {
  return {what, [scene, node, to, line](const Path& p) {
            // This inner lambda may capture by reference, since it is used up within the editJson
            // call.
            editJson(p(scene), [&](json& j) { childNamed(j["root"], node)["name"] = to; });
            return line;
          }};
}

// A PNG header, checksum included, that claims a size and has no pixels.
std::string pngClaiming(unsigned w, unsigned h) {
  auto be = [](unsigned v) {
    return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
  };
  const std::string chunk = "IHDR" + be(w) + be(h) + std::string("\x08\x06\x00\x00\x00", 5);
  const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
  return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + chunk + be(static_cast<unsigned>(crc));
}

TEST_F(GeneratedPack, EachDamageIsReportedAsOneLineNamingIt) {
  const std::vector<Damage> cases = {
      removal("a listed picture removed", "common/hui.png", "missing file: common/hui.png"),
      removal("one frame of a numbered family removed", "common/tishi2_gongju.png",
              "missing file: common/tishi2_gongju.png"),
      removal("a preloaded sound removed", "sound/click_btn.mp3", "missing file: sound/click_btn.mp3"),
      removal("a picture shown by a scene node removed", "kaichang/start.png",
              "missing file: kaichang/start.png (used by kaichang.csb: start)"),
      rename("a scene node renamed", "kaichang.csb", "start", "begin", "missing node: kaichang.csb: start"),
      {"a scene node of the wrong type",
       [](const Path& p) {
         editJson(p("kaichang.csb"), [](json& j) { childNamed(j["root"], "yanjing1")["type"] = "node"; });
         return "wrong type: kaichang.csb: yanjing1: expected sprite, got node";
       }},
      {"a full-window picture of the wrong size",
       [](const Path& p) {
         writePicture(p("logo.png"), 600, 1000);
         return "size mismatch: logo.png: 600x1000, expected 680x1024";
       }},
      {"a scene root not anchored at its lower-left corner",
       [](const Path& p) {
         editJson(p("kaichang.csb"), [](json& j) { j["root"]["anchor"] = {0.5, 0.5}; });
         return "wrong anchor: kaichang.csb: root anchor [0.5, 0.5], expected [0, 0]";
       }},
      {"a scene root off the design canvas",
       [](const Path& p) {
         editJson(p("kaichang_bj.csb"), [](json& j) { j["root"]["size"] = {640, 960}; });
         return "size mismatch: kaichang_bj.csb: root 640x960, expected 680x1024";
       }},
      rename("a node that only the timeline animates renamed", "yuyou.csb", "yu1", "fish",
             "missing node: yuyou.csb: yu1 (animated by the timeline)"),
      {"a field of the wrong JSON type",
       [](const Path& p) {
         int index = -1;
         editJson(p("kaichang.csb"), [&](json& j) {
           index = childIndex(j["root"], "start");
           childNamed(j["root"], "start")["scale"] = "big";
         });
         return "broken file: kaichang.csb: root/children/" + std::to_string(index) +
                "/scale: expected a number or [sx, sy]";
       }},
      {"a timeline key without a frame",
       [](const Path& p) {
         editJson(p("yu.csb"), [](json& j) { j["timeline"]["tracks"][0]["keys"][1].erase("frame"); });
         return "broken file: yu.csb: timeline/tracks/0/keys/1: expected {\"frame\": a frame number, \"value\": ...}";
       }},
      {"a scene nested absurdly deep",
       [](const Path& p) {
         editJson(p("kaichang_bj.csb"), [](json& j) {
           json deep = {{"type", "node"}};
           for (int i = 0; i < 200; ++i) deep = {{"type", "node"}, {"children", json::array({deep})}};
           j["root"]["children"].push_back(deep);
         });
         std::string path = "root/children/1";
         for (int i = 0; i < 64; ++i) path += "/children/0";
         return "broken file: kaichang_bj.csb: " + path + ": nodes nested deeper than 64";
       }},
      removal("a particle texture removed", "particle/xiaoxing.png",
              "missing file: particle/xiaoxing.png (used by particle/xiaoxing.plist)"),
      removal("a font page removed", "fonts/num.png", "missing file: fonts/num.png (used by fonts/num.fnt)"),
      {"a glyph missing from a font",
       [](const Path& p) {
         std::string fnt = readText(p("fonts/num.fnt"));
         auto at = fnt.find("char id=55 ");
         fnt.erase(at, fnt.find('\n', at) - at + 1);
         writeText(p("fonts/num.fnt"), fnt);
         return "missing glyph: fonts/num.fnt: \"7\"";
       }},
      {"a sound that is not an MP3",
       [](const Path& p) {
         writeText(p("sound/bg.mp3"), "RIFF....WAVEfmt ");
         return "wrong type: sound/bg.mp3: not an MP3 sound";
       }},
      {"a sound that is only an ID3 header",
       [](const Path& p) {
         writeText(p("sound/bg.mp3"), std::string("ID3\x03\0\0\0\0\0\0", 10));
         return "broken file: sound/bg.mp3: no complete MPEG audio frame";
       }},
      {"a picture whose body is cut short",
       [](const Path& p) {
         std::string png = readText(p("common/hui.png"));
         writeText(p("common/hui.png"), png.substr(0, png.size() / 2));
         return "broken file: common/hui.png: ";
       },
       true},
      {"a small picture whose header claims 60000x60000 pixels",
       [](const Path& p) {
         writeText(p("loading.png"), pngClaiming(60000, 60000));
         return "broken file: loading.png: 60000x60000 pixels, over the limit of 4096 per side and 16777216 pixels";
       }},
      {"a picture that is not a PNG",
       [](const Path& p) {
         writeText(p("loading.png"), std::string("\xff\xd8\xff\xe0 JFIF", 10));
         return "wrong type: loading.png: not a PNG picture";
       }},
      {"a particle definition with an absurd size",
       [](const Path& p) {
         std::string xml = readText(p("particle/xiaoxing.plist"));
         auto at = xml.find("<integer>", xml.find("<key>maxParticles</key>"));
         xml.replace(at, xml.find("</integer>", at) - at, "<integer>1000000000");
         writeText(p("particle/xiaoxing.plist"), xml);
         return "broken file: particle/xiaoxing.plist: maxParticles must be a number from 1 to 10000";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir copy("damaged");
    copyPack(dir_.str(), copy.str());
    std::string expected = c.apply([&](const std::string& rel) { return copy.file(rel); });
    CheckResult r = runCheck(copy.str(), CONTENT_MANIFEST_DIR);
    EXPECT_EQ(r.rc, 1) << r.all;
    ASSERT_EQ(r.problems.size(), 1u) << "expected only: " << expected << "\ngot:\n" << r.all;
    if (c.startsWith) {
      EXPECT_EQ(r.problems[0].rfind(expected, 0), 0u)
          << "expected a line starting \"" << expected << "\", got " << r.problems[0];
      EXPECT_GT(r.problems[0].size(), expected.size()) << "with the reason";
    } else {
      EXPECT_EQ(r.problems[0], expected);
    }
    EXPECT_EQ(r.summary, "content check: 1 problem in " + copy.str());
  }
}

TEST_F(GeneratedPack, BrokenJsonIsOneLineAndItsNodesAreNotListedToo) {
  std::string text = readText(file("kaichang.csb"));
  // Half of the text leaves the outermost object unclosed, so parsing is bound to fail.
  writeText(file("kaichang.csb"), text.substr(0, text.size() / 2));
  CheckResult r = runCheck(dir_.str(), CONTENT_MANIFEST_DIR);
  EXPECT_EQ(r.rc, 1);
  ASSERT_EQ(r.problems.size(), 1u) << r.all;
  // Compares only the beginning, so whatever detail may follow about the parse error is left open.
  EXPECT_EQ(r.problems[0].rfind("broken file: kaichang.csb: not valid JSON", 0), 0u) << r.problems[0];
}

TEST_F(GeneratedPack, SeveralProblemsAreEachListed) {
  fs::remove(file("logo.png"));
  fs::remove(file("sound/bg.mp3"));
  editJson(file("kaichang.csb"), [](json& j) { childNamed(j["root"], "moregame")["name"] = "more"; });
  CheckResult r = runCheck(dir_.str(), CONTENT_MANIFEST_DIR);
  EXPECT_EQ(r.rc, 1);
  // The order counts too: the two missing files come first, then the missing node.
  std::vector<std::string> expected = {"missing file: logo.png", "missing file: sound/bg.mp3",
                                       "missing node: kaichang.csb: moregame"};
  EXPECT_EQ(r.problems, expected) << r.all;
  EXPECT_EQ(r.summary, "content check: 3 problems in " + dir_.str());
}

TEST(ContentCheckFolder, AMissingFolderFails) {
  CheckResult r = runCheck("/nonexistent/pack", CONTENT_MANIFEST_DIR);
  EXPECT_EQ(r.rc, 1);
  // A missing folder is one problem, not one for every file the manifest lists.
  ASSERT_EQ(r.problems.size(), 1u) << r.all;
  EXPECT_EQ(r.problems[0], "missing folder: /nonexistent/pack");
}

TEST(ContentCheckFolder, TheBuiltInManifestIsTheSourceTreeOne) {
  EXPECT_EQ(contentManifestDir(), std::string(CONTENT_MANIFEST_DIR));
  std::ostringstream a, b;
  // The two-argument form has to find the manifest by itself. Equal return codes and equal text
  // show that it used the same one; each call writes to its own stream, so the order in which they
  // run does not matter.
  EXPECT_EQ(runContentCheck(CONTENT_PACK_DIR, a), runContentCheck(CONTENT_PACK_DIR, CONTENT_MANIFEST_DIR, b));
  EXPECT_EQ(a.str(), b.str());
}

}  // namespace

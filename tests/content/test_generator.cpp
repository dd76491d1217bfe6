// The generator: the same manifest always gives the same bytes, every drawing
// kind draws something recognisable, paint pictures sit where the face has
// the feature, and the sounds are real, distinct MP3s.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "Formats.h"
#include "Looks.h"
#include "LooksDress.h"
#include "LooksPlay.h"
#include "Manifest.h"
#include "Music.h"
#include "PackFixture.h"
#include "ParticleFile.h"
#include "Sounds.h"
#include "Text.h"

namespace {

using nlohmann::json;

// Keys each regular file's whole content by its path relative to dir, so that packs in different
// folders can be compared entry by entry.
std::map<std::string, std::string> packFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = readText(e.path().string());
  return files;
}

// Equal file counts, together with finding each path of the first run in the second, prove that
// both runs wrote the same set of files, so no reverse lookup is needed.
TEST(Generator, TwoRunsGiveIdenticalBytes) {
  TempDir a("run-a"), b("run-b");
  ASSERT_EQ(runGenerator(CONTENT_MANIFEST_DIR, a.str()), 0);
  ASSERT_EQ(runGenerator(CONTENT_MANIFEST_DIR, b.str()), 0);
  auto fa = packFiles(a.str()), fb = packFiles(b.str());
  // Keeps two empty or nearly empty packs from passing as identical when the generator exits with
  // 0 but writes little.
  ASSERT_GT(fa.size(), 20u);
  ASSERT_EQ(fa.size(), fb.size());
  for (const auto& [path, bytes] : fa) {
    auto other = fb.find(path);
    ASSERT_NE(other, fb.end()) << path << " is missing from the second run";
    EXPECT_TRUE(bytes == other->second) << path << " differs between runs";
  }
  // And the build's own pack is the same output.
  for (const auto& [path, bytes] : fa)
    EXPECT_TRUE(readText(std::string(CONTENT_PACK_DIR) + "/" + path) == bytes)
        << path << " in " << CONTENT_PACK_DIR << " is not what the manifest gives now (rebuild to regenerate it)";
}

TEST(Generator, ARerunRemovesWhatTheManifestNoLongerLists) {
  TempDir manifest("shrinking"), out("shrinking-out");
  writeText(manifest.file("pack.json"), R"({ "design": [680, 1024], "searchPaths": [] })");
  writeText(manifest.file("s.json"),
            R"({ "entries": [ { "path": "a.png", "size": [8, 8], "look": { "kind": "star" } },
                              { "path": "b.png", "size": [8, 8], "look": { "kind": "heart" } } ] })");
  writeText(out.file("artist-notes.txt"), "not ours");
  ASSERT_EQ(runGenerator(manifest.str(), out.str()), 0);
  ASSERT_TRUE(fs::exists(out.file("b.png")));
  writeText(manifest.file("s.json"),
            R"({ "entries": [ { "path": "a.png", "size": [8, 8], "look": { "kind": "star" } } ] })");
  ASSERT_EQ(runGenerator(manifest.str(), out.str()), 0);
  EXPECT_TRUE(fs::exists(out.file("a.png")));
  EXPECT_FALSE(fs::exists(out.file("b.png")));
  EXPECT_TRUE(fs::exists(out.file("artist-notes.txt")));
}

TEST(Generator, WritesTheContactSheetAndScreenPreviews) {
  TempDir out("sheet");
  ASSERT_EQ(runGenerator(CONTENT_MANIFEST_DIR, out.file("pack"),
                         "--sheet \"" + out.file("sheet.png") + "\" --previews \"" + out.file("previews") + "\""),
            0);
  int w = 0, h = 0;
  ASSERT_TRUE(content::readPngSize(readText(out.file("sheet.png")), &w, &h));
  EXPECT_EQ(w, 1800);
  EXPECT_GT(h, 600);
  ASSERT_TRUE(content::readPngSize(readText(out.file("previews/title.png")), &w, &h));
  EXPECT_EQ(w, 680);
  EXPECT_EQ(h, 1024);
}

// The font is opened once for the whole suite and stays open between tests, so a test that closed
// it would affect those after it.
class Looks : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gen::openTextFont(CONTENT_FONT)); }
  static void TearDownTestSuite() { gen::closeTextFont(); }
};

TEST_F(Looks, EveryKindDrawsSomethingColourful) {
  auto samples = gen::lookSamples();
  ASSERT_GE(samples.size(), 30u);
  for (const auto& s : samples) {
    SCOPED_TRACE(s.kind);
    gen::Canvas c(s.width, s.height);
    std::string why;
    ASSERT_TRUE(gen::drawLook(s.look, 0, content::hashName(s.kind), c, &why)) << why;
    int area = s.width * s.height;
    // Asks for more than a twentieth of the area, in whole numbers: a 120 by 120 sample has 14400
    // pixels and needs at least 721 opaque ones.
    EXPECT_GT(c.opaquePixelCount(), area / 20) << "almost nothing drawn";
    // The backdrop and the particle glow are one colour on purpose (the
    // engine tints them); everything else is art.
    if (s.kind != "fill" && s.kind != "glow") {
      EXPECT_GE(c.distinctColourCount(), 8) << "a flat box, not a picture";
    }
  }
}

TEST_F(Looks, FamilyMembersDiffer) {
  for (const char* kind : {"lips", "balloon", "dress", "fruit", "hair", "brush", "facepaint", "makeupicon"}) {
    SCOPED_TRACE(kind);
    json look = {{"kind", kind}};
    gen::Canvas one(120, 120), two(120, 120);
    std::string why;
    // The two calls differ only in the second argument, 1 against 2, so that number alone must
    // change the picture. Both canvases have the same size, which keeps the pixel comparison
    // meaningful.
    ASSERT_TRUE(gen::drawLook(look, 1, 7, one, &why)) << why;
    ASSERT_TRUE(gen::drawLook(look, 2, 7, two, &why)) << why;
    EXPECT_FALSE(one.pixels() == two.pixels());
  }
}

// How far apart two colours look (CIE 1976 Lab distance; about 2 is the
// least an eye tells apart, 25 and more reads as another colour).
double colourDistance(gen::Rgba x, gen::Rgba y) {
  auto lab = [](gen::Rgba c) {
    auto linear = [](uint8_t v) {
      double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, Y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
           Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return std::array<double, 3>{116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
  };
  auto p = lab(x), q = lab(y);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// A child tells the hair items apart by their colour: every item's shade is
// plainly another colour than every other item's and than the figures' own
// hair (item 0), not a second brown beside the first.
TEST(HairShades, EveryItemIsAnotherColourThanTheOthersAndTheFiguresOwn) {
  std::vector<std::pair<std::string, gen::Rgba>> shades = {{"the mother's own", gen::ownHairShade(false)},
                                                           {"the baby's own", gen::ownHairShade(true)}};
  for (int i = 0; i < 12; ++i) shades.push_back({"item " + std::to_string(i + 1), gen::hairShade(i)});
  for (std::size_t i = 0; i < shades.size(); ++i) {
    for (std::size_t j = std::max<std::size_t>(i + 1, 2); j < shades.size(); ++j) {
      EXPECT_GE(colourDistance(shades[i].second, shades[j].second), 25)
          << shades[i].first << " and " << shades[j].first << " are nearly one colour";
    }
  }
}

TEST_F(Looks, BadLooksAreRefusedWithAReasonAndDrawNothing) {
  struct Case {
    json look;
    const char* reason;
  };
  // Each look is a brace list of key and value pairs, which nlohmann::json turns into an object; a
  // look with a single key still needs the outer braces. The reason is only a fragment of the
  // message, so the wording around it may change.
  const std::vector<Case> cases = {
      {json::object(), "needs a \"kind\""},
      {{{"kind", "unicorn"}}, "unknown look kind \"unicorn\""},
      {{{"kind", "button"}, {"color", "blue"}}, "\"color\": expected"},
      {{{"kind", "button"}, {"text", 5}}, "\"text\": expected a string"},
      {{{"kind", "makeup"}, {"part", "nose"}}, "\"nose\" is not one of"},
      {{{"kind", "makeup"}, {"part", 5}}, "\"part\": expected a string"},
      {{{"kind", "facepaint"}, {"part", "nose"}}, "\"nose\" is not one of"},
      {{{"kind", "facepaint"}, {"part", "brows"}, {"style", 5}}, "\"style\": expected 1 to 4"},
      {{{"kind", "makeupicon"}, {"part", "lips"}, {"item", "box"}}, "\"box\" is not one of swatch, tip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.look.dump());
    gen::Canvas canvas(32, 32);
    std::string why;
    EXPECT_FALSE(gen::drawLook(c.look, 0, 1, canvas, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    // A refused look may not leave a half-drawn picture behind.
    EXPECT_EQ(canvas.opaquePixelCount(), 0);
  }
}

// Where a paint picture's ink lies: its alpha-weighted centre, and how many
// pixels fall off the head of the face layout.
struct Spread {
  // While spreadOf walks the picture, x and y hold sums weighted by alpha; the division at its end
  // turns them into the centre. For example, alpha 100 at x 10 and alpha 300 at x 20 give 7000 /
  // 400 = 17.5. With no ink they stay 0 and are no position.
  double x = 0, y = 0, weight = 0;
  int outside = 0;
};
Spread spreadOf(const gen::Canvas& canvas, const gen::FaceLayout& l) {
  Spread s;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      int a = canvas.at(x, y).a;
      if (a == 0) continue;
      s.x += x * a;
      s.y += y * a;
      s.weight += a;
      // Tests the middle of the pixel, hence the added half, against the head's ellipse, where a
      // sum of 1 is the outline. The limit of 1.05 lets soft edges pass it by about 2 percent of
      // the radius: level with the centre and with headRx 100, ink 102 pixels out gives 1.04 and
      // counts as inside, 103 pixels gives 1.06 and counts as outside.
      float dx = (x + 0.5f - l.head.x) / l.headRx, dy = (y + 0.5f - l.head.y) / l.headRy;
      if (dx * dx + dy * dy > 1.05f) ++s.outside;
    }
  }
  if (s.weight > 0) s.x /= s.weight, s.y /= s.weight;
  return s;
}

// Paint pictures are revealed where the player rubs: each part's makeup must
// lie on the feature of the face picture of the same size, and nowhere off
// the face.
// The bodies of the play screen whose left arm is also drawn apart (to wave):
// the mother's mermaid body and the whole little mermaid, with the joint
// where the arm drawn apart turns.
struct ArmedBody {
  const char* who;
  json look;  // with "size"
  gen::Pt joint;
};
std::vector<ArmedBody> armedBodies() {
  json mother = {{"kind", "mermaid"}, {"who", "mother"}, {"tailBox", {22, 200, 156, 350}}, {"size", {200, 560}}};
  json baby = {{"kind", "figure"}, {"size", {170, 300}}};
  gen::MermaidBody m;
  m.skin = gen::hex(0xffd8bf);
  m.tailX = 22, m.tailY = 200, m.tailW = 156, m.tailH = 350;
  return {{"mother", mother, gen::mermaidArm(m, 200, 560, -1).joint},
          {"baby", baby, gen::littleMermaidArm(170, 300, gen::hex(0xffd8bf), -1).joint}};
}

gen::Canvas drawn(const json& look, int w, int h) {
  gen::Canvas c(w, h);
  std::string why;
  EXPECT_TRUE(gen::drawLook(look, 0, 1, c, &why)) << why;
  return c;
}

// An arm drawn apart to wave is the arm its body would have drawn: put at
// its joint behind the body without that arm, it shows where the body's own
// arm shows, as wide, in the same skin and outline.
TEST_F(Looks, AnArmDrawnApartIsTheArmOfItsBody) {
  for (const ArmedBody& b : armedBodies()) {
    SCOPED_TRACE(b.who);
    int w = b.look["size"][0], h = b.look["size"][1];
    json both = b.look, one = b.look;
    both["arms"] = "both";
    one["arms"] = "right";
    gen::Canvas withArm = drawn(both, w, h), without = drawn(one, w, h);
    json armLook = {{"kind", "arm"}, {"of", b.look}, {"side", "left"}, {"joint", {b.joint.x, h - b.joint.y}}};
    gen::Canvas arm = drawn(armLook, w, h);
    int shown = 0, covered = 0, apart = 0, alike = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        gen::Rgba p = withArm.at(x, y), q = without.at(x, y), a = arm.at(x, y);
        bool differs = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > 12;
        if (differs) {  // the body's own arm shows here
          ++shown;
          covered += a.a > 0;
        }
        if (a.a == 255 && q.a == 0) {  // the arm drawn apart, beside the body
          ++apart;
          alike += std::abs(p.r - a.r) + std::abs(p.g - a.g) + std::abs(p.b - a.b) + std::abs(p.a - a.a) <= 6;
        }
      }
    }
    EXPECT_GT(shown, 200) << "the body draws its left arm";
    EXPECT_GE(covered, shown * 99 / 100) << "the arm drawn apart is thinner or elsewhere";
    EXPECT_GT(apart, 200);
    EXPECT_GE(alike, apart * 99 / 100) << "the arm drawn apart looks other than the body's";
  }
}

// The little mermaid is one piece, head, arms, hands, body and tail all
// joined (nothing floats apart), and so it stays with its left arm drawn
// apart, resting or raised to wave, at its shoulder.
TEST_F(Looks, TheLittleMermaidIsOnePieceWithItsArmRestingOrRaised) {
  const ArmedBody baby = armedBodies()[1];
  int w = baby.look["size"][0], h = baby.look["size"][1];
  auto pieces = [](const gen::Canvas& c) {
    std::vector<int> seen(std::size_t(c.width()) * c.height(), 0);
    int count = 0;
    for (int start = 0; start < c.width() * c.height(); ++start) {
      if (seen[start] || c.at(start % c.width(), start / c.width()).a < 128) continue;
      ++count;
      std::vector<int> todo{start};
      seen[start] = 1;
      while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        int x = i % c.width(), y = i / c.width();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= c.width() || ny >= c.height()) continue;
            int j = ny * c.width() + nx;
            if (!seen[j] && c.at(nx, ny).a >= 128) seen[j] = 1, todo.push_back(j);
          }
        }
      }
    }
    return count;
  };
  json whole = baby.look;
  EXPECT_EQ(1, pieces(drawn(whole, w, h))) << "with both arms";
  for (float turn : {0.f, 105.f}) {
    SCOPED_TRACE("the arm turned " + std::to_string(int(turn)) + " degrees");
    // A canvas with room round the figure for a raised arm.
    const int margin = 60;
    json one = baby.look;
    one["arms"] = "right";
    json armLook = {{"kind", "arm"},
                    {"of", baby.look},
                    {"side", "left"},
                    {"turn", turn},
                    {"joint", {baby.joint.x + margin, h + margin - baby.joint.y}}};
    gen::Canvas c = drawn(armLook, w + 2 * margin, h + 2 * margin);
    c.drawAffine(drawn(one, w, h), 1, 0, 0, 1, float(margin), float(margin));
    EXPECT_EQ(1, pieces(c));
  }
}

// In the play scene every arm drawn apart hangs at its body's shoulder: the
// node sits on the joint its body's picture has, its anchor is the joint of
// its own picture, and it is drawn for that very body.
TEST(PlayScene, EveryArmDrawnApartHangsAtItsBodysShoulder) {
  json manifest = json::parse(readText(std::string(CONTENT_MANIFEST_DIR) + "/play.json"));
  std::vector<std::pair<json, json>> arms;  // (body node, arm node)
  std::function<void(const json&)> walk = [&](const json& node) {
    for (const json& child : node.value("children", json::array())) {
      if (child.contains("look") && child["look"].value("kind", "") == "arm") arms.push_back({node, child});
      walk(child);
    }
  };
  for (const json& entry : manifest["entries"]) {
    if (entry.contains("root")) walk(entry["root"]);
  }
  ASSERT_EQ(3u, arms.size()) << "the mother's waving arm, the baby's resting and raised arm";
  for (const auto& [body, arm] : arms) {
    SCOPED_TRACE(arm.value("name", "?"));
    ASSERT_TRUE(body.contains("look"));
    const json &of = arm["look"]["of"], &bodyLook = body["look"];
    EXPECT_EQ(of["kind"], bodyLook["kind"]);
    EXPECT_EQ(of["size"], bodyLook["size"]);
    EXPECT_EQ(of.value("tailBox", json()), bodyLook.value("tailBox", json()));
    float w = bodyLook["size"][0], h = bodyLook["size"][1];
    gen::Pt joint;
    if (of["kind"] == "mermaid") {
      gen::MermaidBody m;
      m.baby = of.value("who", "mother") == "baby";
      const json& t = of["tailBox"];
      m.tailX = t[0], m.tailY = t[1], m.tailW = t[2], m.tailH = t[3];
      joint = gen::mermaidArm(m, w, h, -1).joint;
    } else {
      joint = gen::littleMermaidArm(w, h, gen::hex(0xffd8bf), -1).joint;
    }
    EXPECT_NEAR(joint.x, float(arm["position"][0]), 0.5f);
    EXPECT_NEAR(h - joint.y, float(arm["position"][1]), 0.5f);
    const json& size = arm["look"]["size"];
    EXPECT_NEAR(float(arm["look"]["joint"][0]), float(arm["anchor"][0]) * float(size[0]), 0.5f);
    EXPECT_NEAR(float(arm["look"]["joint"][1]), float(arm["anchor"][1]) * float(size[1]), 0.5f);
    EXPECT_EQ(-1, arm.value("z", 0)) << "behind the body, its shoulder joint hidden";
  }
}

TEST_F(Looks, MakeupLiesOnItsFeature) {
  const int w = 250, h = 290;
  for (bool baby : {false, true}) {
    gen::FaceLayout l = gen::faceLayout(w, h, baby);
    struct Case {
      const char* part;
      gen::Pt centre;
    };
    const std::vector<Case> cases = {
        {"lips", l.mouth},
        {"cheeks", {(l.leftCheek.x + l.rightCheek.x) / 2, l.leftCheek.y}},
        {"eyeshadow", {(l.leftEye.x + l.rightEye.x) / 2, l.leftEye.y - l.eyeRy * 0.8f}},
        {"mask", l.head},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.part) + (baby ? " (baby)" : " (mother)"));
      gen::Canvas canvas(w, h);
      std::string why;
      ASSERT_TRUE(
          gen::drawLook({{"kind", "makeup"}, {"part", c.part}, {"who", baby ? "baby" : "mother"}}, 1, 3, canvas, &why))
          << why;
      Spread s = spreadOf(canvas, l);
      ASSERT_GT(s.weight, 0) << "nothing drawn";
      EXPECT_NEAR(s.x, c.centre.x, l.headRx * 0.1) << "off to the side";
      EXPECT_NEAR(s.y, c.centre.y, l.headRy * 0.12) << "above or below its feature";
      EXPECT_EQ(s.outside, 0) << "makeup off the face";
    }
  }
}

// The same for the paints of the makeup screens, in every style: brows over
// the eyes, shadow on the lids, liner and lashes on the lash line.
TEST_F(Looks, FacePaintLiesOnItsFeature) {
  const int w = 440, h = 510;
  for (bool baby : {false, true}) {
    gen::FaceLayout l = gen::faceLayout(w, h, baby);
    float midX = (l.leftEye.x + l.rightEye.x) / 2, cheekX = (l.leftCheek.x + l.rightCheek.x) / 2;
    struct Case {
      const char* part;
      gen::Pt centre;
      float slack;  // in eye radii, up and down
    };
    const std::vector<Case> cases = {
        {"brows", {midX, l.leftEye.y - 1.45f * l.eyeRy}, 0.25f},
        {"shadow", {midX, l.leftEye.y - 0.7f * l.eyeRy}, 0.35f},
        {"liner", {midX, l.leftEye.y - 0.6f * l.eyeRy}, 0.35f},
        {"lashes", {midX, l.leftEye.y - 0.75f * l.eyeRy}, 0.35f},
        {"blush", {cheekX, l.leftCheek.y}, 0.3f},
        {"lips", l.mouth, 0.3f},
    };
    for (const auto& c : cases) {
      for (int style = 1; style <= 4; ++style) {
        SCOPED_TRACE(std::string(c.part) + " style " + std::to_string(style) + (baby ? " (baby)" : " (mother)"));
        gen::Canvas canvas(w, h);
        std::string why;
        ASSERT_TRUE(gen::drawLook(
            {{"kind", "facepaint"}, {"part", c.part}, {"who", baby ? "baby" : "mother"}, {"style", style}}, style, 3,
            canvas, &why))
            << why;
        Spread s = spreadOf(canvas, l);
        ASSERT_GT(s.weight, 0) << "nothing drawn";
        EXPECT_NEAR(s.x, c.centre.x, l.headRx * 0.05) << "off to the side";
        EXPECT_NEAR(s.y, c.centre.y, l.eyeRy * c.slack) << "above or below its feature";
        EXPECT_EQ(s.outside, 0) << "makeup off the face";
      }
    }
  }
}

TEST(Particles, TheDefinitionCarriesEveryKeyAndItsTexture) {
  std::map<std::string, content::PlistValue> keys;
  std::string why;
  ASSERT_TRUE(
      content::parsePlistDict(readText(std::string(CONTENT_PACK_DIR) + "/particle/xiaoxing.plist"), &keys, &why))
      << why;
  for (const auto& k : gen::particleKeys()) EXPECT_TRUE(keys.count(k)) << k;
  for (const char* k : {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"})
    EXPECT_EQ(keys[k].type, "integer") << k;
  EXPECT_EQ(keys["maxParticles"].text, "30");  // the manifest's override
  EXPECT_EQ(keys["blendFuncSource"].text, "770");
  EXPECT_EQ(keys["textureFileName"].type, "string");
  EXPECT_TRUE(fs::exists(std::string(CONTENT_PACK_DIR) + "/particle/" + keys["textureFileName"].text));
}

// The key lacks the final s of maxParticles. A misspelt override must fail and be named in the
// reason, as dropping it silently would leave the default in force.
TEST(Particles, UnknownKeysAreRefused) {
  content::FileEntry f;
  f.path = "particle/x.plist";
  f.textureName = "x.png";
  f.particle = {{"maxParticle", 10}};
  std::string xml, why;
  EXPECT_FALSE(gen::makeParticleFile(f, &xml, &why));
  EXPECT_NE(why.find("\"maxParticle\""), std::string::npos) << why;
}

class Sounds : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(gen::kSoundRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }

  // A pack sound decoded to samples in -1..1 at kSoundRate, mono.
  static std::vector<float> decode(const std::string& rel) {
    std::vector<float> out;
    Mix_Chunk* chunk = Mix_LoadWAV((std::string(CONTENT_PACK_DIR) + "/" + rel).c_str());
    EXPECT_NE(chunk, nullptr) << rel << ": " << Mix_GetError();
    if (!chunk) return out;
    const Sint16* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) out.push_back(s[i] / 32768.f);
    Mix_FreeChunk(chunk);
    return out;
  }
  static double seconds(const std::vector<float>& v) { return double(v.size()) / gen::kSoundRate; }
  // Loudness of a stretch, in dB below full scale.
  static double rmsDb(const std::vector<float>& v, double from = 0, double to = 1e9) {
    size_t a = size_t(std::max(0.0, from) * gen::kSoundRate), b = std::min(v.size(), size_t(to * gen::kSoundRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(v[i]) * v[i];
    return b > a ? 10 * std::log10(std::max(1e-12, sum / double(b - a))) : -120;
  }
};

TEST_F(Sounds, EverySoundDecodesToItsLengthAndNoTwoAreAlike) {
  content::Manifest m;
  ASSERT_TRUE(content::loadManifest(CONTENT_MANIFEST_DIR, &m));
  std::set<std::string> seen;
  int sounds = 0;
  for (const auto& f : m.files) {
    if (f.kind != content::FileKind::Sound) continue;
    SCOPED_TRACE(f.path);
    ++sounds;
    std::string path = std::string(CONTENT_PACK_DIR) + "/" + f.path;
    EXPECT_TRUE(seen.insert(readText(path)).second) << "same bytes as another sound";
    std::vector<float> v = decode(f.path);
    const double length = seconds(v);
    if (f.look.value("kind", "") == "music") {
      EXPECT_GE(length, 60) << "a minute or more before the music repeats";
      EXPECT_LT(length, 90);
    } else if (f.look.contains("seconds")) {
      // To the sample, give or take rounding: the decoder drops the
      // encoder's delay and padding.
      EXPECT_NEAR(length, f.look["seconds"].get<double>(), 0.002);
    } else {
      EXPECT_GT(length, 0.05);  // each kind has its own short default
      EXPECT_LT(length, 10);
    }
    // Real sound, not silence, and not clipped to a square.
    EXPECT_GT(rmsDb(v), -32);
    EXPECT_LT(rmsDb(v), -6);
  }
  // At least the ones the start-up preloads and the music.
  EXPECT_GE(sounds, 20);
}

// The three pieces as heard: a minute or more each, at a steady level with
// no silent stretch (so no note data went missing), and they go on through
// the loop point instead of fading out to a gap.
TEST_F(Sounds, EachPieceOfMusicPlaysAMinuteAtASteadyLevelAndRunsOnThroughItsLoop) {
  for (const char* file : {"sound/bg.mp3", "sound/activities.mp3", "sound/minigame.mp3"}) {
    SCOPED_TRACE(file);
    std::vector<float> v = decode(file);
    const double length = seconds(v);
    ASSERT_GE(length, 60);
    const double whole = rmsDb(v);
    EXPECT_GT(whole, -26);
    EXPECT_LT(whole, -14) << "music sits under the effects";
    for (double t = 0; t + 4 <= length; t += 4) EXPECT_GT(rmsDb(v, t, t + 4), whole - 8) << "at " << t << " s";
    EXPECT_GT(rmsDb(v, 0, 0.5), whole - 12) << "the start";
    EXPECT_GT(rmsDb(v, length - 0.5, length), whole - 12) << "the end runs on into the loop";
  }
}

// The pieces as written: each has its own key and tempo.
TEST(Music, ThePiecesDifferInKeyAndTempoAndTheirNoteDataAddsUp) {
  std::set<std::vector<int>> scales;
  std::set<double> beats;
  ASSERT_EQ(3u, gen::pieceNames().size());
  for (const std::string& name : gen::pieceNames()) {
    SCOPED_TRACE(name);
    gen::Score score;
    std::string why;
    ASSERT_TRUE(gen::composePiece(name, &score, &why)) << why;
    EXPECT_GE(score.seconds, 60);
    // The seven pitch classes heard most are the piece's scale.
    std::vector<int> count(12, 0);
    std::set<double> onsets;
    for (const auto& n : score.notes) {
      if (n.channel == gen::kDrumChannel) continue;
      ++count[size_t(n.key % 12)];
      onsets.insert(std::round(n.at * 1e4) / 1e4);
    }
    std::vector<int> order(12);
    for (int i = 0; i < 12; ++i) order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return count[size_t(a)] > count[size_t(b)]; });
    std::vector<int> scale(order.begin(), order.begin() + 7);
    std::sort(scale.begin(), scale.end());
    scales.insert(scale);
    // The shortest step between notes: the eighth of its tempo.
    double step = 1e9;
    for (auto it = std::next(onsets.begin()); it != onsets.end(); ++it) step = std::min(step, *it - *std::prev(it));
    beats.insert(std::round(step * 1000));
  }
  EXPECT_EQ(3u, scales.size()) << "three keys";
  EXPECT_EQ(3u, beats.size()) << "three tempi";
  gen::Score none;
  std::string why;
  EXPECT_FALSE(gen::composePiece("no such piece", &none, &why));
  EXPECT_NE(std::string::npos, why.find("no such piece")) << why;
}

TEST(Music, NoteDataThatDoesNotAddUpIsRefusedWithTheBarNamed) {
  struct Case {
    const char* line;
    const char* reason;  // empty: accepted
    int sixteenths;
  };
  const Case cases[] = {
      {"C4q E4q G4h | C5w", "", 32},
      {"C4+E4+G4w | F#4h Bb4h", "", 32},
      {"C4q E4q G4q | C5w", "bar 1 lasts 12", -1},
      {"C4q E4q G4h | C5h", "bar 2 lasts 8", -1},
      {"C4q H4q G4h", "bad note \"H4q\"", -1},
      {"C4x", "bad note \"C4x\"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<gen::NoteEvent> notes;
    std::string why;
    EXPECT_EQ(c.sixteenths, gen::parseLine(c.line, 0.1, 0, 0, 100, 0, 16, &notes, &why));
    EXPECT_NE(std::string::npos, why.find(c.reason)) << why;
  }
  std::vector<gen::NoteEvent> notes;
  std::string why;
  ASSERT_EQ(16, gen::parseLine("C4+E4q rq Bb3h", 0.25, 1.0, 3, 90, 12, 0, &notes, &why));
  ASSERT_EQ(3u, notes.size());
  EXPECT_EQ(72, notes[0].key);
  EXPECT_EQ(76, notes[1].key);
  EXPECT_EQ(70, notes[2].key);         // B flat 3, an octave up
  EXPECT_DOUBLE_EQ(3.0, notes[2].at);  // after a quarter and a quarter's rest
  EXPECT_EQ(3, notes[2].channel);
}

// The same score always gives the same sound, whatever was rendered before
// it (a synthesiser kept from sound to sound would carry its notes' timing,
// its voices and its echo over to the next).
TEST(Music, ARenderDoesNotDependOnTheOneBeforeIt) {
  std::string why;
  gen::Score plink, loud;
  plink.instruments = {{0, 12, 110, 64}};
  ASSERT_GT(gen::parseLine("C6q E6q G6h", 0.1, 0, 0, 100, 0, 0, &plink.notes, &why), 0) << why;
  plink.reverb = 0.5f;
  loud.instruments = {{0, 0, 127, 64}, {gen::kDrumChannel, 0, 127, 64}};
  ASSERT_GT(gen::parseLine("C3+G3+C4+E4w", 0.5, 0, 0, 127, 0, 0, &loud.notes, &why), 0) << why;
  ASSERT_GT(gen::parseLine("C#3w", 0.5, 0, gen::kDrumChannel, 127, 0, 0, &loud.notes, &why), 0) << why;
  loud.seconds = 2;  // ends with everything still ringing
  loud.reverb = 1;
  std::vector<float> first, between, again;
  ASSERT_TRUE(gen::renderScore(plink, 0.9f, &first, &why)) << why;
  ASSERT_TRUE(gen::renderScore(loud, 0.9f, &between, &why)) << why;
  ASSERT_TRUE(gen::renderScore(plink, 0.9f, &again, &why)) << why;
  EXPECT_TRUE(first == again);
}

TEST(Music, BadSoundLooksAreRefusedWithAReason) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"kind": "music", "piece": "polka"})", "no piece \"polka\""},
      {R"({"kind": "music"})", "music needs a \"piece\""},
      {R"({"kind": "notes"})", "\"line\""},
      {R"({"kind": "notes", "line": "C4q Z4q"})", "bad note \"Z4q\""},
      {R"({"kind": "notes", "line": "C4q", "program": 300})", "\"program\" 0..127"},
      {R"({"kind": "whistle"})", "must be one of"},
  };
  for (const auto& [look, reason] : cases) {
    SCOPED_TRACE(look);
    std::vector<float> samples;
    std::string why;
    EXPECT_FALSE(gen::synthesise(json::parse(look), 1, &samples, &why));
    EXPECT_NE(std::string::npos, why.find(reason)) << why;
  }
}

// The information frame that gives the exact length needs room: at 32 kbit/s
// the encoder would leave it out, and the sound would start late.
TEST(Music, ABitRateTooLowForTheLengthFrameIsRefused) {
  std::vector<float> tone(gen::kSoundRate / 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 0.1f);
  std::vector<uint8_t> mp3;
  std::string why;
  EXPECT_TRUE(gen::encodeMp3(tone, &mp3, &why, 56)) << why;
  EXPECT_FALSE(gen::encodeMp3(tone, &mp3, &why, 32));
  EXPECT_NE(std::string::npos, why.find("information frame")) << why;
}

// Effects that must sound like what they are, checked where a measure can
// tell: a pop is short and bright, a boom is long and dark, loops run on.
TEST_F(Sounds, EffectsHaveTheShapeOfWhatTheyAre) {
  auto brightness = [](const std::vector<float>& v) {
    // Share of the signal's energy in its sample-to-sample changes: high
    // for hiss and bells, low for thumps.
    double all = 0, diff = 0;
    for (size_t i = 1; i < v.size(); ++i) {
      all += double(v[i]) * v[i];
      diff += double(v[i] - v[i - 1]) * (v[i] - v[i - 1]);
    }
    return all > 0 ? diff / all : 0;
  };
  const double boom = brightness(decode("minigame/dishu/zhadan.mp3"));
  const double steam = brightness(decode("sound/zhenglianqi.mp3"));
  const double stars = brightness(decode("sound/xingxing.mp3"));
  EXPECT_LT(boom * 4, steam) << "the bomb is dark, the steam a hiss";
  EXPECT_LT(boom * 4, stars) << "the stars ring high";
  for (const char* loop : {"sound/pentou.mp3", "sound/zhenglianqi.mp3", "sound/xingxing.mp3", "sound/mofabang.mp3"}) {
    SCOPED_TRACE(loop);
    std::vector<float> v = decode(loop);
    const double whole = rmsDb(v), length = seconds(v);
    EXPECT_GT(rmsDb(v, 0, 0.15), whole - 10) << "a loop does not fade in";
    EXPECT_GT(rmsDb(v, length - 0.15, length), whole - 10) << "nor out";
  }
  // A button's click is heard the moment it is pressed.
  std::vector<float> click = decode("sound/click_btn.mp3");
  size_t first = 0;
  while (first < click.size() && std::fabs(click[first]) < 0.01f) ++first;
  EXPECT_LT(first, size_t(gen::kSoundRate / 200)) << "within 5 ms";
  // A kiss, a click and a pop are over in a moment; the fanfare takes its time.
  EXPECT_LT(seconds(decode("sound/click_btn.mp3")), 0.25);
  EXPECT_LT(seconds(decode("sound/qinqin.mp3")), 0.45);
  EXPECT_GT(seconds(decode("sound/hecai.mp3")), 1.2);
}

}  // namespace

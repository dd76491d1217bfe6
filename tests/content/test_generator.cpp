// The generator: the same manifest always gives the same bytes, every drawing
// kind draws something recognisable, paint pictures sit where the face has
// the feature, and the sounds are real, distinct MP3s.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <set>

#include "Formats.h"
#include "Looks.h"
#include "Manifest.h"
#include "PackFixture.h"
#include "ParticleFile.h"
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

// Generates two pictures, drops one from the manifest and runs again into the same folder. Only
// b.png may go: a.png is still listed, and the notes file was never the generator's own.
TEST(Generator, ARerunRemovesWhatTheManifestNoLongerLists) {
  TempDir manifest("shrinking"), out("shrinking-out");
  writeText(manifest.file("pack.json"), R"({ "design": [680, 1024], "searchPaths": [] })");
  writeText(manifest.file("s.json"),
            R"({ "entries": [ { "path": "a.png", "size": [8, 8], "look": { "kind": "star" } },
                              { "path": "b.png", "size": [8, 8], "look": { "kind": "heart" } } ] })");
  writeText(out.file("artist-notes.txt"), "not ours");
  ASSERT_EQ(runGenerator(manifest.str(), out.str()), 0);
  ASSERT_TRUE(fs::exists(out.file("b.png")));
  writeText(manifest.file("s.json"), R"({ "entries": [ { "path": "a.png", "size": [8, 8], "look": { "kind": "star" } } ] })");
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
TEST_F(Looks, MakeupLiesOnItsFeature) {
  const int w = 250, h = 290;
  for (bool baby : {false, true}) {
    gen::FaceLayout l = gen::faceLayout(w, h, baby);
    struct Case {
      const char* part;
      gen::Pt centre;
    };
    // Parts that come in pairs are expected at the midpoint between the two, where the centre of
    // evenly painted ink falls. As y grows downwards, subtracting moves up: with eyeRy 20,
    // eyeshadow is centred 16 pixels above the eyes.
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
      ASSERT_TRUE(gen::drawLook({{"kind", "makeup"}, {"part", c.part}, {"who", baby ? "baby" : "mother"}}, 1, 3, canvas, &why))
          << why;
      Spread s = spreadOf(canvas, l);
      // Stops before the position checks, since an empty picture would otherwise be reported as
      // ink displaced to 0, 0.
      ASSERT_GT(s.weight, 0) << "nothing drawn";
      // The allowed error grows with the head: with headRx 100 the centre may lie up to 10 pixels
      // to either side.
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
    // Heights are in eye radii above the eye's centre, from 0.6 for the liner to 1.45 for the
    // brows. With eyeRy 20 the brows belong 29 pixels up, and their slack of 0.25 allows 5 pixels
    // either way.
    const std::vector<Case> cases = {
        {"brows", {midX, l.leftEye.y - 1.45f * l.eyeRy}, 0.25f},   {"shadow", {midX, l.leftEye.y - 0.7f * l.eyeRy}, 0.35f},
        {"liner", {midX, l.leftEye.y - 0.6f * l.eyeRy}, 0.35f},    {"lashes", {midX, l.leftEye.y - 0.75f * l.eyeRy}, 0.35f},
        {"blush", {cheekX, l.leftCheek.y}, 0.3f},                  {"lips", l.mouth, 0.3f},
    };
    for (const auto& c : cases) {
      for (int style = 1; style <= 4; ++style) {
        SCOPED_TRACE(std::string(c.part) + " style " + std::to_string(style) + (baby ? " (baby)" : " (mother)"));
        gen::Canvas canvas(w, h);
        std::string why;
        ASSERT_TRUE(gen::drawLook({{"kind", "facepaint"}, {"part", c.part}, {"who", baby ? "baby" : "mother"}, {"style", style}},
                                  style, 3, canvas, &why))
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
  ASSERT_TRUE(content::parsePlistDict(readText(std::string(CONTENT_PACK_DIR) + "/particle/xiaoxing.plist"), &keys, &why)) << why;
  for (const auto& k : gen::particleKeys()) EXPECT_TRUE(keys.count(k)) << k;
  // Indexing the map adds an empty entry for a missing key, which then fails as a wrong type. The
  // presence loop above has to run first, because afterwards the key would exist.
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

// Keeps the audio device open for the whole suite, because Mix_LoadWAV converts what it loads to
// the format of the opened device. Teardown closes things in the reverse order.
class Sounds : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    // The loudness count in the test reads the decoded buffer as Sint16, so the sample format here
    // and that cast must change together.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
};

// Walks the manifest, not the folder, so a sound that is listed but absent from the pack fails
// when it is loaded.
TEST_F(Sounds, EverySoundDecodesToItsLengthAndNoTwoAreAlike) {
  content::Manifest m;
  ASSERT_TRUE(content::loadManifest(CONTENT_MANIFEST_DIR, &m));
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The device may open with another rate or channel count than was asked for, so lengths are
  // worked out from what the mixer reports.
  ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
  std::set<std::string> seen;
  int sounds = 0;
  for (const auto& f : m.files) {
    if (f.kind != content::FileKind::Sound) continue;
    SCOPED_TRACE(f.path);
    ++sounds;
    std::string path = std::string(CONTENT_PACK_DIR) + "/" + f.path;
    // The set holds whole file contents, and insert reports false for one it already has, which
    // catches a sound copied under a second name.
    EXPECT_TRUE(seen.insert(readText(path)).second) << "same bytes as another sound";
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // Divides bytes by bytes per second: at 22050 Hz, one channel and 16 bits that is 44100, so a
    // chunk of 66150 bytes lasts 1.5 seconds.
    double seconds = double(chunk->alen) / (freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    // Without "seconds" in the look each kind has its own short default.
    if (f.look.contains("seconds")) EXPECT_NEAR(seconds, f.look["seconds"].get<double>(), 0.12);
    else EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 10);
    // Real sound, not silence.
    int loud = 0;
    const Sint16* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    // alen counts bytes, so half of it is the number of 16-bit samples. A sample is loud above
    // 3000 of 32767, about 9 percent of full scale, and a few stray clicks do not reach the 100
    // that must be exceeded.
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) loud += std::abs(s[i]) > 3000;
    EXPECT_GT(loud, 100);
    Mix_FreeChunk(chunk);
  }
  // At least the ones the start-up preloads and the music.
  EXPECT_GE(sounds, 18);
}

}  // namespace

// Particle definitions (.plist), the simulation under fixed steps, and how
// systems are drawn.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "test_widgets_support.h"

using namespace engine;
using namespace widgets_test;

namespace {

// The body goes in verbatim and unescaped, so a case can pass well-formed keys or put a deliberate
// mistake inside an otherwise valid document.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body + "</dict></plist>\n";
}
// Seventeen significant digits bring a double back exactly when parsed, so a comparison after
// reading tests the reader and not the formatting here. The longest such text is well under the 64
// bytes of buf.
std::string real(const char* key, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return std::string("<key>") + key + "</key><real>" + buf + "</real>\n";
}

class ParticleFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A directory named after the running test keeps the files of one test out of another's way.
    dir = freshDir(currentTestName());
    root.reset(new ContentRoot(dir));
  }
  void TearDown() override {
    // The content root goes before the pool is drained. The tests do not delete what create()
    // returns, so the drain at the end is their only cleanup.
    root.reset();
    ReleasePool::instance().drain();
  }
  std::string dir;
  std::unique_ptr<ContentRoot> root;
};

TEST_F(ParticleFileTest, ReadsTheCommonKeySet) {
  writePng(dir + "/particle/star.png", 8, 8, Color4B(255, 255, 255, 255));
  // The plain numbers: the key in the file, the value written, where it lands.
  const struct {
    const char* key;
    float value;
    float ParticleDef::*field;
  } numbers[] = {
      {"duration", 2.5f, &ParticleDef::duration},
      {"angle", 45, &ParticleDef::angle},
      {"angleVariance", 10, &ParticleDef::angleVariance},
      {"speed", 80, &ParticleDef::speed},
      {"speedVariance", 5, &ParticleDef::speedVariance},
      {"particleLifespan", 1.25f, &ParticleDef::lifespan},
      {"particleLifespanVariance", 0.25f, &ParticleDef::lifespanVariance},
      {"startParticleSize", 32, &ParticleDef::startSize},
      {"startParticleSizeVariance", 4, &ParticleDef::startSizeVariance},
      {"finishParticleSize", 8, &ParticleDef::finishSize},
      {"finishParticleSizeVariance", 2, &ParticleDef::finishSizeVariance},
      {"rotationStart", 10, &ParticleDef::rotationStart},
      {"rotationStartVariance", 1, &ParticleDef::rotationStartVariance},
      {"rotationEnd", 370, &ParticleDef::rotationEnd},
      {"rotationEndVariance", 2, &ParticleDef::rotationEndVariance},
      {"radialAcceleration", 7, &ParticleDef::radialAccel},
      {"radialAccelVariance", 1, &ParticleDef::radialAccelVariance},
      {"tangentialAcceleration", -6, &ParticleDef::tangentialAccel},
      {"tangentialAccelVariance", 2, &ParticleDef::tangentialAccelVariance},
      {"maxRadius", 120, &ParticleDef::maxRadius},
      {"maxRadiusVariance", 10, &ParticleDef::maxRadiusVariance},
      {"minRadius", 5, &ParticleDef::minRadius},
      {"minRadiusVariance", 1, &ParticleDef::minRadiusVariance},
      {"rotatePerSecond", 90, &ParticleDef::rotatePerSecond},
      {"rotatePerSecondVariance", 9, &ParticleDef::rotatePerSecondVariance},
  };
  std::string body =
      "<key>maxParticles</key><integer>250</integer>\n"
      "<key>emitterType</key><real>1</real>\n"
      "<key>positionType</key><integer>2</integer>\n"
      "<key>blendFuncSource</key><integer>770</integer>\n"
      "<key>blendFuncDestination</key><integer>1</integer>\n"
      "<key>textureFileName</key><string>star.png</string>\n"
      "<key>textureImageData</key><string>ignored</string>\n"
      "<key>editorOnly</key><array><real>1</real></array>\n" +
      real("startColorRed", 0.5) + real("startColorVarianceGreen", 0.125) + real("startColorBlueVariance", 0.25) +
      real("finishColorAlpha", 0) + real("finishColorVarianceRed", 0.5) + real("gravityx", 3) + real("gravityy", -40) +
      real("sourcePositionVariancex", 11) + real("sourcePositionVariancey", 12) + real("emissionRate", 33);
  for (const auto& n : numbers) body += real(n.key, n.value);
  writeFile(dir + "/particle/all.plist", plist(body));
  ParticleDef d;
  LogCapture log;
  ASSERT_TRUE(ParticleDef::read("particle/all.plist", &d)) << log.text();
  EXPECT_EQ(log.lines(), 0) << log.text();
  EXPECT_EQ(d.maxParticles, 250);
  EXPECT_EQ(d.emitterType, EmitterType::Radius);
  EXPECT_EQ(d.positionType, ParticlePositionType::Grouped);
  EXPECT_EQ(d.blend(), BlendFunc::additive());
  EXPECT_EQ(d.texture, "star.png");
  for (const auto& n : numbers) EXPECT_FLOAT_EQ(d.*n.field, n.value) << n.key;
  EXPECT_FLOAT_EQ(d.startColor.r, 0.5f);
  EXPECT_FLOAT_EQ(d.startColor.g, 1) << "untouched channels keep their defaults";
  EXPECT_FLOAT_EQ(d.startColorVariance.g, 0.125f);
  EXPECT_FLOAT_EQ(d.startColorVariance.b, 0.25f) << "both spellings of a colour variance are read";
  EXPECT_FLOAT_EQ(d.finishColor.a, 0);
  EXPECT_FLOAT_EQ(d.finishColorVariance.r, 0.5f);
  EXPECT_EQ(d.gravity, Vec2(3, -40));
  EXPECT_EQ(d.sourcePositionVariance, Vec2(11, 12));
  EXPECT_FLOAT_EQ(d.rate(), 33);

  // The texture is found next to the definition.
  ParticleSystem* ps = ParticleSystem::create("particle/all.plist");
  ASSERT_NE(ps, nullptr);
  ASSERT_NE(ps->texture(), nullptr);
  EXPECT_EQ(ps->texture()->width(), 8);
}

TEST_F(ParticleFileTest, BrokenDefinitionsGiveAnEmptySystemAndOneLine) {
  const struct {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"not XML", "<plist><dict><key>a</key>", "not valid XML"},
      {"no plist", "<?xml version=\"1.0\"?><dict/>", "no <plist> element"},
      {"no dict", "<plist version=\"1.0\"><array/></plist>", "no <dict> inside <plist>"},
      {"a billion particles", plist("<key>maxParticles</key><integer>1000000000</integer>"),
       "maxParticles: 1000000000 is out of range 0..10000"},
      {"negative particles", plist("<key>maxParticles</key><real>-3</real>"), "maxParticles: -3 is out of range"},
      {"a count beyond any int", plist("<key>maxParticles</key><real>3e9</real>"),
       "maxParticles: 3e+09 is not a sensible whole number"},
      {"negative lifespan", plist(real("particleLifespan", -1)), "particleLifespan: -1 is out of range"},
      {"text for a number", plist("<key>speed</key><string>fast</string>"), "speed: expected a finite number"},
      {"a list for a number", plist("<key>speed</key><array/>"), "speed: expected a number, got <array>"},
      {"binary plist", std::string("bplist00\xd1\x01\x02", 11), "binary property lists are not supported; save as XML"},
      {"a sprite atlas", plist("<key>frames</key><dict/><key>metadata</key><dict/>"),
       "none of the particle keys (not a particle definition)"},
      {"not a number", plist("<key>speed</key><real>abc</real>"), "speed: expected a finite number"},
      {"infinite", plist("<key>speed</key><real>1e999</real>"), "speed: expected a finite number"},
      {"absurd", plist(real("gravityy", 1e30)), "gravityy: 1e+30 is not a sensible number"},
      {"unknown emitter", plist("<key>emitterType</key><real>5</real>"), "emitterType: 5 is not one of 0..1"},
      {"unknown position type", plist("<key>positionType</key><real>-1</real>"), "positionType: -1 is not one of 0..2"},
      {"unknown blend", plist("<key>blendFuncSource</key><integer>12345</integer>"), "unknown blend factors 12345/771"},
      {"negative size", plist(real("startParticleSize", -4)), "startParticleSize: negative size"},
      {"colour above one", plist(real("startColorRed", 2)), "startColor: 2 is not a colour channel 0..1"},
      {"key without value", plist("<key>speed</key>"), "speed: no value after the key"},
      {"value without key", plist("<real>1</real>"), "real: expected a <key> element here"},
      {"texture as number", plist("<key>textureFileName</key><real>1</real>"), "textureFileName: expected a <string>"},
      {"rate too high", plist(real("emissionRate", 5e5)), "emissionRate: 500000 is more than 100000 per second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir + "/bad.plist", c.text);
    forgetFileProblems();  // each case as a launch's first look at the file
    LogCapture log;
    ParticleSystem* ps = ParticleSystem::create("bad.plist");
    ASSERT_NE(ps, nullptr) << "an empty system, not null";
    EXPECT_FALSE(ps->valid());
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_EQ(log.text().rfind("PARTICLE: \"bad.plist\": ", 0), 0u) << log.text();
    EXPECT_TRUE(log.contains(c.expected)) << "expected \"" << c.expected << "\", got " << log.text();
    for (int i = 0; i < 60; ++i) ps->step(1.0 / 60);
    EXPECT_EQ(ps->totalEmitted(), 0u);
  }
  LogCapture log;
  ParticleSystem* missing = ParticleSystem::create("none.plist");
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->valid());
  EXPECT_EQ(log.text(), "PARTICLE: \"none.plist\": file not found\n");
}

TEST(ParticleExamples, SeedCorpusAndDemoDefinitionsAreValid) {
  std::vector<std::string> paths;
  for (const auto& name : sourceFiles("fuzz/corpus/plist")) paths.push_back("fuzz/corpus/plist/" + name);
  paths.push_back("examples/widgets_demo/stars.plist");
  // The demo file alone makes one entry, so more than one proves that the corpus listing found
  // something. Without this an empty or misplaced directory would pass unnoticed.
  ASSERT_GT(paths.size(), 1u);
  for (const auto& path : paths) {
    // parse() works on text already in memory, so this test needs no content root. The path is
    // handed over as the name of the definition.
    ParticleDef d;
    LogCapture log;
    EXPECT_TRUE(ParticleDef::parse(readText(std::string(TEST_SOURCE_DIR) + "/" + path), path, &d)) << log.text();
  }
}

// ---- simulation ----

ParticleDef simple(float rate, float life, int max, float duration) {
  ParticleDef d;
  d.emissionRate = rate;
  d.lifespan = life;
  d.maxParticles = max;
  d.duration = duration;
  return d;
}

TEST(ParticleSimulation, EmissionCountsUnderFixedSteps) {
  const struct {
    const char* what;
    ParticleDef def;
    int frames;
    // Births since the start, including particles already dead. At 10 per second one is due every
    // 6 frames, so 600 frames give 100. Thirty per second over half a second gives 15, the last on
    // frame 30, dead 300 frames later and so gone by frame 360.
    uint64_t emitted;
    // In the steady state these are the births of frames 36, 42, 48, 54 and 60; the one from frame
    // 30 has just reached 0.5 s and no longer counts.
    std::size_t alive;
    // Whether births may still come, not whether anything is alive: with a duration of one second
    // it is false at frame 60 while 5 particles live on. With room for zero particles it stays
    // true, because the duration is endless.
    bool emitting;
  } cases[] = {
      // Born on frames 6, 12, ..., 60; those born up to frame 30 have lived 0.5 s.
      {"steady state", simple(10, 0.5f, 100, -1), 60, 10, 5, true},
      {"ten seconds", simple(10, 0.5f, 100, -1), 600, 100, 5, true},
      {"one second of emission", simple(10, 0.5f, 100, 1), 60, 10, 5, false},
      {"after the duration", simple(10, 0.5f, 100, 1), 120, 10, 0, false},
      {"half a second of duration", simple(30, 5, 100, 0.5f), 360, 15, 0, false},
      {"capped by maxParticles", simple(100, 5, 10, -1), 60, 10, 10, true},
      // Without a rate: maxParticles / lifespan = 10 per second.
      {"rate from max and life", simple(-1, 2, 20, -1), 60, 10, 10, true},
      {"zero particles", simple(10, 1, 0, -1), 60, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem* ps = ParticleSystem::create(c.def);
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(ps->valid());
    // The peak over all frames is kept because a brief overshoot of maxParticles would not show in
    // the final count.
    std::size_t most = 0;
    for (int i = 0; i < c.frames; ++i) {
      ps->step(1.0 / 60);
      most = std::max(most, ps->particleCount());
    }
    EXPECT_EQ(ps->totalEmitted(), c.emitted);
    EXPECT_EQ(ps->particleCount(), c.alive);
    EXPECT_EQ(ps->emitting(), c.emitting);
    EXPECT_LE(most, static_cast<std::size_t>(c.def.maxParticles));
  }
  // There is no fixture here to do it, so the test drains the pool itself.
  ReleasePool::instance().drain();
}

TEST(ParticleSimulation, AParticleLivesExactlyItsLifespan) {
  // One slot: a new particle is born the frame the old one dies.
  ParticleSystem* ps = ParticleSystem::create(simple(60, 0.5f, 1, -1));
  ASSERT_NE(ps, nullptr);
  // At 60 per second a birth is due every frame, but the single slot holds the others back. This
  // makes totalEmitted a count of how often the slot was refilled.
  ps->step(1.0 / 60);  // frame 1: born
  ASSERT_EQ(ps->particleCount(), 1u);
  for (int f = 2; f <= 30; ++f) ps->step(1.0 / 60);
  ASSERT_EQ(ps->particleCount(), 1u);
  EXPECT_EQ(ps->totalEmitted(), 1u) << "still the first particle at frame 30";
  // The age is 29 steps and not 30, since the step that creates a particle does not age it.
  EXPECT_NEAR(ps->particles()[0].age, 29.0 / 60, 1e-9);
  ps->step(1.0 / 60);  // frame 31: 0.5 s after its birth
  // For both to happen in one step, the dead have to be cleared before births are made; the other
  // way round the slot would still be taken and the birth would come a frame late.
  EXPECT_EQ(ps->totalEmitted(), 2u) << "the first one died and a new one took its place";
  EXPECT_NEAR(ps->particles()[0].age, 0, 1e-12);

  // With a variance every life lies within lifespan ± variance.
  ParticleDef varied = simple(200, 1, 500, -1);
  // The range to expect is 0.75 to 1.25 s. Two steps at 200 per second make about 6 particles, far
  // fewer than the 500 slots, and none is old enough to have died.
  varied.lifespanVariance = 0.25f;
  ParticleSystem* v = ParticleSystem::create(varied);
  v->step(1.0 / 60);
  v->step(1.0 / 60);
  ASSERT_GT(v->particleCount(), 4u);
  // Both start outside the possible range, so the first particle replaces them.
  double lo = 10, hi = 0;
  for (const auto& p : v->particles()) {
    // The sum is taken as the full life given at birth, with life as the time still left and age
    // as the time already spent.
    lo = std::min(lo, p.life + p.age);
    hi = std::max(hi, p.life + p.age);
  }
  EXPECT_GE(lo, 0.75 - 1e-6);
  EXPECT_LE(hi, 1.25 + 1e-6);
  EXPECT_GT(hi - lo, 0.05) << "the variance is used";
  ReleasePool::instance().drain();
}

TEST(ParticleSimulation, GravityAndRadiusEmittersMoveAsDocumented) {
  // Gravity: 60 px/s to the right, gravity 60 px/s² down, 60 steps after birth.
  ParticleDef g = simple(60, 10, 1, -1);
  g.angle = 0;
  g.speed = 60;
  g.gravity = {0, -60};
  ParticleSystem* ps = ParticleSystem::create(g);
  ps->step(1.0 / 60);  // born
  // The life of 10 s outlasts these steps, so the single slot still holds the first particle and
  // exactly 60 moves are measured.
  for (int i = 0; i < 60; ++i) ps->step(1.0 / 60);
  ASSERT_EQ(ps->particleCount(), 1u);
  // v += a dt then p += v dt: y = a dt² n(n+1)/2.
  EXPECT_NEAR(ps->particles()[0].offset.x, 60, 1e-3);
  // This comes to -30.5. The exact parabola would give -30 and moving before accelerating -29.5,
  // so the tolerance of 0.001 pins down the order of the two updates.
  EXPECT_NEAR(ps->particles()[0].offset.y, -60.0 / 3600 * 60 * 61 / 2, 1e-3);

  // Radius: from radius 100 to 0 over a 1 s life, turning 90°/s from 0°.
  ParticleDef r = simple(60, 1, 1, -1);
  r.emitterType = EmitterType::Radius;
  r.angle = 0;
  r.maxRadius = 100;
  r.minRadius = 0;
  r.rotatePerSecond = 90;
  ParticleSystem* rs = ParticleSystem::create(r);
  rs->step(1.0 / 60);
  // The birth step places the particle at its full radius along angle 0, before any shrinking or
  // turning.
  EXPECT_NEAR(rs->particles()[0].offset.x, 100, 1e-3);
  for (int i = 0; i < 30; ++i) rs->step(1.0 / 60);
  // After 30 steps half the life is over, so the radius is 50, and 90 degrees per second has
  // turned it by 45 degrees. Both coordinates are then about 35.36.
  const double c = 50 * std::cos(M_PI / 4);
  EXPECT_NEAR(rs->particles()[0].offset.x, c, 1e-2);
  EXPECT_NEAR(rs->particles()[0].offset.y, c, 1e-2);
  ReleasePool::instance().drain();
}

TEST(ParticleSimulation, SameSeedSameRunAndRestartStartsOver) {
  ParticleDef d = simple(30, 1, 100, -1);
  d.speed = 50;
  d.speedVariance = 40;
  d.angleVariance = 180;
  ParticleSystem* a = ParticleSystem::create(d);
  ParticleSystem* b = ParticleSystem::create(d);
  // Seeding comes before the first step, so that no random number is drawn from a differing state.
  a->setSeed(7);
  b->setSeed(7);
  for (int i = 0; i < 30; ++i) {
    a->step(1.0 / 60);
    b->step(1.0 / 60);
  }
  ASSERT_EQ(a->particleCount(), b->particleCount());
  // The offsets are compared exactly, without tolerance: equal seeds and equal steps have to
  // repeat the same arithmetic.
  for (std::size_t i = 0; i < a->particleCount(); ++i) EXPECT_EQ(a->particles()[i].offset, b->particles()[i].offset);
  a->stopEmitting();
  a->step(1.0 / 60);
  // Thirty per second over the 30 frames above made 15 births, and the extra step must leave that
  // number alone.
  EXPECT_EQ(a->totalEmitted(), 15u) << "no births after stopEmitting";
  a->restart();
  EXPECT_EQ(a->particleCount(), 0u);
  EXPECT_TRUE(a->emitting());
  a->step(1.0 / 30);
  // One step of 1/30 s is worth exactly one birth at 30 per second. A count of 1 also shows that
  // restart() zeroed the total, which would otherwise read 16.
  EXPECT_EQ(a->totalEmitted(), 1u);
  ReleasePool::instance().drain();
}

class ParticleSceneTest : public SceneTest {};

TEST_F(ParticleSceneTest, RunsInTheSceneAndCanRemoveItselfWhenDone) {
  ParticleSystem* ps = ParticleSystem::create(simple(10, 0.5f, 100, 1));
  // Finished means that emission is over and the last particle is dead as well: at frame 60
  // emission has ended, but the system is still a child of the scene.
  ps->setAutoRemoveOnFinish(true);
  scene->addChild(ps);
  frames(60);
  EXPECT_EQ(ps->totalEmitted(), 10u) << "the scene steps the system every frame";
  EXPECT_EQ(scene->childCount(), 1u);
  frames(30);  // the last particle (born at frame 60) dies at frame 90
  // The system may be destroyed once it has removed itself, so from here on the test asks the
  // scene and does not touch ps.
  EXPECT_EQ(scene->childCount(), 0u);
}

// ---- drawing ----

class ParticleDrawTest : public DrawTest {};

TEST_F(ParticleDrawTest, FreeParticlesStayWhereTheyWereBornGroupedOnesFollow) {
  const struct {
    ParticlePositionType type;
    bool atBirthPlace;
  } cases[] = {{ParticlePositionType::Free, true},
               {ParticlePositionType::Grouped, false},
               {ParticlePositionType::Relative, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Node* holder = Node::create();
    scene->addChild(holder);
    ParticleDef d = simple(60, 100, 1, -1);
    d.startSize = 10;
    d.positionType = c.type;
    ParticleSystem* ps = ParticleSystem::create(d);
    ps->setPosition(16, 32);
    holder->addChild(ps);
    frame();  // one particle, born at (16, 32)
    ps->setPosition(48, 32);
    frame();
    EXPECT_EQ(at(16, 32).r > 128, c.atBirthPlace) << "at the birth place";
    EXPECT_EQ(at(48, 32).r > 128, !c.atBirthPlace) << "at the emitter";
    holder->removeFromParent();
  }
}

// What SDL is handed: one call per system. (The software shortcuts write
// upright particles one by one instead, checked at the end.)
TEST_F(ParticleDrawTest, OneGeometryCallPerSystem) {
  platform->renderer().setSoftwareShortcuts(false);
  ParticleDef d = simple(3000, 10, 50, -1);
  d.speed = 20;
  d.angleVariance = 180;
  ParticleSystem* ps = ParticleSystem::create(d);
  ps->setPosition(32, 32);
  scene->addChild(ps);
  frame();
  frame();
  ASSERT_EQ(ps->particleCount(), 50u);
  EXPECT_EQ(platform->renderer().geometryCalls(), 1);
  EXPECT_EQ(platform->renderer().trianglesDrawn(), 100);
  EXPECT_EQ(platform->renderer().trianglePairs(), 50);
  EXPECT_EQ(platform->renderer().trianglePairsShortcut(), 0);

  // A second system with another blend function is a second call.
  ParticleDef glow = d;
  glow.blendDestination = 1;
  ParticleSystem* other = ParticleSystem::create(glow);
  other->setPosition(10, 10);
  scene->addChild(other);
  frame();
  frame();
  EXPECT_EQ(platform->renderer().geometryCalls(), 2);

  // Upright and unturned, every particle of both is written directly.
  platform->renderer().setSoftwareShortcuts(true);
  frame();
  EXPECT_EQ(platform->renderer().trianglePairs(), 100);
  EXPECT_EQ(platform->renderer().trianglePairsShortcut(), 100);
}

// Every particle the shortcuts write comes out as SDL draws it: small and
// large, at fractions, upright and turned, tinted, fading, glowing.
TEST_F(ParticleDrawTest, ParticlesAreTheSameWithAndWithoutTheShortcuts) {
  engine::Renderer& r = platform->renderer();
  platform->renderer().setClearColor(Color4B(60, 90, 120, 255));
  const struct {
    const char* what;
    float size, turn;
    int blendDestination;
  } cases[] = {
      {"small", 6, 0, 771},     {"larger than the dot", 13.7f, 0, 771},
      {"large", 21.3f, 0, 771}, {"turned", 13.7f, 30, 771},
      {"glowing", 13.7f, 0, 1},
  };
  for (const auto& c : cases) {
    scene->removeAllChildren();
    ParticleDef d = simple(3000, 10, 30, -1);
    d.speed = 20;
    d.angleVariance = 180;
    d.startSize = c.size;
    d.startSizeVariance = 3.3f;
    d.rotationStart = c.turn;
    d.startColor = {0.9f, 0.6f, 0.3f, 0.8f};
    d.startColorVariance = {0.1f, 0.3f, 0.2f, 0.2f};
    d.blendDestination = c.blendDestination;
    ParticleSystem* ps = ParticleSystem::create(d);
    ps->setPosition(32.3f, 30.6f);
    scene->addChild(ps);
    frame();
    frame();
    frame();
    r.beginFrame();
    scene->visit(r, Affine::identity(), Tint());
    r.endFrame();
    EXPECT_EQ(r.trianglePairs(), r.trianglePairsShortcut()) << c.what << ": every particle is written directly";
    Strong<Image> fast(r.readPixels());
    r.setSoftwareShortcuts(false);
    r.beginFrame();
    scene->visit(r, Affine::identity(), Tint());
    r.endFrame();
    Strong<Image> plain(r.readPixels());
    r.setSoftwareShortcuts(true);
    ASSERT_TRUE(fast && plain);
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) differing += !(fast->pixel(x, y) == plain->pixel(x, y));
    }
    EXPECT_EQ(0, differing) << c.what;
  }
}

TEST_F(ParticleDrawTest, AdditiveBlendingBrightensWhatIsBelow) {
  // A grey background tells the two blend modes apart: additive gives red near 228 and leaves
  // green at 100, while ordinary alpha blending with an opaque particle would give red 128 and
  // green 0.
  platform->renderer().setClearColor(Color4B(100, 100, 100, 255));
  ParticleDef d = simple(60, 100, 1, -1);
  d.startSize = 40;
  d.startColor = {0.5f, 0, 0, 1};
  // With equal start and finish colours the result does not depend on how old the particle is when
  // the pixel is read.
  d.finishColor = d.startColor;
  d.blendDestination = 1;  // src alpha, one: additive
  ParticleSystem* ps = ParticleSystem::create(d);
  ps->setPosition(32, 32);
  scene->addChild(ps);
  frame();
  frame();
  Color4B c = at(32, 32);
  EXPECT_GT(static_cast<int>(c.r), 200) << "100 + 128 added";
  EXPECT_NEAR(static_cast<int>(c.g), 100, 3) << "nothing added to green";
}

}  // namespace

// ---- what design tools write ----

namespace {

// Three bytes become 24 bits and then four characters of 6 bits each, so "Man" gives "TWFu". One
// or two bytes left over are padded with "=" to a full group: "M" gives "TQ==" and "Ma" gives
// "TWE=".
std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to uint8_t matter: where char is signed, a byte from 0x80 up would be
    // sign-extended and spill ones over its neighbours' bits.
    uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += abc[(v >> k) & 63];
    // A line is 76 characters and its newline, 77 in all, so the remainder 76 marks a full line.
    // The size grows by 4 per group and therefore hits it exactly. Reading such data means
    // skipping the newlines.
    if (out.size() % 77 == 76) out += '\n';  // exporters wrap their lines
  }
  if (i < bytes.size()) {
    uint32_t v = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// zlib (windowBits 15) or gzip (31) compression of `bytes`.
std::string deflateAs(const std::string& bytes, int windowBits) {
  // Zeroed fields make zlib use its own allocation functions, and have to be set before
  // deflateInit2. The checks below are EXPECT because ASSERT works only in functions that return
  // void.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // With room for the whole result, a single deflate() call with Z_FINISH can complete the stream.
  // The surplus is cut off afterwards using total_out.
  std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
  // zlib may declare next_in as non-const, hence the cast; deflate() just reads the input.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The bytes of a w x h PNG of one colour.
std::string pngBytes(const std::string& dir, int w, int h, Color4B fill) {
  // The file stays in the directory, but its name differs from the texture named by embedded(), so
  // it cannot be picked up in place of the embedded data.
  writePng(dir + "/embedded-source.png", w, h, fill);
  return readText(dir + "/embedded-source.png");
}

std::string embedded(const std::string& packed) {
  return "<key>textureFileName</key><string>never_shipped.png</string>\n"
         "<key>textureImageData</key><string>" +
         base64(packed) + "</string>\n";
}

}  // namespace

TEST_F(ParticleFileTest, WhatDesignToolsWriteIsRead) {
  const struct {
    const char* what;
    std::string body;
    // Fields that a row does not set show the defaults: 100 particles, source factor 770 and the
    // gravity emitter.
    int maxParticles, blendSource;
    EmitterType emitter;
  } cases[] = {
      {"a blend factor as text", "<key>blendFuncSource</key><string>1</string>\n", 100, 1, EmitterType::Gravity},
      {"a fractional count", "<key>maxParticles</key><real>852.94</real>\n", 853, 770, EmitterType::Gravity},
      {"half a particle rounds up", "<key>maxParticles</key><real>2.5</real>\n", 3, 770, EmitterType::Gravity},
      {"a count as text", "<key>maxParticles</key><string> 40 </string>\n", 40, 770, EmitterType::Gravity},
      {"the emitter type as text", "<key>emitterType</key><string>1.0</string>\n", 100, 770, EmitterType::Radius},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleDef d;
    LogCapture log;
    // The count of 2.5 has to become 3, which rules out rounding halves to the even number, and "
    // 40 " has to be read in spite of its spaces. "tool.plist" is just a name here; no such file
    // is written.
    ASSERT_TRUE(ParticleDef::parse(plist(c.body), "tool.plist", &d)) << log.text();
    EXPECT_EQ(log.lines(), 0) << log.text();
    EXPECT_EQ(d.maxParticles, c.maxParticles);
    EXPECT_EQ(d.blendSource, c.blendSource);
    EXPECT_EQ(d.emitterType, c.emitter);
  }
}

TEST(ParticleRate, MaxParticlesOverTheLifespanAndAZeroLifespanStillEmits) {
  // maxParticles / lifespan whatever the variance, as the design tools
  // preview it; for a lifespan of 0, max / the mean life, the life being
  // max(0, lifespan + variance * u) for u uniform in [-1, 1].
  const struct {
    float max, lifespan, variance, expected;
  } cases[] = {
      {100, 2, 0, 50},                              // 100 / 2
      {100, 2, 1, 50},           {100, 1, 3, 100},  // not 75, the mean life (1 + 3)^2 / 12 = 4/3 s
      {400, 0.25f, 3.75f, 1600},                    // not 375: a real file's sparkle
      {100, 0, 2, 200},                             // mean life 2 / 4 = 0.5 s
      {100, 0, 0, 100},                             // nothing can live: maxParticles a second
  };
  for (const auto& c : cases) {
    ParticleDef d;
    d.maxParticles = static_cast<int>(c.max);
    d.lifespan = c.lifespan;
    d.lifespanVariance = c.variance;
    EXPECT_NEAR(d.rate(), c.expected, 1e-3) << c.lifespan << " +- " << c.variance;
  }
  ParticleDef d;
  d.lifespan = 0;
  d.lifespanVariance = 1;
  d.maxParticles = 50;
  ParticleSystem* ps = ParticleSystem::create(d);
  ASSERT_NE(ps, nullptr);
  for (int i = 0; i < 60; ++i) ps->step(1.0 / 60);
  EXPECT_GE(ps->totalEmitted(), 150u) << "a second at 200 a second";
  EXPECT_GT(ps->particleCount(), 0u);
  EXPECT_LE(ps->particleCount(), 50u);
}

// Particles whose drawn life is 0 or less are never alive, so never drawn:
// with no life at all a system emits and shows nothing, and with a variance
// only those with a life remain.
TEST(ParticleRate, AParticleBornWithNoLifeIsNeverAlive) {
  const struct { float lifespan, variance; } cases[] = {{0, 0}, {0, 1}, {0.1f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lifespan) + " +- " + std::to_string(c.variance));
    ParticleDef d;
    d.maxParticles = 200;
    d.emissionRate = 600;
    d.lifespan = c.lifespan;
    d.lifespanVariance = c.variance;
    ParticleSystem* ps = ParticleSystem::create(d);
    ASSERT_NE(ps, nullptr);
    for (int i = 0; i < 30; ++i) {
      ps->step(1.0 / 60);
      for (const auto& p : ps->particles()) ASSERT_GT(p.life, 0) << "a particle without life is kept";
    }
    EXPECT_EQ(ps->totalEmitted(), 300u);
    if (c.variance == 0) {
      EXPECT_EQ(ps->particleCount(), 0u);
    }
  }
  ReleasePool::instance().drain();
}

TEST_F(ParticleFileTest, AnEmbeddedPictureStandsInForAMissingTexture) {
  const std::string png = pngBytes(dir, 12, 6, Color4B(255, 0, 0, 255));
  for (int windowBits : {15, 31}) {
    SCOPED_TRACE(windowBits == 15 ? "zlib" : "gzip");
    writeFile(dir + "/particle/inline.plist", plist(embedded(deflateAs(png, windowBits)) + real("particleLifespan", 0) +
                                                    real("particleLifespanVariance", 1)));
    LogCapture log;
    ParticleSystem* ps = ParticleSystem::create("particle/inline.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->valid());
    EXPECT_EQ(log.lines(), 0) << log.text();
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_EQ(ps->texture()->width(), 12);
    EXPECT_EQ(ps->texture()->height(), 6);
  }
  // A shipped file wins over the embedded picture.
  writePng(dir + "/particle/never_shipped.png", 4, 4, Color4B(0, 0, 255, 255));
  ParticleSystem* ps = ParticleSystem::create("particle/inline.plist");
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->texture()->width(), 4);
}

TEST_F(ParticleFileTest, AnEmbeddedPictureThatCannotBeUsedGivesTheDotAndOneLine) {
  const std::string png = pngBytes(dir, 8, 8, Color4B(255, 255, 255, 255));
  // One byte past the limit once inflated, yet tiny when compressed, so the cap has to be enforced
  // on the output and not on the size of the input.
  const std::string zeros(ParticleDef::kMaxEmbeddedBytes + 1, '\0');
  const struct {
    const char* what;
    std::string body;
    const char* expected;
  } cases[] = {
      {"not base64", "<key>textureImageData</key><string>***</string>\n", "textureImageData: not base64"},
      {"not compressed", "<key>textureImageData</key><string>" + base64(png) + "</string>\n",
       "textureImageData: not gzip or zlib data"},
      {"cut short", "<key>textureImageData</key><string>" + base64(deflateAs(png, 31).substr(0, 20)) + "</string>\n",
       "textureImageData: compressed data ends early"},
      {"not a picture", "<key>textureImageData</key><string>" + base64(deflateAs("hello", 15)) + "</string>\n",
       "IMAGE: cannot decode \"bad.plist textureImageData\""},
      {"inflates past the cap", "<key>textureImageData</key><string>" + base64(deflateAs(zeros, 15)) + "</string>\n",
       "textureImageData: inflates to more than"},
  };
  // A system made from a default definition has the built-in dot as its texture. The comparison
  // below is by pointer, so each fallback has to return this same object and not an equal copy.
  Texture* dot = ParticleSystem::create(ParticleDef())->texture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir + "/bad.plist", plist(c.body));
    LogCapture log;
    ParticleSystem* ps = ParticleSystem::create("bad.plist");
    ASSERT_NE(ps, nullptr);
    // Unlike a broken definition, a bad picture costs the system its texture but not its ability
    // to run.
    EXPECT_TRUE(ps->valid()) << "the definition itself is fine";
    EXPECT_TRUE(log.contains(c.expected)) << "expected \"" << c.expected << "\", got " << log.text();
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_EQ(ps->texture(), dot);
  }
}

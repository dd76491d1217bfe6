// A fresh launch of the whole game inside the test process: a window size,
// the generated content pack, a recording host, a private settings folder,
// and helpers to step exact 1/60 s frames and to touch the screen.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "HeadlessOutput.h"
#include "RecordingMixer.h"
#include "app/RuvoMain.h"
#include "engine/Audio.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/Lifetime.h"
#include "engine/ParticleSystem.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "overlay/GrownUpGate.h"
#include "overlay/RuvoEffectLayer.h"

class GameFixture : public ::testing::Test {
protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // A settings folder private to this test; kept across relaunch().
  std::string settingsDir;
  engine::DesktopHost* host = nullptr;

  void SetUp() override {
    char tmpl[] = "/tmp/game-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(nullptr, dir);
    settingsDir = dir;
    launch(680, 1024);
  }

  void TearDown() override {
    if (mixer) engine::Audio::instance().setBackend(nullptr);
    RuvoMain::resetForTests();
    engine::shutdown();
    engine::Settings::instance().reset();
    std::string cmd = "rm -rf '" + settingsDir + "'";
    (void)std::system(cmd.c_str());
  }

  // Everything back to a fresh process state, then the normal launch.
  void launch(float width, float height) {
    RuvoMain::resetForTests();
    engine::Director::instance().setWindowSize({width, height});
    engine::Settings::instance().reset();
    GameSetup setup;
    setup.contentRoot = std::string(TEST_BINARY_DIR) + "/content";
    setup.settingsFolder = settingsDir;
    auto recorder = std::make_unique<engine::DesktopHost>();
    host = recorder.get();
    setup.host = std::move(recorder);
    startGame(std::move(setup));
    // A relaunch keeps recording into the same log.
    if (mixer) engine::Audio::instance().setBackend(std::make_unique<RecordingMixer>(mixer));
  }

  // From now on (and across relaunches) sound goes to a recording mixer.
  std::shared_ptr<MixerLog> mixer;
  void recordSound() {
    if (!mixer) mixer = std::make_shared<MixerLog>();
    engine::Audio::instance().setBackend(std::make_unique<RecordingMixer>(mixer));
  }
  // run(), with the recording mixer's channels freed after every frame so a
  // long test never runs out of them.
  void step(double seconds) {
    int n = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < n; ++i) {
      engine::Director::instance().frame(kFrame);
      engine::Audio::instance().stopAllEffects();
    }
  }

  // Changes to the screen as a button would and waits out its loading
  // sequence; the new screen's view as a T (null if it is not one).
  template <class T = engine::Node>
  T* goTo(CURRENTSCENE screen) {
    RuvoScreenManager::getInstance()->changeScene(screen);
    step(1.2);
    return dynamic_cast<T*>(RuvoMainLayer::getInstance()->getUINode());
  }

  // A headless output of w x h pixels, for the tests that draw (snapshots,
  // pictures); null when it cannot open. Only tests that need it open one:
  // drawing every frame is slow.
  static std::unique_ptr<engine::Platform> openHeadlessOutput(int w, int h) { return ::openHeadlessOutput(w, h); }

  // Particle systems of that file now on the effect layer.
  static int particlesOnEffectLayer(const std::string& file) {
    int n = 0;
    for (engine::Node* child : RuvoEffectLayer::getInstance()->children()) {
      auto* p = dynamic_cast<engine::ParticleSystem*>(child);
      if (p && p->file().find(file) != std::string::npos) ++n;
    }
    return n;
  }
  // Where a node stands, in window points.
  static engine::Vec2 worldPosition(const engine::Node* n) { return n->parentToWorld(n->position()); }

  // Every node under `n` in the order they are drawn: children below zero
  // first, then the node, then the rest.
  static void drawOrder(const engine::Node* n, std::vector<const engine::Node*>* out) {
    std::size_t i = 0;
    const auto& kids = n->children();
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) drawOrder(kids[i], out);
    out->push_back(n);
    for (; i < kids.size(); ++i) drawOrder(kids[i], out);
  }
  static int indexIn(const std::vector<const engine::Node*>& order, const engine::Node* n) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (order[i] == n) return int(i);
    }
    return -1;
  }
  // Where the first part of `figure` (itself or anything under it) comes in
  // the running scene's drawing order.
  static int firstDrawn(const engine::Node* figure) {
    std::vector<const engine::Node*> order, parts;
    drawOrder(engine::Director::instance().runningScene(), &order);
    drawOrder(figure, &parts);
    int first = int(order.size());
    for (const engine::Node* part : parts) first = std::min(first, indexIn(order, part));
    return first;
  }

  // Steps whole frames until `seconds` more have passed.
  void run(double seconds) {
    int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) engine::Director::instance().frame(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::instance().frame(kFrame);
  }

  void tap(engine::Vec2 p) {
    engine::Input& in = engine::Director::instance().input();
    in.touchDown(p);
    in.touchUp(p);
  }
  // Taps a node at its centre.
  void tapNode(engine::Node* n) {
    engine::Size s = n->contentSize();
    tap(n->toWorld(engine::Vec2(s.width * 0.5f, s.height * 0.5f)));
  }
  // Answers the open grown-ups' gate by tapping its keys as a grown-up would:
  // the numbers it asks for, or (right = false) the same with the first one
  // wrong. False when no gate is open.
  bool answerGate(bool right = true) {
    GrownUpGate* gate = GrownUpGate::current();
    if (!gate) return false;
    std::vector<int> digits = gate->question();
    if (!right) digits[0] = (digits[0] + 1) % 10;
    for (int d : digits) {
      engine::Node* key = gate->key(d);
      if (!key) return false;
      tapNode(key);
    }
    return true;
  }
};

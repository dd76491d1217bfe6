// Whole-frame, teardown and screenshot costs at a phone's size, each stated
// against a baseline measured in the same run.
//
//   frame title / map 1080x1920   one Director::frame (update + draw) of the
//                                 running screen on the headless software
//                                 renderer, as a multiple of one memcpy of
//                                 the output's bytes (1080 x 1920 x 4); both
//                                 medians of this thread's processor time,
//                                 measured one after the other
//   teardown per node             removing a running tree of N nodes, each
//                                 with an action, and freeing it; the cost per
//                                 node at 20000 against that at 2000 shows
//                                 whether teardown stays linear
//   shot 1080x1920                reading the output and writing it as .png
//
// After Google Benchmark's own table the run prints one summary line each.
// Needs the generated content pack of the build (build/content).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/RuvoMain.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Ref.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "framework/RuvoScreenManager.h"

using namespace engine;

namespace {

constexpr int kW = 1080;
constexpr int kH = 1920;
constexpr double kFrame = 1.0 / 60.0;

// The figures the summary prints, filled by the last (measured) run of each
// benchmark.
std::map<std::string, double>& results() {
  static std::map<std::string, double> r;
  return r;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// This thread's processor time: on a machine shared with other work, time
// spent descheduled is not the frame's cost.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One memcpy of the output's bytes: the median of a few batches, measured
// next to each figure it divides, so that the machine's load at that moment
// weighs on both alike and a stray slow batch moves nothing.
double memcpySeconds() {
  static std::vector<unsigned char> a(static_cast<std::size_t>(kW) * kH * 4, 1), b(a.size());
  std::vector<double> batches;
  for (int batch = 0; batch < 9; ++batch) {
    const int reps = 20;
    double t0 = threadSeconds();
    for (int i = 0; i < reps; ++i) {
      std::memcpy(b.data(), a.data(), a.size());
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    batches.push_back((threadSeconds() - t0) / reps);
  }
  return median(batches);
}

std::string contentFolder() { return std::string(BENCH_BINARY_DIR) + "/content"; }

// The game launched on a headless 1080 x 1920 output, as the desktop
// executable does it, with settings in a private folder.
struct Game {
  std::unique_ptr<Platform> platform;
  std::string dataDir;

  bool open() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/bench-costs-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return false;
    dataDir = dir;
    RuvoMain::resetForTests();
    PlatformConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.headless = true;
    platform = Platform::open(cfg);
    if (!platform) return false;
    Files::instance().setRoot(contentFolder());
    setHost(std::make_unique<DesktopHost>());
    Audio::instance().setBackend(makeSilentBackend());  // as headless runs have it
    Settings::instance().reset();
    Settings::instance().setFolder(dataDir);
    AppDelegate().onLaunch();
    return true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) platform->step(kFrame);
  }
  ~Game() {
    RuvoMain::resetForTests();
    Director::instance().reset();
    ReleasePool::instance().drain();
    setHost(nullptr);
    Audio::instance().setBackend(nullptr);
    Settings::instance().reset();
    platform.reset();
    if (!dataDir.empty()) (void)std::system(("rm -rf '" + dataDir + "'").c_str());
  }
};

// Frames of a screen that has settled (its entrance animations are over).
void runScreenFrames(benchmark::State& state, int screen, const char* key) {
  Game game;
  if (!game.open()) {
    state.SkipWithError("no headless output");
    return;
  }
  game.frames(240);  // the logo, then the title built at 1.5 s and popped up
  if (screen != SCENE_HOME) {
    RuvoScreenManager::getInstance()->changeScene(static_cast<CURRENTSCENE>(screen));
    game.frames(120);
  }
  if (RuvoScreenManager::getInstance()->getCurrentScene() != screen) {
    state.SkipWithError("the screen did not open");
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) {
    double t0 = threadSeconds();
    game.platform->step(kFrame);
    frames.push_back(threadSeconds() - t0);
  }
  // Medians: a frame that the machine's other work happened to stall says
  // nothing about ours.
  double ratio = median(frames) / memcpySeconds();
  state.counters["x_memcpy"] = ratio;
  results()[key] = ratio;
  results()["memcpy ms"] = memcpySeconds() * 1e3;
  // What the software renderer's stretched copies cost in memory here.
  Renderer& renderer = game.platform->renderer();
  results()[std::string(key) + " copies"] = static_cast<double>(renderer.stretchedCopies());
  results()[std::string(key) + " copy MB"] = static_cast<double>(renderer.stretchedCopyBytes()) / (1 << 20);
}

void BM_FrameTitle(benchmark::State& state) { runScreenFrames(state, SCENE_HOME, "title"); }
void BM_FrameMap(benchmark::State& state) { runScreenFrames(state, SCENE_MAP, "map"); }

// A running tree of `count` sprites, each moving forever, torn down and freed.
void BM_Teardown(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Director& d = Director::instance();
  d.reset();
  Strong<Scene> scene(Scene::create());
  d.runScene(scene.get());
  Strong<Texture> texture(Texture::create(Image::create(8, 8, Color4B(255, 120, 80, 255))));
  double torn = 0, built = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto b0 = std::chrono::steady_clock::now();
    Node* root = Node::create();
    scene->addChild(root);
    for (int i = 0; i < count; ++i) {
      Sprite* s = Sprite::create(texture.get());
      s->runAction(RepeatForever::create(MoveBy::create(0.5, {1, 1})));
      root->addChild(s);
    }
    ReleasePool::instance().drain();
    built += seconds(std::chrono::steady_clock::now() - b0);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    scene->removeChild(root);
    ReleasePool::instance().drain();
    torn += seconds(std::chrono::steady_clock::now() - t0);
  }
  double n = static_cast<double>(state.iterations()) * count;
  state.counters["teardown_us_per_node"] = torn / n * 1e6;
  state.counters["build_us_per_node"] = built / n * 1e6;
  results()["teardown " + std::to_string(count)] = torn / n * 1e6;
  results()["build " + std::to_string(count)] = built / n * 1e6;
  if (d.actions().total() != 0) state.SkipWithError("actions left after the teardown");
  d.reset();
}

// The title read back and written as a PNG file.
void BM_Shot(benchmark::State& state) {
  Game game;
  if (!game.open()) {
    state.SkipWithError("no headless output");
    return;
  }
  game.frames(240);
  std::string path = game.dataDir + "/shot.png";
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!game.platform->saveScreenshot(path)) {
      state.SkipWithError("the screenshot was not written");
      return;
    }
  }
  double each = seconds(std::chrono::steady_clock::now() - t0) / static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = each / memcpySeconds();
  results()["shot"] = each * 1e3;
}

}  // namespace

BENCHMARK(BM_FrameTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Teardown)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shot)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& r = results();
  auto has = [&](const char* k) { return r.count(k) != 0; };
  if (has("memcpy ms")) std::printf("memcpy 1080x1920x4: %.3f ms\n", r["memcpy ms"]);
  if (has("title")) std::printf("frame title 1080x1920: %.1fx memcpy\n", r["title"]);
  if (has("map")) std::printf("frame map 1080x1920: %.1fx memcpy\n", r["map"]);
  for (const char* screen : {"title", "map"}) {
    std::string k = screen;
    if (has((k + " copies").c_str())) {
      std::printf("stretched copies on the %s: %.0f, %.1f MiB\n", screen, r[k + " copies"], r[k + " copy MB"]);
    }
  }
  if (has("teardown 20000") && has("teardown 2000")) {
    std::printf("teardown per node: %.3f us (20000) / %.3f us (2000)\n", r["teardown 20000"], r["teardown 2000"]);
    std::printf("build per node: %.3f us (20000) / %.3f us (2000)\n", r["build 20000"], r["build 2000"]);
  }
  if (has("shot")) std::printf("shot 1080x1920: %.1f ms\n", r["shot"]);
  return 0;
}

// Whole-frame, teardown and screenshot costs at a phone's size (or the one
// BENCH_WINDOW=WxH names, which the lines then give in place of 1080x1920),
// each stated against a baseline measured in the same run.
//
//   frame <screen> 1080x1920      one Director::frame (update + draw) of the
//                                 running screen on the headless software
//                                 renderer, as a multiple of one memcpy of
//                                 the output's bytes (1080 x 1920 x 4); both
//                                 medians of this thread's processor time,
//                                 measured one after the other. Settled
//                                 screens frame after frame; skincare-play,
//                                 play and the two mini-games over the frames
//                                 of a player's steps (the test scripts'
//                                 steps, their points moved in proportion
//                                 from the 540 x 816 window they were
//                                 written on)
//   floor <screen> 1080x1920      how cheap that screen's frame could be: the
//                                 pixels its frames copied (opaque pictures
//                                 and runs; at least the output's size, as
//                                 every pixel is written) as memcpys of the
//                                 output, plus as many pixels as they
//                                 blended, and as they blended tinted or
//                                 faded (particles included), each timed by
//                                 our own kernels on pixels all of them part
//                                 clear (the kernels' full work), in the same
//                                 run; pictures left to SDL are not counted
//   game 1080x1920                every frame of tests/scripts/fullgame.txt
//                                 played headless (points moved likewise):
//                                 the 99th percentile, the longest frame and
//                                 how many took over 16.7 ms, in this
//                                 thread's processor time (work handed to
//                                 another thread is off the frame)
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
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Script.h"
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
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "framework/RuvoScreenManager.h"
#include "render/SoftwareBlit.h"

using namespace engine;

namespace {

// The output's size: a phone's 1080 x 1920 unless BENCH_WINDOW=WxH asks
// for another (a tablet's 768x1024, where pictures are drawn at their own
// height); every line names the size it was measured at.
int gOutW = 1080;
int gOutH = 1920;
char gOutSize[32] = "1080x1920";

void chooseSize() {
  const char* asked = std::getenv("BENCH_WINDOW");
  int w = 0, h = 0;
  if (!asked) return;
  if (std::sscanf(asked, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
    std::fprintf(stderr, "bench_costs: BENCH_WINDOW=%s is not WxH (64..8192 each): measuring at %s\n", asked, gOutSize);
    return;
  }
  gOutW = w;
  gOutH = h;
  std::snprintf(gOutSize, sizeof gOutSize, "%dx%d", w, h);
}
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
  static std::vector<unsigned char> a(static_cast<std::size_t>(gOutW) * gOutH * 4, 1), b(a.size());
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

// The floor of a screen (see the top): its frames' tally of pixels, per
// frame, costed as memcpys of the output and our kernels' time for as many
// pixels.
void noteFloor(const std::string& key, const softblit::Tally& t, double frames) {
  if (frames <= 0) return;
  const double output = static_cast<double>(gOutW) * gOutH;
  const double copied = static_cast<double>(t.copied) / frames, blended = static_cast<double>(t.blended) / frames,
               tinted = static_cast<double>(t.modulated) / frames;
  // Every pixel part clear, colours and output spread out.
  auto kernelSeconds = [](double pixels, bool tint) {
    const int n = static_cast<int>(std::min(pixels, 4.0 * gOutW * gOutH));
    if (n <= 0) return 0.0;
    std::vector<uint8_t> src(static_cast<std::size_t>(n) * 4), dst(src.size()), fresh(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
      src[i] = static_cast<uint8_t>(i * 131 + 7);
      fresh[i] = static_cast<uint8_t>(i * 71 + 3);
    }
    for (int i = 0; i < n; ++i) src[static_cast<std::size_t>(i) * 4 + 3] = static_cast<uint8_t>(1 + i % 254);
    const softblit::Modulation m{255, 255, 255, 160, false};
    std::vector<double> runs;
    for (int rep = 0; rep < 7; ++rep) {
      dst = fresh;
      const double t0 = threadSeconds();
      if (tint) {
        softblit::modulateRow(src.data(), dst.data(), n, m);
      } else {
        softblit::blendRow(src.data(), dst.data(), n);
      }
      benchmark::DoNotOptimize(dst.data());
      runs.push_back(threadSeconds() - t0);
    }
    return median(runs) * pixels / n;
  };
  const double memcpy = memcpySeconds();
  const double floor =
      std::max(copied, output) / output + (kernelSeconds(blended, false) + kernelSeconds(tinted, true)) / memcpy;
  results()["floor " + key] = floor;
  results()["floor " + key + " copied"] = copied / 1e6;
  results()["floor " + key + " blended"] = blended / 1e6;
  results()["floor " + key + " tinted"] = tinted / 1e6;
  results()["floor " + key + " skipped"] = static_cast<double>(t.skipped) / frames / 1e6;
}

std::string contentFolder() { return std::string(BENCH_BINARY_DIR) + "/content"; }

// The game launched on a headless 1080 x 1920 output, as the desktop
// executable does it, with settings in a private folder.
struct Game {
  std::unique_ptr<Platform> platform;
  std::string dataDir;
  DesktopHost* host = nullptr;

  bool open() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/bench-costs-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return false;
    dataDir = dir;
    RuvoMain::resetForTests();
    PlatformConfig cfg;
    cfg.width = gOutW;
    cfg.height = gOutH;
    cfg.headless = true;
    platform = Platform::open(cfg);
    if (!platform) return false;
    Files::instance().setRoot(contentFolder());
    auto desktopHost = std::make_unique<DesktopHost>();
    host = desktopHost.get();
    // Where the game's executable keeps them: the scripts look there.
    host->setPictureFolder(joinPath(dataDir, "pictures"));
    setHost(std::move(desktopHost));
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

// This thread's processor time from one frame's timers to the next's (each
// entry one whole frame: input, update, drawing, the script's own step).
struct FrameClock {
  std::vector<double> frames;
  double last = -1;
  // The same on the wall clock (work of other threads the frame waited for
  // included, and whatever else the machine ran meanwhile).
  std::vector<double> wall;
  std::chrono::steady_clock::time_point lastWall;
  // Particles (pairs of triangles) of the frames, and those the software
  // shortcuts wrote.
  double pairs = 0, pairsWritten = 0;
  // What each frame saw, for the list of the slowest (BENCH_SLOW_FRAMES=N):
  // the screen, the pictures the cache gained, and how far the script's log
  // had got (the step under way is the next line it prints).
  struct Seen {
    int screen = 0;
    long pictures = 0;
    long decoded = 0;  // of those, decoded when asked for (not ahead)
    std::size_t logAt = 0;
    double began = 0;  // steady clock, seconds (perf report --time)
  };
  std::vector<Seen> seen;
  std::ostringstream* log = nullptr;
  long lastPictures = 0;
  long lastDecoded = 0;
  std::size_t lastLogAt = 0;
  void start() {
    last = -1;
    lastPictures = static_cast<long>(TextureCache::instance().size());
    lastDecoded = static_cast<long>(TextureCache::instance().decodedOnDemand());
    Director::instance().scheduler().schedule(
        nullptr, "bench-frame-clock",
        [this](float) {
          const double now = threadSeconds();
          const auto nowWall = std::chrono::steady_clock::now();
          const long pictures = static_cast<long>(TextureCache::instance().size());
          const long decoded = static_cast<long>(TextureCache::instance().decodedOnDemand());
          const std::size_t logAt = log ? static_cast<std::size_t>(log->tellp()) : 0;
          if (last >= 0) {
            seen.push_back({static_cast<int>(RuvoScreenManager::getInstance()->getCurrentScene()),
                            pictures - lastPictures, decoded - lastDecoded, lastLogAt,
                            seconds(lastWall.time_since_epoch())});
          }
          lastPictures = pictures;
          lastDecoded = decoded;
          lastLogAt = logAt;
          if (last >= 0) frames.push_back(now - last);
          if (last >= 0) wall.push_back(seconds(nowWall - lastWall));
          lastWall = nowWall;
          last = now;
          if (Renderer* r = Director::instance().renderer()) {
            pairs += r->trianglePairs();
            pairsWritten += r->trianglePairsShortcut();
          }
        },
        0, -1, 0);
  }
  void stop() { Director::instance().scheduler().unschedule(nullptr, "bench-frame-clock"); }

  // The `count` slowest frames, slowest first: processor and wall time,
  // the screen, the pictures the cache gained (a screen being built) and
  // the script step under way.
  void printSlowest(std::size_t count, const std::string& text) const {
    std::vector<std::size_t> order(frames.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return frames[a] > frames[b]; });
    order.resize(std::min(count, order.size()));
    for (std::size_t i : order) {
      const Seen& s = seen[i];
      std::string step = s.logAt < text.size() ? text.substr(s.logAt, text.find('\n', s.logAt) - s.logAt) : "";
      std::printf(
          "slow frame %zu: %.1f ms (wall %.1f from %.6f s), screen %d, %+ld pictures cached (%ld decoded on the "
          "spot), during %s\n",
          i, frames[i] * 1e3, wall[i] * 1e3, s.began, s.screen, s.pictures, s.decoded, step.c_str());
    }
  }
};

// A script file played on the game (points written for 540 x 816), failed
// steps counted, not stopping the run.
int playFile(Game& game, const std::string& path, int* failed, FrameClock* clock = nullptr) {
  std::ostringstream log;
  if (clock) clock->log = &log;
  ScriptPlay how;
  how.takenOnWidth = 540;
  how.takenOnHeight = 816;
  how.keepGoing = true;
  how.failed = failed;
  const int status = runScript(path, *game.platform, *game.host, log, how);
  if (clock) {
    clock->log = nullptr;
    const char* slow = std::getenv("BENCH_SLOW_FRAMES");
    if (slow && std::atoi(slow) > 0) clock->printSlowest(static_cast<std::size_t>(std::atoi(slow)), log.str());
  }
  return status;
}

// The same for script lines, written to a file of the game's data folder.
int play(Game& game, const std::string& lines, int* failed, FrameClock* clock = nullptr) {
  const std::string path = game.dataDir + "/steps.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return 2;
  std::fputs(lines.c_str(), f);
  std::fclose(f);
  return playFile(game, path, failed, clock);
}

// A test script's text: tests/scripts/<name>.
std::string scriptText(const char* name) {
  std::ifstream in(std::string(BENCH_SOURCE_DIR) + "/tests/scripts/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The frames of a player's steps on a screen reached by `setup`.
void runScriptedFrames(benchmark::State& state, const char* key, const std::string& setup, const std::string& steps) {
  for (auto _ : state) {
    Game game;
    if (!game.open()) {
      state.SkipWithError("no headless output");
      return;
    }
    int failed = 0;
    game.frames(240);
    play(game, setup, &failed);
    FrameClock clock;
    clock.start();
    softblit::tally() = softblit::Tally();
    play(game, steps, &failed);
    const softblit::Tally tally = softblit::tally();
    clock.stop();
    noteFloor(key, tally, static_cast<double>(clock.frames.size()));
    const double ratio = median(clock.frames) / memcpySeconds();
    state.counters["x_memcpy"] = ratio;
    results()[key] = ratio;
    results()[std::string(key) + " failed"] = failed;
    results()[std::string(key) + " frames"] = static_cast<double>(clock.frames.size());
  }
}

// Skin care as the player does its first and third pages: foam, spray, then
// the steamer (the spray's dirt fading and the steam are the costly part).
void BM_FrameSkinCarePlay(benchmark::State& state) {
  runScriptedFrames(state, "skincare-play", "screen 4\nwait 2.2\n",
                    "drag tool1/ximianpu 183,429 0.4\nwait 0.55\ndrag tool1/ximianpu 357,429 0.4\nwait 0.75\n"
                    "drag tool1/pentou 257,438 0.4\nwait 0.55\ndrag tool1/pentou 243,618 0.4\nwait 0.55\n"
                    "drag tool1/pentou 389,407 0.4\nwait 1.15\n"
                    "drag 470,12 120,12 0.2\nwait 0.25\ndrag 470,12 120,12 0.2\nwait 0.25\n"
                    "drag tool3/zhenglianqi 270,476 0.5\nwait 1.0\n");
}

// The play screen from its entrance to the wand's magic: play.txt's steps
// after the line that opens the screen (its comments and checks take no
// frames).
void BM_FramePlay(benchmark::State& state) {
  const std::string text = scriptText("play.txt");
  const std::size_t opened = text.find("screen 5\n");
  if (opened == std::string::npos) {
    state.SkipWithError("tests/scripts/play.txt no longer opens the screen with \"screen 5\"");
    return;
  }
  const std::size_t steps = opened + std::strlen("screen 5\n");
  runScriptedFrames(state, "play", text.substr(0, steps), text.substr(steps));
}

// The two mini-games over their first seconds of play.
void BM_FrameMoles(benchmark::State& state) {
  runScriptedFrames(state, "moles", "screen 3\nwait 1.2\ntap minigame\nwait 0.1\nseed 5\ntap dadishu\n",
                    "wait 0.25\ntap dishu\nwait 2.0\ntap dishu\nwait 1.95\ntap dishu\nwait 1.9\n");
}
void BM_FrameFruit(benchmark::State& state) {
  runScriptedFrames(state, "fruit", "screen 3\nwait 1.2\ntap minigame\nwait 0.1\nseed 86\ntap jieshuiguo\n",
                    "wait 2.54\ndrag lanzi 434,104 0.2\nwait 1.02\ndrag lanzi 92,104 0.2\nwait 2.0\n");
}

// The whole game of fullgame.txt, every frame.
void BM_Game(benchmark::State& state) {
  for (auto _ : state) {
    Game game;
    if (!game.open()) {
      state.SkipWithError("no headless output");
      return;
    }
    int failed = 0;
    FrameClock clock;
    clock.start();
    playFile(game, std::string(BENCH_SOURCE_DIR) + "/tests/scripts/fullgame.txt", &failed, &clock);
    clock.stop();
    std::vector<double> f = clock.frames;
    std::sort(f.begin(), f.end());
    if (f.empty()) {
      state.SkipWithError("no frames");
      return;
    }
    results()["game p99"] = f[std::min(f.size() - 1, f.size() * 99 / 100)] * 1e3;
    results()["game max"] = f.back() * 1e3;
    results()["game over"] =
        static_cast<double>(std::count_if(f.begin(), f.end(), [](double t) { return t > 0.0167; }));
    results()["game frames"] = static_cast<double>(f.size());
    results()["game failed"] = failed;
    std::vector<double> w = clock.wall;
    std::sort(w.begin(), w.end());
    results()["game wall p99"] = w.empty() ? 0 : w[std::min(w.size() - 1, w.size() * 99 / 100)] * 1e3;
    results()["game wall max"] = w.empty() ? 0 : w.back() * 1e3;
    results()["particles"] = clock.pairs;
    results()["particles written"] = clock.pairsWritten;
  }
}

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
  softblit::tally() = softblit::Tally();
  for (auto _ : state) {
    double t0 = threadSeconds();
    game.platform->step(kFrame);
    frames.push_back(threadSeconds() - t0);
  }
  noteFloor(key, softblit::tally(), static_cast<double>(frames.size()));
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
void BM_FrameSkinCare(benchmark::State& state) { runScreenFrames(state, SCENE_MASK, "skincare"); }
void BM_FrameMakeUp(benchmark::State& state) { runScreenFrames(state, SCENE_MAKEUP, "makeup"); }
void BM_FrameBabyMakeUp(benchmark::State& state) { runScreenFrames(state, SCENE_BABY_MAKEUP, "babymakeup"); }
void BM_FrameDress(benchmark::State& state) { runScreenFrames(state, SCENE_DRESS, "dress"); }
void BM_FrameShow(benchmark::State& state) { runScreenFrames(state, SCENE_SHOW, "show"); }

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
BENCHMARK(BM_FrameSkinCare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSkinCarePlay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePlay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameMakeUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBabyMakeUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameMoles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFruit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Game)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Teardown)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shot)->Unit(benchmark::kMillisecond);

// The screens the summary lines name, in the order they print.
const char* const kScreens[] = {"title",      "map",   "skincare", "skincare-play", "play", "makeup",
                                "babymakeup", "dress", "show",     "moles",         "fruit"};

int main(int argc, char** argv) {
  chooseSize();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& r = results();
  auto has = [&](const char* k) { return r.count(k) != 0; };
  if (has("memcpy ms")) std::printf("memcpy %sx4: %.3f ms\n", gOutSize, r["memcpy ms"]);
  for (const char* screen : kScreens) {
    const std::string k = screen;
    if (!has(screen)) continue;
    std::printf("frame %s %s: %.1fx memcpy", screen, gOutSize, r[k]);
    if (has((k + " frames").c_str())) {
      std::printf(" (%.0f frames of steps, %.0f steps missed at this size)", r[k + " frames"], r[k + " failed"]);
    }
    std::printf("\n");
  }
  for (const char* screen : kScreens) {
    const std::string k = std::string("floor ") + screen;
    if (!has(k.c_str())) continue;
    std::printf(
        "floor %s %s: %.1fx memcpy (a frame: %.2f Mpx copied, %.2f blended, %.2f tinted, %.2f clear "
        "passed over)\n",
        screen, gOutSize, r[k], r[k + " copied"], r[k + " blended"], r[k + " tinted"], r[k + " skipped"]);
  }
  if (has("particles") && r["particles"] > 0) {
    std::printf("particles in the game: %.0f drawn, %.1f%% written by our own path, the rest left to SDL\n",
                r["particles"], 100.0 * r["particles written"] / r["particles"]);
  }
  if (has("game p99")) {
    std::printf(
        "game %s: p99 %.1f ms, max %.1f ms, over 16.7 ms: %.0f (%.0f frames, %.0f steps missed at this size; "
        "wall clock p99 %.1f ms, max %.1f ms)\n",
        gOutSize, r["game p99"], r["game max"], r["game over"], r["game frames"], r["game failed"], r["game wall p99"],
        r["game wall max"]);
  }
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
  if (has("shot")) std::printf("shot %s: %.1f ms\n", gOutSize, r["shot"]);
  return 0;
}

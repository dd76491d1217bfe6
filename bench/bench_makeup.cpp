// The engine's CPU time per frame on the mother makeup screen at 1080 x 1920
// while the blush brush is rubbed over both cheeks: input, actions, timers,
// the painting engine's batches (every third frame) and their texture
// uploads; no renderer is attached, so drawing is skipped. The baseline,
// measured in the same run, is a memcpy of the blush canvas's bytes (the
// picture one batch may upload). After the table one line reads
//   frame makeup painting: 3.4 us (0.12x a memcpy of the ... blush canvas; ...)
// for scripts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/RuvoMain.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "framework/ScreenFit.h"
#include "kit/RuvoDrawManager.h"
#include "screens/makeup/MakeUpView.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
std::size_t canvasBytes = 0;
Vec2 cheekLeft, cheekRight;
int stepIndex = 0;

void frames(int n) {
  for (int i = 0; i < n; ++i) Director::instance().frame(kFrame);
}

// The finger as it rubs: back and forth between the cheeks, 6 points a frame.
Vec2 finger() {
  const int span = 60;
  int i = stepIndex++ % (2 * span);
  float t = static_cast<float>(i < span ? i : 2 * span - i) / span;
  return cheekLeft + (cheekRight - cheekLeft) * t;
}

bool setUp(const std::string& content) {
  Director::instance().setWindowSize({1080, 1920});
  GameSetup setup;
  setup.contentRoot = content;
  setup.settingsFolder = "/tmp";
  setup.host = std::make_unique<DesktopHost>();
  startGame(std::move(setup));
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAKEUP);
  frames(150);
  auto* view = dynamic_cast<MakeUpView*>(RuvoMainLayer::getInstance()->getUINode());
  if (!view || !view->getToolView() || !view->getFace()) return false;
  MakeUpTray* tray = view->getToolView();
  tray->setCurrentPage(4);
  tray->onInitPage(true);
  frames(30);
  Node* brush = tray->findOnPages("saihongshua");
  Node* layer = view->getFace()->childByName("saihong");
  if (!brush || !layer) return false;
  // The cheeks, from the generated face: a third of the way in from each
  // side, a little below the eye line; the finger sits below-right of the tip.
  Node* face = view->getFace();
  Size fs = face->contentSize();
  Vec2 origin = face->parentToWorld(face->position() - Vec2(fs.width / 2, fs.height / 2));
  float s = ScreenFit::nodeScaleX(face);
  cheekLeft = origin + Vec2(fs.width * 0.28f, fs.height * 0.39f) * s + Vec2(50, -45);
  cheekRight = origin + Vec2(fs.width * 0.72f, fs.height * 0.39f) * s + Vec2(50, -45);
  Input& in = Director::instance().input();
  Vec2 at = brush->parentToWorld(brush->position());
  in.touchDown(at);
  for (int i = 1; i <= 30; ++i) {
    in.touchMove(at + Vec2(0, 5.0f * i));
    frames(1);
  }
  if (!tray->getDropingView()) return false;
  for (int i = 1; i <= 30; ++i) {
    in.touchMove(at + (cheekLeft - at) * (i / 30.0f));
    frames(1);
  }
  for (const DrawImageIcon& icon : RuvoDrawManager::getInstance()->getCanvasIcons()) {
    if (icon.name == "3/1/saihong0.png" && icon.image) canvasBytes = icon.image->byteSize();
  }
  return canvasBytes > 0;
}

void benchFrame(benchmark::State& state) {
  Input& in = Director::instance().input();
  for (auto _ : state) {
    in.touchMove(finger());
    Director::instance().frame(kFrame);
  }
}

void benchMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(canvasBytes, 7), to(canvasBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), canvasBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// Keeps the time per iteration of each run, in the run's unit (microseconds).
class KeepingReporter : public benchmark::ConsoleReporter {
public:
  using ConsoleReporter::ConsoleReporter;
  std::map<std::string, double> nanos;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) nanos[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string self = argv[0];
  std::string content = self.substr(0, self.find_last_of('/') + 1) + "../content";
  benchmark::Initialize(&argc, argv);
  if (!setUp(content)) {
    std::fprintf(stderr, "bench_makeup: the makeup screen did not come up from %s\n", content.c_str());
    return 1;
  }
  benchmark::RegisterBenchmark("frame/makeup_painting", benchFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("memcpy/blush_canvas", benchMemcpy)->Unit(benchmark::kMicrosecond);
  KeepingReporter reporter(::isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Color
                                                        : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  double frame = reporter.nanos["frame/makeup_painting"], base = reporter.nanos["memcpy/blush_canvas"];
  if (frame <= 0 || base <= 0) return 1;
  std::printf("\nframe makeup painting: %.1f us (%.2fx a memcpy of the %zu-byte blush canvas; %.2f of 0.2 ms)\n", frame,
              frame / base, canvasBytes, frame / 200.0);
  long painted = 0;
  for (const DrawImageIcon& icon : RuvoDrawManager::getInstance()->getCanvasIcons()) {
    if (icon.name != "3/1/saihong0.png") continue;
    for (std::size_t i = 3; i < icon.image->byteSize(); i += 4) painted += icon.image->pixels()[i] != 0;
  }
  std::printf("  the blush canvas now has %ld painted pixels\n", painted);
  return 0;
}

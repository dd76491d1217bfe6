// One frame of the director (update + draw) with many moving sprites on the
// headless software renderer, with and without drawing.
//
// Each result is also given as a ratio to a baseline measured in the same
// run: copying the output's bytes once (540 x 816 x 4) with memcpy, i.e. the
// least any frame that touches every pixel could cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

constexpr int kW = 540;
constexpr int kH = 816;

double memcpyBaselineSeconds() {
  static double seconds = [] {
    std::vector<unsigned char> a(static_cast<std::size_t>(kW) * kH * 4, 1), b(a.size());
    const int reps = 200;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) {
      std::memcpy(b.data(), a.data(), a.size());
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / reps;
  }();
  return seconds;
}

// texturesInTurn = 1: every sprite shares one texture; 2: they alternate.
void runFrames(benchmark::State& state, bool drawing, int texturesInTurn) {
  const int count = static_cast<int>(state.range(0));
  Director& d = Director::instance();
  d.reset();
  PlatformConfig cfg;
  cfg.width = kW;
  cfg.height = kH;
  cfg.headless = true;
  std::unique_ptr<Platform> platform = Platform::open(cfg);
  if (!platform) {
    state.SkipWithError("no headless output");
    return;
  }
  Strong<Scene> scene(Scene::create());
  d.runScene(scene.get());
  Strong<Texture> textures[2] = {Strong<Texture>(Texture::create(Image::create(24, 24, Color4B(255, 120, 80, 255)))),
                                 Strong<Texture>(Texture::create(Image::create(24, 24, Color4B(80, 120, 255, 200))))};
  for (int i = 0; i < count; ++i) {
    Sprite* s = Sprite::create(textures[i % texturesInTurn].get());
    s->setPosition(static_cast<float>((i * 37) % kW), static_cast<float>((i * 53) % kH));
    // Never upright: on the software renderer an upright opaque picture is
    // copied apart from its neighbours, and this measures the batch.
    s->setRotation(static_cast<float>(1 + i % 89));
    float dx = static_cast<float>(i % 7) * 10.f - 30.f;
    s->runAction(
        RepeatForever::create(Sequence::create({MoveBy::create(0.5, {dx, 40}), MoveBy::create(0.5, {-dx, -40})})));
    scene->addChild(s);
  }
  d.setDrawingEnabled(drawing);
  d.frame(1.0 / 60.0);  // device textures made outside the measurement

  double calls = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    d.frame(1.0 / 60.0);
    calls += drawing ? platform->renderer().geometryCalls() : 0;
  }
  auto t1 = std::chrono::steady_clock::now();
  double perFrame = std::chrono::duration<double>(t1 - t0).count() / static_cast<double>(state.iterations());
  double callsPerFrame = calls / static_cast<double>(state.iterations());
  state.counters["geometry_calls"] = callsPerFrame;
  state.counters["x_memcpy"] = perFrame / memcpyBaselineSeconds();
  state.counters["sprites"] = count;
  if (drawing && texturesInTurn == 1 && callsPerFrame != 1.0) {
    state.SkipWithError("sprites of one texture in a row must cost one geometry call");
  }
  d.setDrawingEnabled(true);
  d.reset();
  scene.reset();
  platform.reset();
}

void BM_FrameOneTexture(benchmark::State& state) { runFrames(state, true, 1); }
void BM_FrameTwoTexturesAlternating(benchmark::State& state) { runFrames(state, true, 2); }
void BM_FrameUpdateOnly(benchmark::State& state) { runFrames(state, false, 1); }

void BM_MemcpyBaseline(benchmark::State& state) {
  std::vector<unsigned char> a(static_cast<std::size_t>(kW) * kH * 4, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}

}  // namespace

BENCHMARK(BM_MemcpyBaseline);
BENCHMARK(BM_FrameOneTexture)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTwoTexturesAlternating)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateOnly)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

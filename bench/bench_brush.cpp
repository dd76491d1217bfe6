// The painting engine's pixel passes on a 1024 x 1024 canvas, each against
// a memcpy of the same number of bytes measured in the same run:
//   copy   the batch of a 40-pixel sideways move at radius 25 (one stamp and
//          41 strips, the makeup screens' setting)
//   clear  one radius-50 stamp (the skin-care setting)
//   cover  one radius-50 stamp
// "Pixels" are pixel treatments as the rules count them: a pixel covered by
// n rectangles of the batch counts n times. The baseline copies 4 bytes per
// treatment. After the table, one line per pass reads
//   brush copy: 2.7x memcpy
// (pass time / memcpy time), for scripts; the notes below it give the
// distinct pixels changed and the cost of a batch including its texture
// upload, which no line starting with "brush " reports.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "kit/DrawPixels.h"
#include "kit/RuvoDrawManager.h"

namespace {

constexpr int kSide = 1024;

// The engine with its batch in reach.
class BrushBench : public RuvoDrawManager {
public:
  void setTarget(engine::Sprite* s) { targetSprite.reset(s); }
  void loadBatch(const std::vector<DrawRect>& rects) { batchRects = rects; }
  void loadQueue(const std::vector<DrawRect>& rects) { pendingRects = rects; }
  std::vector<DrawRect> takeQueue() {
    std::vector<DrawRect> q = pendingRects;
    pendingRects.clear();
    return q;
  }
};

struct Pass {
  const char* name;
  DRAWTYPE type;
  int radius;
  std::vector<DrawRect> rects;
  long treated = 0;
  long distinct = 0;
};

struct World {
  engine::Strong<engine::Image> canvas, paint;
  engine::Strong<engine::Sprite> sprite;
  engine::Strong<BrushBench> brush;
  std::vector<Pass> passes;
};

World& world() {
  static World w;
  return w;
}

engine::Image* noise(uint32_t seed) {
  engine::Image* image = engine::Image::create(kSide, kSide);
  std::mt19937 rng(seed);
  uint8_t* p = image->pixels();
  for (std::size_t i = 0; i < image->byteSize(); ++i) p[i] = static_cast<uint8_t>(rng());
  return image;
}

// Treatments and distinct pixels of a batch, by the addressing rule.
void countPixels(Pass& pass) {
  std::vector<char> seen(static_cast<std::size_t>(kSide) * kSide, 0);
  for (const DrawRect& r : pass.rects) {
    for (long x = r.left; x <= r.right; ++x) {
      for (long y = r.bottom; y <= r.top; ++y) {
        if (x < 0 || x >= kSide || y < 1 || y > kSide) continue;
        const long dx = x - r.centerX, dy = y - r.centerY;
        if (r.circle && static_cast<long>(pass.radius) * pass.radius <= dx * dx + dy * dy) continue;
        ++pass.treated;
        char& s = seen[static_cast<std::size_t>((kSide - y) * kSide + x)];
        if (!s) ++pass.distinct;
        s = 1;
      }
    }
  }
}

void buildWorld() {
  World& w = world();
  w.canvas.reset(noise(1));
  w.paint.reset(noise(2));
  w.sprite.reset(engine::Sprite::create());
  w.sprite->setContentSize(engine::Size(kSide, kSide));
  w.sprite->setAnchor(engine::Vec2(0, 0));
  w.brush.reset(engine::makeObject<BrushBench>());
  BrushBench& b = *w.brush;
  b.setInitImage(w.canvas.get());
  b.setDrawImage(w.paint.get());
  b.setTarget(w.sprite.get());
  b.setIsAuto(true);

  // The move's own rectangles: its stamp and the strips back to the
  // previous position (the first touch's stamp belongs to an earlier batch).
  Pass copy{"copy", DRAW_COPY, 25, {}};
  b.setDrawType(DRAW_COPY);
  b.setRadius(25);
  b.onDrawBegan(engine::Vec2(400, 512));
  b.takeQueue();
  b.onDrawMoved(engine::Vec2(440, 512));
  copy.rects = b.takeQueue();

  Pass clear{"clear", DRAW_CLEAR, 50, {}};
  b.setDrawType(DRAW_CLEAR);
  b.setRadius(50);
  b.decodePointVector(engine::Vec2(512, 512));
  clear.rects = b.takeQueue();

  Pass cover{"cover", DRAW_COVER, 50, {}};
  b.setDrawType(DRAW_COVER);
  b.setRadius(50);
  b.decodePointVector(engine::Vec2(512, 512));
  cover.rects = b.takeQueue();

  w.passes = {copy, clear, cover};
  for (Pass& p : w.passes) countPixels(p);
}

void runPass(BrushBench& b, DRAWTYPE type) {
  switch (type) {
    case DRAW_COPY: b.drawCopyData(); break;
    case DRAW_COVER: b.drawCoverData(); break;
    case DRAW_CLEAR: b.drawClearData(); break;
  }
}

void benchPass(benchmark::State& state, const Pass* pass) {
  BrushBench& b = *world().brush;
  b.setDrawType(pass->type);
  b.setRadius(pass->radius);
  for (auto _ : state) {
    b.loadBatch(pass->rects);
    runPass(b, pass->type);
    benchmark::DoNotOptimize(world().canvas->pixels());
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(pass->treated), benchmark::Counter::kIsIterationInvariantRate);
}

void benchMemcpy(benchmark::State& state, std::size_t bytes) {
  std::vector<uint8_t> from(bytes, 7), to(bytes, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// A whole batch as update() runs it: the queue handed over, the pass, and
// the changed rows sent to the sprite's texture.
void benchBatchWithUpload(benchmark::State& state, const Pass* pass) {
  BrushBench& b = *world().brush;
  b.setDrawType(pass->type);
  b.setRadius(pass->radius);
  b.loadQueue(pass->rects);
  b.update(0.05f);  // the stroke's first batch makes the texture
  for (auto _ : state) {
    b.loadQueue(pass->rects);
    b.update(0.05f);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(pass->treated), benchmark::Counter::kIsIterationInvariantRate);
}

// Keeps each benchmark's time per iteration (ns) next to the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  explicit RatioReporter(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> nanos;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const double t = r.GetAdjustedRealTime();
      auto it = nanos.find(r.benchmark_name());
      if (it == nanos.end() || t < it->second) nanos[r.benchmark_name()] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  buildWorld();
  World& w = world();
  for (const Pass& p : w.passes) {
    const std::string n = p.name;
    benchmark::RegisterBenchmark(("brush/" + n).c_str(), benchPass, &p)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark(("memcpy/" + n).c_str(), benchMemcpy, static_cast<std::size_t>(p.treated) * 4)
        ->Unit(benchmark::kNanosecond);
  }
  const Pass& copy = w.passes[0];
  benchmark::RegisterBenchmark("batch/copy_with_row_upload", benchBatchWithUpload, &copy)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("memcpy/copy_distinct", benchMemcpy, static_cast<std::size_t>(copy.distinct) * 4)
      ->Unit(benchmark::kNanosecond);

  RatioReporter reporter(::isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto time = [&](const std::string& name) {
    auto it = reporter.nanos.find(name);
    return it == reporter.nanos.end() ? 0.0 : it->second;
  };
  std::printf("\n");
  for (const Pass& p : w.passes) {
    const double brush = time(std::string("brush/") + p.name);
    const double base = time(std::string("memcpy/") + p.name);
    if (brush <= 0 || base <= 0) continue;
    std::printf("brush %s: %.1fx memcpy\n", p.name, brush / base);
  }
  std::printf("\nnotes (kernels: %s)\n", DrawPixels::pathName());
  for (const Pass& p : w.passes) {
    const double brush = time(std::string("brush/") + p.name);
    if (brush <= 0) continue;
    std::printf(
        "  %-5s radius %d: %zu rectangles, %ld treatments, %ld distinct pixels, %.0f Mpixel/s, "
        "baseline memcpy of %ld bytes\n",
        p.name, p.radius, p.rects.size(), p.treated, p.distinct, p.treated / brush * 1e3, p.treated * 4);
  }
  const double distinctBase = time("memcpy/copy_distinct");
  const double copyPass = time("brush/copy");
  if (distinctBase > 0 && copyPass > 0)
    std::printf("  copy pass against memcpy of its %ld distinct pixels only: %.1fx\n", copy.distinct,
                copyPass / distinctBase);
  const double batch = time("batch/copy_with_row_upload");
  const double base = time("memcpy/copy");
  if (batch > 0 && base > 0)
    std::printf("  copy batch with its texture row upload: %.0f ns, %.1fx the memcpy of its treatments\n", batch,
                batch / base);
  return 0;
}

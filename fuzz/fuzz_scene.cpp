// Scene-file text: parse, and for what passes, build the tree and play its
// timeline at a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/SceneFile.h"
#include "engine/Timeline.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Rejected input logs a line each time; the fuzzer only cares about crashes.
  engine::setLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::SceneDesc desc;
  if (!engine::SceneFile::parse(text, "fuzz.csb", &desc)) return 0;
  engine::Node* root = engine::SceneFile::build(desc);
  if (root) {
    const double d = desc.timeline.duration;
    for (double f : {0.0, d * 0.25, d * 0.5 + 0.5, d, d + 3}) engine::Timeline::apply(desc.timeline, root, f);
  }
  engine::ReleasePool::instance().drain();
  return 0;
}

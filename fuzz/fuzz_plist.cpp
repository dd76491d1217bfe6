// Particle-definition text: parse, and for what passes, run a system of it
// for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::ParticleDef def;
  if (!engine::ParticleDef::parse(text, "fuzz.plist", &def)) return 0;
  engine::ParticleSystem* ps = engine::ParticleSystem::create(def);
  if (ps) {
    for (int i = 0; i < 5; ++i) ps->step(1.0 / 60);
  }
  engine::ReleasePool::instance().drain();
  return 0;
}

// Placeholder sounds: short synthesised effects and a looping tune, encoded
// as MP3. The same look and seed always give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

constexpr int kSoundRate = 22050;

// Mono samples in -1..1 at kSoundRate for a sound look ({"kind": "chirp",
// "freq": 660, "seconds": 0.3}). Without a kind, the seed picks one, so every
// file sounds different. Returns false with a reason for a bad option.
bool synthesise(const content::Json& look, unsigned seed, std::vector<float>* samples, std::string* reason);

// MP3 (MPEG-2 layer III, mono, 64 kbit/s) of the samples. Returns false on
// an encoder failure.
bool encodeMp3(const std::vector<float>& samples, std::vector<uint8_t>* mp3, std::string* reason);

// The sound kinds, for documentation and tests.
std::vector<std::string> soundKinds();

}  // namespace gen

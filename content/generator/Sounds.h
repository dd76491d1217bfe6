// The pack's sounds: background music played on General MIDI instruments
// from the note data in Music.cpp, and effects that sound like what they
// are (a sparkle, a pop, a splash, a kiss), made from GM instruments and
// shaped noise and tones. Encoded as MP3; the same look and seed always give
// the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

constexpr int kSoundRate = 22050;

// Mono samples in -1..1 at kSoundRate for a sound look: {"kind": "music",
// "piece": "title"}, {"kind": "kiss"}, {"kind": "notes", "program": 12,
// "line": "G5s C6q"} ... ("seconds" sets an effect's length). Without a
// kind, the seed picks one of the short ones, so every file sounds
// different. Returns false with a reason for a bad option.
bool synthesise(const content::Json& look, unsigned seed, std::vector<float>* samples, std::string* reason);

// The bit rate a look is encoded at: music a little lower than effects, as
// it is by far the most of the pack's sound.
int bitrateOf(const content::Json& look);

// MP3 (MPEG-2 layer III, mono) of the samples, opening with an information
// frame that gives decoders the exact length (no start-up delay, no gap when
// a sound loops). Returns false on an encoder failure or a bit rate too low
// for that frame (below 56 kbit/s).
bool encodeMp3(const std::vector<float>& samples, std::vector<uint8_t>* mp3, std::string* reason, int kbps = 64);

// The sound kinds, for documentation and tests.
std::vector<std::string> soundKinds();

}  // namespace gen

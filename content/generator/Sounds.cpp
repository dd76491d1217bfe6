#include "Sounds.h"

#include <lame.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "Music.h"

namespace gen {

using content::Json;

namespace {

constexpr float kTwoPi = 6.28318530717958f;

// Short attack, then an exponential fade to silence at the end.
float envelope(float t, float length, float attack = 0.006f) {
  // Rises in a straight line from 0, so a note starts without a click.
  if (t < attack) return t / attack;
  // The lower bound avoids a division by zero when a note is no longer than its attack.
  float rest = (t - attack) / std::max(1e-3f, length - attack);
  // The factor (1 - rest) brings the level to exactly 0, which the exponential alone would not
  // reach. Half-way through the fade the level is exp(-2) * 0.5, about 0.07.
  return std::exp(-4.f * rest) * (1 - rest);
}

// Glides from f0 to f1 by equal ratios, so both must be above zero: 660 to 1452 Hz passes about
// 979 Hz half-way.
void sweep(std::vector<float>& out, float f0, float f1, float seconds) {
  int n = int(seconds * kSoundRate);
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kSoundRate, k = t / seconds;
    float f = f0 * std::pow(f1 / f0, k);
    // The phase is summed step by step because the pitch changes; sin(2 pi f t) with a moving f
    // would give the wrong pitch.
    phase += kTwoPi * f / kSoundRate;
    out.push_back(0.6f * envelope(t, seconds) * (std::sin(phase) + 0.2f * std::sin(2 * phase)));
  }
}

void bell(std::vector<float>& out, float f0, float seconds) {
  int n = int(seconds * kSoundRate);
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kSoundRate;
    // The overtones at 2.76 and 5.4 times the pitch are not whole multiples, which sounds
    // metallic. They die away faster than the base tone, leaving it alone at the end.
    float v = std::sin(kTwoPi * f0 * t) + 0.5f * std::sin(kTwoPi * f0 * 2.76f * t) * std::exp(-6 * t) +
              0.25f * std::sin(kTwoPi * f0 * 5.4f * t) * std::exp(-10 * t);
    out.push_back(0.4f * v * envelope(t, seconds, 0.003f));
  }
}

// Plays the notes one after another. The envelope ends each near 0, so restarting the phase at the
// next note makes no click.
void notes(std::vector<float>& out, const std::vector<float>& freqs, float noteSeconds) {
  for (float f : freqs) {
    int n = int(noteSeconds * kSoundRate);
    for (int i = 0; i < n; ++i) {
      float t = float(i) / kSoundRate;
      out.push_back(0.5f * envelope(t, noteSeconds, 0.004f) * std::sin(kTwoPi * f * t));
    }
  }
}

void swish(std::vector<float>& out, float seconds, unsigned seed) {
  int n = int(seconds * kSoundRate);
  uint32_t s = seed | 1;
  float low = 0;
  for (int i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps at 32 bits, so the noise is the same on each run for the same
    // seed.
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits, divided by 2^23 and shifted down, give -1 up to just under 1.
    float noise = float(s >> 8) / 8388608.f - 1;
    float k = float(i) / n;
    float cut = 0.05f + 0.5f * std::sin(3.14159f * k);  // opens, then closes again
    // One-pole low-pass filter: a larger cut follows the noise more closely and lets more treble
    // through.
    low += cut * (noise - low);
    out.push_back(0.8f * low * std::sin(3.14159f * k));
  }
}

void buzz(std::vector<float>& out, float f0, float seconds) {
  int n = int(seconds * kSoundRate);
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kSoundRate;
    phase += kTwoPi * f0 * (1 + 0.03f * std::sin(kTwoPi * 12 * t)) / kSoundRate;
    // tanh flattens the sine's peaks towards a square wave, which gives the rasp.
    out.push_back(0.35f * std::tanh(3 * std::sin(phase)) * envelope(t, seconds, 0.01f));
  }
}

float noteFreq(int semitonesFromA4) { return 440.f * std::pow(2.f, semitonesFromA4 / 12.f); }

// A cheerful major-key tune that ends where it starts, so it loops cleanly:
// a triangle-wave melody over a soft sine bass on every beat.
void tune(std::vector<float>& out, float seconds, unsigned seed) {
  static const int melody[] = {0, 4, 7, 4, 5, 9, 7, -99, 4, 7, 12, 7, 2, 5, 4, -99,
                               0, 4, 7, 9, 7, 5, 4, 2,   0, 2, 4,  5, 4, 2, 0, -99};
  static const int bass[] = {0, 0, 5, 5, 0, 0, 7, 0};
  const int beatsPerBar = 4;
  const float eighth = 60.f / 132 / 2;
  int shift = int(seed % 5) - 2;  // a different key for a different seed
  int total = int(seconds * kSoundRate);
  out.assign(size_t(total), 0.f);
  int noteLen = int(eighth * kSoundRate);
  for (int start = 0, k = 0; start < total; start += noteLen, ++k) {
    int m = melody[k % int(sizeof(melody) / sizeof(melody[0]))];
    if (m != -99) {
      float f = noteFreq(m + 3 + shift);  // from C5
      for (int i = 0; i < noteLen && start + i < total; ++i) {
        float t = float(i) / kSoundRate;
        float ph = std::fmod(f * t, 1.f);
        float tri = 4 * std::fabs(ph - 0.5f) - 1;
        out[size_t(start + i)] += 0.32f * tri * envelope(t, eighth, 0.005f);
      }
    }
    if (k % 2 == 0) {
      int b = bass[(k / (2 * beatsPerBar)) % 8];
      float f = noteFreq(b - 21 + shift);  // from C3
      for (int i = 0; i < 2 * noteLen && start + i < total; ++i) {
        float t = float(i) / kSoundRate;
        out[size_t(start + i)] += 0.25f * std::sin(kTwoPi * f * t) * envelope(t, 2 * eighth, 0.01f);
      }
    }
  }
  // Fade the last few milliseconds so the loop point does not click.
  int fade = std::min(total, kSoundRate / 100);
  for (int i = 0; i < fade; ++i) out[size_t(total - 1 - i)] *= float(i) / fade;
}

// ---------------------------------------------------------------- shaped sound

constexpr float kPi = 3.14159265358979f;

int samplesFor(float seconds) { return std::max(1, int(std::lround(seconds * kSoundRate))); }

// Deterministic white noise in -1..1.
struct Noise {
  uint32_t state;
  explicit Noise(unsigned seed) : state(seed * 2654435761u + 12345u) {}
  float next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / 8388608.f - 1;
  }
  float uniform() { return 0.5f * (next() + 1); }
};

// A state-variable filter (stable at any cutoff below half the rate).
struct Filter {
  float ic1 = 0, ic2 = 0, low = 0, band = 0, high = 0;
  void run(float in, float cutoff, float q) {
    float g = std::tan(kPi * std::min(cutoff, 0.45f * kSoundRate) / kSoundRate), k = 1 / q;
    float a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    float v3 = in - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2;
    band = v1;
    high = in - k * v1 - v2;
  }
};

// Adds `src` times `gain` into `dst` from `at` seconds on (growing `dst`).
void mixInto(std::vector<float>& dst, const std::vector<float>& src, float gain, float at = 0) {
  const size_t off = at > 0 ? size_t(std::lround(at * kSoundRate)) : 0;
  if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.f);
  for (size_t i = 0; i < src.size(); ++i) dst[off + i] += gain * src[i];
}

void fitLength(std::vector<float>& v, float seconds) { v.resize(size_t(samplesFor(seconds)), 0.f); }

// Lays the end over the start with a crossfade, for sounds that loop.
void closeLoop(std::vector<float>& v, float seconds, float fade) {
  size_t n = size_t(samplesFor(seconds)), f = size_t(samplesFor(fade));
  if (v.size() < n + f) v.resize(n + f, 0.f);
  for (size_t i = 0; i < f; ++i) {
    float w = float(i) / float(f);
    v[i] = v[i] * w + v[n + i] * (1 - w);
  }
  v.resize(n);
}

void normalise(std::vector<float>& v, float peak) {
  float top = 0;
  for (float x : v) top = std::max(top, std::fabs(x));
  if (top > 1e-6f)
    for (float& x : v) x *= peak / top;
}

// A short fade at both ends so nothing clicks.
void softEnds(std::vector<float>& v, float in = 0.002f, float out = 0.02f) {
  size_t a = std::min(v.size(), size_t(samplesFor(in))), b = std::min(v.size(), size_t(samplesFor(out)));
  for (size_t i = 0; i < a; ++i) v[i] *= float(i) / float(a);
  for (size_t i = 0; i < b; ++i) v[v.size() - 1 - i] *= float(i) / float(b);
}

// A bubble or button pop: a tone that leaps up and dies away fast.
std::vector<float> bubblePop(float freq, float seconds) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  float phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate;
    float f = freq * (0.35f + 1.1f * (1 - std::exp(-t / 0.012f)));
    phase += 2 * kPi * f / kSoundRate;
    v[i] = std::sin(phase) * std::exp(-t / 0.028f) * std::min(1.f, t / 0.0015f);
  }
  return v;
}

// A rubbery bump: a low tone that drops, with a soft thud under it.
std::vector<float> bonk(float freq, float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  Noise noise(seed);
  Filter thud;
  float phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate;
    float f = freq * (0.5f + std::exp(-t / 0.03f)) * (1 + 0.04f * std::sin(2 * kPi * 28 * t));
    phase += 2 * kPi * f / kSoundRate;
    thud.run(noise.next(), 700, 0.7f);
    v[i] = (std::sin(phase) + 0.25f * std::sin(2.7f * phase) * std::exp(-t / 0.02f)) * std::exp(-t / 0.08f) +
           1.5f * thud.low * std::exp(-t / 0.012f);
  }
  return v;
}

// A stroke of a brush: noise swelling and fading while its colour rises.
std::vector<float> brush(float seconds, unsigned seed, float low, float high) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  Noise noise(seed);
  Filter f;
  for (size_t i = 0; i < v.size(); ++i) {
    float k = float(i) / float(v.size());
    f.run(noise.next(), low + (high - low) * k, 1.1f);
    v[i] = f.band * std::pow(std::sin(kPi * k), 1.5f);
  }
  return v;
}

// Cream spread with a finger: a soft, wet noise that bulges twice.
std::vector<float> smear(float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  Noise noise(seed);
  Filter f;
  for (size_t i = 0; i < v.size(); ++i) {
    float k = float(i) / float(v.size());
    float bulge = std::fabs(std::sin(2 * kPi * k));
    f.run(noise.next(), 350 + 900 * bulge, 3.f);
    v[i] = f.band * (0.3f + bulge) * std::sin(kPi * k);
  }
  return v;
}

// A clack of metal or plastic: a burst of noise ringing at a few pitches.
std::vector<float> clack(float seconds, unsigned seed, std::vector<float> rings, float ringTime, float burstTime) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  Noise noise(seed);
  Filter hp;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate;
    hp.run(noise.next(), 3000, 0.7f);
    float s = hp.high * std::exp(-t / burstTime);
    for (size_t r = 0; r < rings.size(); ++r)
      s += 0.5f * std::sin(2 * kPi * rings[r] * t) * std::exp(-t / ringTime) / float(r + 1);
    v[i] = s;
  }
  return v;
}

// The camera: the shutter opens and closes.
std::vector<float> shutter(float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)), 0.f);
  mixInto(v, clack(0.06f, seed, {2300, 3500}, 0.012f, 0.004f), 1.f);
  mixInto(v, clack(0.08f, seed + 1, {1700, 2900}, 0.018f, 0.006f), 0.8f, 0.075f);
  fitLength(v, seconds);
  return v;
}

// Two snips of scissors.
std::vector<float> snip(float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)), 0.f);
  for (int k = 0; k < 2; ++k) {
    std::vector<float> one(size_t(samplesFor(0.07f)));
    Noise noise(seed + unsigned(k));
    Filter f;
    for (size_t i = 0; i < one.size(); ++i) {
      float t = float(i) / kSoundRate;
      f.run(noise.next(), 5200, 4.f);
      one[i] = (f.band * 2 + 0.4f * std::sin(2 * kPi * 3300 * t) + 0.25f * std::sin(2 * kPi * 4700 * t)) *
               std::min(1.f, t / 0.003f) * std::exp(-t / 0.018f);
    }
    mixInto(v, one, k == 0 ? 1.f : 0.85f, 0.11f * float(k));
  }
  fitLength(v, seconds);
  return v;
}

// A hair dryer: a motor's hum and rushing air.
std::vector<float> dryer(float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  Noise noise(seed);
  Filter air, hum;
  float phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate, left = seconds - t;
    float f = 110 + 40 * (1 - std::exp(-t / 0.1f));
    phase += f / kSoundRate;
    float saw = 2 * (phase - std::floor(phase)) - 1;
    hum.run(saw, 900, 0.7f);
    air.run(noise.next(), 1400, 0.6f);
    float env = std::min(1.f, t / 0.08f) * std::min(1.f, left / 0.15f);
    v[i] = env * (0.5f * hum.low + 0.9f * air.band);
  }
  return v;
}

// `count` short tones laid at random over the first `seconds` of `v`: each
// starts at a pitch in low .. low + range, rises by `rise` times its pitch
// per second and dies away in `decay` seconds (0: swells and fades over its
// `length` instead).
void scatter(std::vector<float>& v, float seconds, int count, Noise& when, float low, float range, float length,
             float rise, float decay, float gain, float gainRange) {
  for (int k = 0; k < count; ++k) {
    float at = when.uniform() * seconds, pitch = low + range * when.uniform();
    std::vector<float> tone(size_t(samplesFor(length)));
    float phase = 0;
    for (size_t i = 0; i < tone.size(); ++i) {
      float t = float(i) / kSoundRate;
      phase += 2 * kPi * pitch * (1 + rise * t) / kSoundRate;
      tone[i] = std::sin(phase) * (decay > 0 ? std::exp(-t / decay) : std::sin(kPi * t / length));
    }
    mixInto(v, tone, gain + gainRange * when.uniform(), at);
  }
}

// Running water from a shower head, with drops pattering: steady, to loop.
std::vector<float> shower(float seconds, unsigned seed) {
  const float fade = 0.15f;
  std::vector<float> v(size_t(samplesFor(seconds + fade)));
  Noise noise(seed), when(seed + 7);
  Filter f;
  for (size_t i = 0; i < v.size(); ++i) {
    f.run(noise.next(), 3200, 0.5f);
    v[i] = 0.35f * f.band;
  }
  scatter(v, seconds, int(seconds * 14), when, 1400, 1600, 0.04f, 25, 0.008f, 0.25f, 0.2f);  // drops
  closeLoop(v, seconds, fade);
  return v;
}

// A face steamer: a soft hiss with a gentle swell and a bubble now and then.
std::vector<float> steam(float seconds, unsigned seed) {
  const float fade = 0.2f;
  std::vector<float> v(size_t(samplesFor(seconds + fade)));
  Noise noise(seed), when(seed + 3);
  Filter f;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate;
    f.run(noise.next(), 4500, 0.6f);
    v[i] = 0.4f * f.high * (1 + 0.25f * std::sin(2 * kPi * t / seconds));
  }
  scatter(v, seconds, int(seconds * 3), when, 180, 160, 0.06f, 12, 0, 0.5f, 0);  // bubbles
  closeLoop(v, seconds, fade);
  return v;
}

// A voiced sound through two vowel resonances, from a pitch-gliding source,
// swelling and fading over `seconds`.
std::vector<float> voiced(float seconds, float f0, float glide, float formant1, float formant2, float breath,
                          unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  Noise noise(seed);
  Filter f1, f2;
  float phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float k = float(i) / float(v.size());
    phase += f0 * (1 + glide * k) / kSoundRate;
    float source = 2 * (phase - std::floor(phase)) - 1 + breath * noise.next() * (1 - k);
    f1.run(source, formant1, 5.f);
    f2.run(source, formant2, 7.f);
    v[i] = (f1.band + 0.7f * f2.band) * std::sin(kPi * k);
  }
  return v;
}

// A giggle: "hee-hee-hee", each syllable a little lower and softer.
std::vector<float> giggle(float seconds, float f0, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)), 0.f);
  const int syllables = 4;
  const float each = seconds / syllables;
  for (int k = 0; k < syllables; ++k) {
    float pitch = f0 * (1.15f - 0.08f * float(k));
    mixInto(v, voiced(each * 0.7f, pitch, -0.12f, 380, 2300, 0.6f, seed + unsigned(k)), 1.f - 0.15f * float(k),
            each * float(k));
  }
  return v;
}

// A kiss: the lips' smack, then a little voiced "mwa".
std::vector<float> kiss(float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)), 0.f);
  Noise noise(seed);
  Filter smack;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate;
    smack.run(noise.next(), 1900, 2.f);
    v[i] = 3 * smack.band * std::exp(-std::max(0.f, t - 0.004f) / 0.004f) * std::min(1.f, t / 0.002f);
  }
  // Then "mwa", rising.
  mixInto(v, voiced(std::min(0.22f, seconds - 0.03f), 320, 0.5f, 700, 1350, 0, seed + 1), 1.2f, 0.02f);
  fitLength(v, seconds);
  return v;
}

// The classic coin: two square-wave notes, the second ringing out.
std::vector<float> coin(float seconds, float freq) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  const float first = 0.07f;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate;
    float f = t < first ? freq : freq * 1.3348f;  // up a fourth
    float env = t < first ? 1 : std::exp(-(t - first) / (0.3f * (seconds - first)));
    float s = 0;
    for (int h = 1; h * f < 0.45f * kSoundRate; h += 2) s += std::sin(2 * kPi * f * h * t) / float(h);
    v[i] = s * env;
  }
  return v;
}

// A toy horn: two short reedy beeps.
std::vector<float> honk(float seconds) {
  std::vector<float> v(size_t(samplesFor(seconds)), 0.f);
  for (int k = 0; k < 2; ++k) {
    std::vector<float> one(size_t(samplesFor(0.12f)));
    for (size_t i = 0; i < one.size(); ++i) {
      float t = float(i) / kSoundRate;
      one[i] = std::tanh(3 * std::sin(2 * kPi * 466 * t) + std::sin(2 * kPi * 233 * t)) * std::sin(kPi * t / 0.12f);
    }
    mixInto(v, one, 1.f, 0.18f * float(k));
  }
  fitLength(v, seconds);
  return v;
}

// A hammer on a mole's head: a deep thump with a crack on top.
std::vector<float> thump(float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  Noise noise(seed);
  Filter crack;
  float phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate;
    phase += 2 * kPi * (55 + 130 * std::exp(-t / 0.025f)) / kSoundRate;
    crack.run(noise.next(), 2500, 0.8f);
    v[i] = std::sin(phase) * std::exp(-t / 0.09f) + 1.2f * crack.band * std::exp(-t / 0.01f);
  }
  return v;
}

// A cartoon bomb: a burst that darkens as it fades, a deep boom and crackles.
std::vector<float> boom(float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)));
  Noise noise(seed), sparks(seed + 11);
  Filter body;
  float phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = float(i) / kSoundRate;
    body.run(noise.next(), 150 + 3000 * std::exp(-t / 0.08f), 0.8f);
    phase += 2 * kPi * (30 + 50 * std::exp(-t / 0.1f)) / kSoundRate;
    float crackle = sparks.uniform() > 0.997f && t < 0.45f ? sparks.next() * 2 : 0;
    float s =
        1.6f * body.low * std::exp(-t / 0.22f) + std::sin(phase) * std::exp(-t / 0.3f) + crackle * std::exp(-t / 0.3f);
    v[i] = std::tanh(1.5f * s) * std::min(1.f, t / 0.004f);
  }
  return v;
}

// Little glittering grains high up, for the wand's shimmer.
std::vector<float> glitter(float seconds, unsigned seed) {
  std::vector<float> v(size_t(samplesFor(seconds)), 0.f);
  Noise when(seed);
  scatter(v, seconds, int(seconds * 30), when, 3000, 4000, 0.03f, 0, 0.008f, 0.3f, 0.4f);
  // Grains that ran past the end come round to the start.
  size_t n = size_t(samplesFor(seconds));
  for (size_t i = n; i < v.size(); ++i) v[i - n] += v[i];
  v.resize(n);
  return v;
}

// ---------------------------------------------------------------- on GM instruments

enum Gm {
  kMusicBoxGm = 10,
  kCelestaGm = 8,
  kGlockGm = 9,
  kVibesGm = 11,
  kMarimbaGm = 12,
  kXyloGm = 13,
  kHarpGm = 46,
  kTrumpetGm = 56,
  kBrassGm = 61,
  kKalimbaGm = 108,
  kApplauseGm = 126,
  kPianoGm = 0,
};

struct Part {
  int program;  // -1: the drum kit
  const char* line;
  int velocity = 100;
  int volume = 110;
  float at = 0;  // seconds
};

// Notes on instruments, each part on its own channel; `step` is a
// sixteenth's length in seconds.
bool played(const std::vector<Part>& parts, float step, float seconds, bool loops, float reverb, int transpose,
            std::vector<float>* out, std::string* reason) {
  Score s;
  s.seconds = seconds;
  s.loops = loops;
  s.reverb = reverb;
  int channel = 0;
  for (const Part& p : parts) {
    int ch = p.program < 0 ? kDrumChannel : channel++;
    if (ch == kDrumChannel && p.program >= 0) ch = channel++;
    s.instruments.push_back({ch, std::max(0, p.program), p.volume, 64});
    if (parseLine(p.line, step, p.at, ch, p.velocity, p.program < 0 ? 0 : transpose, 0, &s.notes, reason) < 0)
      return false;
  }
  return renderScore(s, 0.9f, out, reason);
}

// Drum hits by GM key, as note names: 76 is E5 (high wood block), 77 F5
// (low wood block), 81 A5 (open triangle), 49 C#3 (crash), 38 D2 (snare),
// 36 C2 (kick).
bool chime(float seconds, std::vector<float>* out, std::string* reason) {
  return played({{kCelestaGm, "C6s E6s G6s C7h"}, {kGlockGm, "rs E6s G6s C7h", 70}, {-1, "A5h", 70}}, 0.05f, seconds,
                false, 0.5f, 0, out, reason);
}

bool fanfare(float seconds, std::vector<float>* out, std::string* reason) {
  return played({{kTrumpetGm, "G4s C5s E5s G5e E5s G5H"},
                 {kBrassGm, "rD C4+E4+G4H", 90},
                 {-1, "D2s D2s D2s D2s D2s D2s C2+C#3H", 80},
                 {kApplauseGm, "rD C4H", 70, 90}},
                0.07f, seconds, false, 0.4f, 0, out, reason);
}

bool tada(float seconds, int key, std::vector<float>* out, std::string* reason) {
  return played({{kXyloGm, "C5s E5s G5s C6e G5s C6h"},
                 {kTrumpetGm, "C5s E5s G5s C6e G5s C6h", 80, 90},
                 {kPianoGm, "rD C4+E4+G4h", 70, 90},
                 {-1, "rD C#3h", 70}},
                0.07f, seconds, false, 0.35f, key, out, reason);
}

bool tickTock(float seconds, std::vector<float>* out, std::string* reason) {
  return played({{-1, "E5q rq F5q rq", 110}}, seconds / 16, seconds, true, 0.2f, 0, out, reason);
}

bool shell(float seconds, std::vector<float>* out, std::string* reason) {
  return played({{kHarpGm, "C6s D6s E6s G6s A6s C7q"}, {kVibesGm, "C6+E6+G6h", 55}}, 0.035f, seconds, false, 0.5f, 0,
                out, reason);
}

bool heart(float seconds, std::vector<float>* out, std::string* reason) {
  if (!played({{kMusicBoxGm, "E6s A6q"}, {kGlockGm, "rs A6q", 60}}, 0.06f, seconds, false, 0.45f, 0, out, reason))
    return false;
  mixInto(*out, bubblePop(520, 0.12f), 0.4f);
  fitLength(*out, seconds);
  return true;
}

// The stars: high bell notes twinkling at random from a cheerful scale.
bool stars(float seconds, unsigned seed, std::vector<float>* out, std::string* reason) {
  static const char* notes[] = {"C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7"};
  Noise pick(seed);
  std::string bells, glock;
  const int steps = std::max(1, int(seconds / 0.1f));
  for (int i = 0; i < steps; ++i) {
    bool ring = i % 2 == 0 || pick.uniform() > 0.6f;
    std::string n = notes[int(pick.uniform() * 7.99f)];
    bells += ring ? n + "e " : std::string("re ");
    glock += (i % 4 == 1) ? std::string(notes[int(pick.uniform() * 7.99f)]) + "e " : std::string("re ");
  }
  return played({{kCelestaGm, bells.c_str(), 90}, {kGlockGm, glock.c_str(), 60}}, seconds / steps / 2, seconds, true,
                0.6f, 0, out, reason);
}

// The magic wand: a rippling arpeggio up and down over glitter.
bool magic(float seconds, unsigned seed, std::vector<float>* out, std::string* reason) {
  if (!played({{kCelestaGm,
                "C6s E6s G6s C7s E7s C7s G6s E6s D6s F6s A6s D7s F7s D7s A6s F6s "
                "E6s G6s B6s E7s G7s E7s B6s G6s D6s F6s A6s D7s F7s D7s A6s F6s"},
               {kVibesGm, "C6+E6+G6h D6+F6+A6h E6+G6+B6h D6+F6+A6h", 50}},
              seconds / 32, seconds, true, 0.55f, 0, out, reason))
    return false;
  mixInto(*out, glitter(seconds, seed), 0.35f);
  fitLength(*out, seconds);
  return true;
}

const std::vector<std::string>& kinds() {
  static const std::vector<std::string> k = {
      "chirp", "drop",  "ding",  "pop",     "twinkle", "swish",    "buzz",   "tune",  "music", "notes", "click",
      "bonk",  "brush", "smear", "shutter", "snip",    "dryer",    "shower", "steam", "kiss",  "coin",  "honk",
      "whack", "boom",  "chime", "fanfare", "tada",    "ticktock", "shell",  "heart", "stars", "magic", "giggle"};
  return k;
}

// Each new kind's length when the look gives none.
float defaultSeconds(const std::string& kind) {
  static const std::map<std::string, float> s = {
      {"click", 0.12f}, {"bonk", 0.28f},  {"brush", 0.3f}, {"smear", 0.5f},   {"shutter", 0.22f}, {"snip", 0.25f},
      {"dryer", 0.8f},  {"shower", 1.0f}, {"steam", 1.5f}, {"kiss", 0.3f},    {"coin", 0.4f},     {"honk", 0.36f},
      {"whack", 0.25f}, {"boom", 0.8f},   {"chime", 0.8f}, {"fanfare", 1.6f}, {"tada", 1.1f},     {"ticktock", 1.0f},
      {"shell", 0.8f},  {"heart", 0.5f},  {"stars", 1.6f}, {"magic", 2.0f},   {"notes", 0.6f},    {"giggle", 0.45f}};
  auto it = s.find(kind);
  return it == s.end() ? 0.32f : it->second;
}

}  // namespace

std::vector<std::string> soundKinds() { return kinds(); }

// 56 kbit/s is the lowest rate at this sample rate whose frames hold the
// information frame (below, the encoder leaves it out).
int bitrateOf(const Json& look) { return look.is_object() && look.value("kind", std::string()) == "music" ? 56 : 64; }

bool synthesise(const Json& look, unsigned seed, std::vector<float>* samples, std::string* reason) {
  samples->clear();
  std::string kind = kinds()[seed % 6];  // without a kind: one of the first, short effects
  if (look.contains("kind")) {
    if (!look["kind"].is_string() ||
        std::find(kinds().begin(), kinds().end(), look["kind"].get<std::string>()) == kinds().end()) {
      std::string all;
      for (const auto& k : kinds()) all += (all.empty() ? "" : ", ") + k;
      *reason = "sound \"kind\" must be one of " + all;
      return false;
    }
    kind = look["kind"].get<std::string>();
  }
  if (kind == "music") {
    if (!look.contains("piece") || !look["piece"].is_string()) {
      *reason = "music needs a \"piece\"";
      return false;
    }
    Score score;
    return composePiece(look["piece"].get<std::string>(), &score, reason) && renderScore(score, 0.8f, samples, reason);
  }
  // Base pitch from the seed: 330..990 Hz in 24 steps.
  float freq = 330.f * std::pow(3.f, float((seed >> 8) % 24) / 24.f);
  float seconds = kind == "tune" ? 6.f : (kind == "pop" ? 0.14f : (kind == "twinkle" ? 0.45f : defaultSeconds(kind)));
  for (const char* key : {"freq", "seconds", "program", "bpm", "key"}) {
    if (!look.contains(key)) continue;
    if (!look[key].is_number()) {
      *reason = std::string("sound \"") + key + "\": expected a number";
      return false;
    }
  }
  if (look.contains("freq")) freq = look["freq"].get<float>();
  if (look.contains("seconds")) seconds = look["seconds"].get<float>();
  if (!(freq >= 40 && freq <= 8000) || !(seconds > 0.02f && seconds <= 30)) {
    *reason = "sound \"freq\" must be 40..8000 Hz and \"seconds\" 0.02..30";
    return false;
  }
  bool ok = true;
  std::vector<float>& out = *samples;
  // clang-format off
  if (kind == "chirp") sweep(out, freq, freq * 2.2f, seconds);
  else if (kind == "drop") sweep(out, freq * 2, freq * 0.6f, seconds);
  else if (kind == "ding") bell(out, freq, seconds);
  else if (kind == "pop") sweep(out, freq * 0.4f, freq * 1.6f, seconds);
  else if (kind == "twinkle") notes(out, {freq, freq * 1.25f, freq * 1.5f, freq * 2}, seconds / 4);
  else if (kind == "swish") swish(out, seconds, seed);
  else if (kind == "buzz") buzz(out, freq * 0.4f, seconds);
  else if (kind == "tune") tune(out, seconds, seed);
  else if (kind == "click") out = bubblePop(look.contains("freq") ? freq : 620, seconds);
  else if (kind == "bonk") out = bonk(look.contains("freq") ? freq : 220, seconds, seed);
  else if (kind == "brush") out = brush(seconds, seed, 1500, 4200);
  else if (kind == "smear") out = smear(seconds, seed);
  else if (kind == "shutter") out = shutter(seconds, seed);
  else if (kind == "snip") out = snip(seconds, seed);
  else if (kind == "dryer") out = dryer(seconds, seed);
  else if (kind == "shower") out = shower(seconds, seed);
  else if (kind == "steam") out = steam(seconds, seed);
  else if (kind == "coin") out = coin(seconds, look.contains("freq") ? freq : 988);
  else if (kind == "honk") out = honk(seconds);
  else if (kind == "whack") out = thump(seconds, seed);
  else if (kind == "boom") out = boom(seconds, seed);
  else if (kind == "giggle") out = giggle(seconds, look.contains("freq") ? freq : 330, seed);
  // clang-format on
  else if (kind == "kiss") {
    out = kiss(std::min(seconds, 0.3f), seed);
    if (look.value("sparkle", false)) {
      std::vector<float> bells;
      ok = played({{kMusicBoxGm, "E6s G#6s B6q"}}, 0.06f, seconds - 0.12f, false, 0.5f, 0, &bells, reason);
      mixInto(out, bells, 0.45f, 0.12f);
    }
    // clang-format off
  } else if (kind == "chime") ok = chime(seconds, &out, reason);
  else if (kind == "fanfare") ok = fanfare(seconds, &out, reason);
  else if (kind == "tada") ok = tada(seconds, look.value("key", 0), &out, reason);
  else if (kind == "ticktock") ok = tickTock(seconds, &out, reason);
  else if (kind == "shell") ok = shell(seconds, &out, reason);
  else if (kind == "heart") ok = heart(seconds, &out, reason);
  else if (kind == "stars") ok = stars(seconds, seed, &out, reason);
  else if (kind == "magic") ok = magic(seconds, seed, &out, reason);
  // clang-format on
  else if (kind == "notes") {
    if (!look.contains("line") || !look["line"].is_string()) {
      *reason = "notes need a \"line\" of note data";
      return false;
    }
    const int program = look.value("program", 0), bpm = look.value("bpm", 120);
    if (program < 0 || program > 127 || bpm < 20 || bpm > 400) {
      *reason = "notes need a \"program\" 0..127 and a \"bpm\" 20..400";
      return false;
    }
    const float step = 15.f / float(bpm);
    const std::string line = look["line"].get<std::string>();
    ok = played({{program, line.c_str()}}, step, seconds, false, 0.4f, 0, &out, reason);
  }
  if (!ok) return false;
  // The shaped sounds' peaks, set by ear against the instruments' (dense
  // square waves and steady hiss sound louder than their peak says).
  static const std::map<std::string, float> peaks = {
      {"click", 0.85f}, {"bonk", 0.85f}, {"brush", 0.85f}, {"smear", 0.85f}, {"shutter", 0.85f},
      {"snip", 0.85f},  {"dryer", 0.6f}, {"coin", 0.5f},   {"honk", 0.5f},   {"whack", 0.85f},
      {"boom", 0.85f},  {"kiss", 0.85f}, {"shower", 0.7f}, {"steam", 0.6f},  {"giggle", 0.8f}};
  auto peak = peaks.find(kind);
  if (peak != peaks.end()) {
    if (kind != "shower" && kind != "steam") {  // loops keep their seamless ends
      fitLength(out, seconds);
      softEnds(out);
    }
    normalise(out, peak->second);
  }
  for (float& v : out) v = std::max(-1.f, std::min(1.f, v));
  return true;
}

bool encodeMp3(const std::vector<float>& samples, std::vector<uint8_t>* mp3, std::string* reason, int kbps) {
  mp3->clear();
  lame_global_flags* gf = lame_init();
  if (!gf) {
    *reason = "the MP3 encoder cannot start";
    return false;
  }
  lame_set_num_channels(gf, 1);
  lame_set_in_samplerate(gf, kSoundRate);
  lame_set_out_samplerate(gf, kSoundRate);
  lame_set_mode(gf, MONO);
  lame_set_brate(gf, kbps);
  lame_set_quality(gf, 5);
  // The stream opens with an information frame that tells the decoder how
  // many samples of the encoder's start-up delay and end padding to drop:
  // an effect starts at once, and a loop comes round without a gap.
  lame_set_bWriteVbrTag(gf, 1);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    *reason = "the MP3 encoder refuses its settings";
    return false;
  }
  std::vector<short> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) pcm[i] = short(std::lround(samples[i] * 32000));
  std::vector<uint8_t> buf(samples.size() * 5 / 4 + 7200 + 8192);
  int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), int(pcm.size()), buf.data(), int(buf.size()));
  int m = n >= 0 ? lame_encode_flush(gf, buf.data() + n, int(buf.size()) - n) : -1;
  // The frame's place at the start of the stream was left blank for it.
  uint8_t tag[4096];
  const size_t tagSize = n >= 0 && m >= 0 ? lame_get_lametag_frame(gf, tag, sizeof tag) : 0;
  lame_close(gf);
  if (n < 0 || m < 0) {
    *reason = "the MP3 encoder failed (" + std::to_string(n < 0 ? n : m) + ")";
    return false;
  }
  if (tagSize == 0 || tagSize > sizeof tag || tagSize > size_t(n + m)) {
    *reason =
        "the MP3 encoder wrote no information frame (its frames are too small at " + std::to_string(kbps) + " kbit/s)";
    return false;
  }
  buf.resize(size_t(n + m));
  std::copy(tag, tag + tagSize, buf.begin());
  *mp3 = std::move(buf);
  return true;
}

}  // namespace gen

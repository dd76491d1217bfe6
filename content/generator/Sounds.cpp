/*
 * Turns a look and a seed into audio in two stages: synthesise fills a buffer of float samples,
 * and encodeMp3 packs that buffer into an MP3 stream. The generators append to the buffer, except
 * tune, which sizes it up front so that two voices can be mixed. synthesise checks pitch and
 * length before calling one, so they divide by both without checks of their own. Its final clamp
 * to -1..1 lets encodeMp3 scale to 16 bits without a range test.
 */
#include "Sounds.h"

#include <lame.h>

#include <algorithm>
#include <cmath>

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
  // Semitones above the key note, one entry per eighth; -99 is a rest.
  static const int melody[] = {0, 4, 7, 4, 5, 9, 7, -99, 4, 7, 12, 7, 2, 5, 4, -99,
                               0, 4, 7, 9, 7, 5, 4, 2, 0, 2, 4, 5, 4, 2, 0, -99};
  static const int bass[] = {0, 0, 5, 5, 0, 0, 7, 0};
  const int beatsPerBar = 4;
  const float eighth = 60.f / 132 / 2;
  int shift = int(seed % 5) - 2;  // a different key for a different seed
  int total = int(seconds * kSoundRate);
  out.assign(size_t(total), 0.f);
  // At 132 beats a minute an eighth lasts about 0.227 s, or 5011 samples.
  int noteLen = int(eighth * kSoundRate);
  for (int start = 0, k = 0; start < total; start += noteLen, ++k) {
    int m = melody[k % int(sizeof(melody) / sizeof(melody[0]))];
    if (m != -99) {
      float f = noteFreq(m + 3 + shift);  // from C5
      for (int i = 0; i < noteLen && start + i < total; ++i) {
        float t = float(i) / kSoundRate;
        float ph = std::fmod(f * t, 1.f);
        // Triangle wave: 1 at phase 0, -1 at phase 0.5, and back to 1.
        float tri = 4 * std::fabs(ph - 0.5f) - 1;
        out[size_t(start + i)] += 0.32f * tri * envelope(t, eighth, 0.005f);
      }
    }
    if (k % 2 == 0) {
      // One bass entry covers a bar of eight eighths, so k 0 to 7 use the first and k 8 to 15 the
      // second.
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
  // Counts back from the end: the last sample becomes 0, and the factor nears 1 about 10 ms
  // earlier.
  for (int i = 0; i < fade; ++i) out[size_t(total - 1 - i)] *= float(i) / fade;
}

const std::vector<std::string>& kinds() {
  // The order matters: a seed picks from the first six only, so buzz and tune must be asked for by
  // name. A new kind also needs its own branch in synthesise, or it plays the tune.
  static const std::vector<std::string> k = {"chirp", "drop", "ding", "pop", "twinkle", "swish", "buzz", "tune"};
  return k;
}

}  // namespace

std::vector<std::string> soundKinds() { return kinds(); }

bool synthesise(const Json& look, unsigned seed, std::vector<float>* samples, std::string* reason) {
  samples->clear();
  std::string kind = kinds()[seed % 6];  // effects only; the tune is asked for by name
  if (look.contains("kind")) {
    if (!look["kind"].is_string() || std::find(kinds().begin(), kinds().end(), look["kind"].get<std::string>()) == kinds().end()) {
      *reason = "sound \"kind\" must be one of chirp, drop, ding, pop, twinkle, swish, buzz, tune";
      return false;
    }
    kind = look["kind"].get<std::string>();
  }
  // Base pitch from the seed: 330..990 Hz in 24 steps.
  float freq = 330.f * std::pow(3.f, float((seed >> 8) % 24) / 24.f);
  float seconds = kind == "tune" ? 6.f : (kind == "pop" ? 0.14f : (kind == "twinkle" ? 0.45f : 0.32f));
  for (const char* key : {"freq", "seconds"}) {
    if (!look.contains(key)) continue;
    if (!look[key].is_number()) {
      *reason = std::string("sound \"") + key + "\": expected a number";
      return false;
    }
  }
  if (look.contains("freq")) freq = look["freq"].get<float>();
  if (look.contains("seconds")) seconds = look["seconds"].get<float>();
  // Written as negated ranges so that NaN, which fails every comparison, is rejected too.
  if (!(freq >= 40 && freq <= 8000) || !(seconds > 0.02f && seconds <= 30)) {
    *reason = "sound \"freq\" must be 40..8000 Hz and \"seconds\" 0.02..30";
    return false;
  }
  if (kind == "chirp") sweep(*samples, freq, freq * 2.2f, seconds);
  else if (kind == "drop") sweep(*samples, freq * 2, freq * 0.6f, seconds);
  else if (kind == "ding") bell(*samples, freq, seconds);
  else if (kind == "pop") sweep(*samples, freq * 0.4f, freq * 1.6f, seconds);
  else if (kind == "twinkle") notes(*samples, {freq, freq * 1.25f, freq * 1.5f, freq * 2}, seconds / 4);
  else if (kind == "swish") swish(*samples, seconds, seed);
  else if (kind == "buzz") buzz(*samples, freq * 0.4f, seconds);
  else tune(*samples, seconds, seed);
  for (float& v : *samples) v = std::max(-1.f, std::min(1.f, v));
  return true;
}

bool encodeMp3(const std::vector<float>& samples, std::vector<uint8_t>* mp3, std::string* reason) {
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
  lame_set_brate(gf, 64);
  lame_set_quality(gf, 5);
  lame_set_bWriteVbrTag(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    *reason = "the MP3 encoder refuses its settings";
    return false;
  }
  std::vector<short> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) pcm[i] = short(std::lround(samples[i] * 32000));
  // Room for the worst case of 1.25 bytes a sample plus 7200, and a further 8192 for what the
  // flush adds.
  std::vector<uint8_t> buf(samples.size() * 5 / 4 + 7200 + 8192);
  int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), int(pcm.size()), buf.data(), int(buf.size()));
  // The flush writes right after the first n bytes; it is skipped when encoding failed, since n is
  // then an error code.
  int m = n >= 0 ? lame_encode_flush(gf, buf.data() + n, int(buf.size()) - n) : -1;
  lame_close(gf);
  if (n < 0 || m < 0) {
    *reason = "the MP3 encoder failed (" + std::to_string(n < 0 ? n : m) + ")";
    return false;
  }
  buf.resize(size_t(n + m));
  *mp3 = std::move(buf);
  return true;
}

}  // namespace gen

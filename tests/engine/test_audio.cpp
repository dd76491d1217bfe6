// Audio: effect ids, stopping, music pause/resume and bad files.
//
// Two ways of looking: the real SDL2_mixer backend on SDL's dummy driver
// (it plays in real time into nothing, and its channels can be asked
// directly with Mix_Playing), and a scripted mixer where a test decides when
// a sound ends and on which thread that is reported.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::MusicState;

namespace {

// A mono 16-bit 44.1 kHz sine tone.
void writeWav(const std::string& path, double seconds) {
  // The header is 44 bytes and each mono frame takes 2, so 0.5 s gives 22050 frames, 44100 data
  // bytes and a file of 44144 bytes.
  const uint32_t rate = 44100;
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataBytes = frames * 2;
  std::vector<uint8_t> w(44 + dataBytes);
  // Values are copied in the host's byte order. WAV fields are little-endian, so the helper relies
  // on a little-endian machine.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&w[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&w[at], &v, 2); };
  std::memcpy(&w[0], "RIFF", 4);
  // The RIFF size leaves out its own 8-byte tag and length: 44 + dataBytes - 8 = 36 + dataBytes.
  put32(4, 36 + dataBytes);
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);  // PCM
  put16(22, 1);  // mono
  put32(24, rate);
  // Bytes per second, 44100 * 2 = 88200. It must agree with the 2-byte frame and the 16-bit sample
  // size written next.
  put32(28, rate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, dataBytes);
  for (uint32_t i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(6000 * std::sin(i * 2 * M_PI * 440 / rate));
    std::memcpy(&w[44 + i * 2], &s, 2);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.data()), w.size());
}

// Binary mode and the string's own length let a test write zero bytes unchanged.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Polls until cond holds; the dummy driver plays in real time.
bool waitFor(const std::function<bool()>& cond, int ms = 5000) {
  // The steady clock keeps the deadline right even if the system time is changed during a test.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last look after the deadline, so a condition that came true during the final sleep still
  // counts.
  return cond();
}

// Gives each test its own temporary folder with sound files and puts the Audio and Files
// singletons into a known state around it. Tests that want another backend replace the real one
// after SetUp has run.
class AudioFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/audio-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The lengths matter to the tests: blip ends soon enough to be waited for, while music lasts
    // well beyond the short waits made while it plays.
    writeWav(path("tone.wav"), 0.5);
    writeWav(path("blip.wav"), 0.03);
    writeWav(path("long.wav"), 0.6);
    writeWav(path("music.wav"), 2.0);
    engine::Files::instance().reset();
    Audio::instance().setBackend(nullptr);  // the real mixer, freshly opened
  }
  void TearDown() override {
    // Both singletons outlive the test, so a backend or search path left in them would carry over
    // into the next one.
    Audio::instance().reset();
    engine::Files::instance().reset();
    fs::remove_all(dir);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

// ---- the real mixer on the dummy driver ----

using RealMixer = AudioFiles;

// The sounds loop so that none can end by itself between the checks. The first two play the same
// file, which shows that a stop goes by id and not by file.
TEST_F(RealMixer, StopByIdStopsOnlyThatSound) {
  Audio& a = Audio::instance();
  unsigned first = a.playEffect(path("tone.wav"), true);
  unsigned second = a.playEffect(path("tone.wav"), true);
  unsigned third = a.playEffect(path("long.wav"), true);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  ASSERT_NE(third, 0u);
  // With -1 SDL_mixer counts its playing channels itself, which checks Audio's own bookkeeping
  // against an independent source.
  EXPECT_EQ(Mix_Playing(-1), 3);

  a.stopEffect(second);
  EXPECT_TRUE(a.effectPlaying(first));
  EXPECT_FALSE(a.effectPlaying(second));
  EXPECT_TRUE(a.effectPlaying(third));
  EXPECT_EQ(Mix_Playing(-1), 2) << "the mixer itself must have exactly the two others on";

  a.stopEffect(second);  // again: nothing else may stop
  EXPECT_EQ(Mix_Playing(-1), 2);
}

// The channel of a stopped or finished sound is handed to the next one; the
// old id must not reach it.
TEST_F(RealMixer, AStaleIdNeverStopsTheSoundThatNowHasItsChannel) {
  Audio& a = Audio::instance();
  unsigned halted = a.playEffect(path("tone.wav"), true);
  ASSERT_NE(halted, 0u);
  a.stopEffect(halted);  // reported synchronously, inside the halt

  // Played once, so its channel is freed by the sound running out and not by a stop. That covers
  // the second way an id can go stale.
  unsigned ended = a.playEffect(path("blip.wav"), false);
  ASSERT_NE(ended, 0u);
  // The end of a one-shot is reported on the mixer's own thread.
  ASSERT_TRUE(waitFor([&] { return !a.effectPlaying(ended); })) << "a 30 ms sound should end by itself";
  ASSERT_EQ(Mix_Playing(-1), 0);

  // With nothing else playing, this sound can take a channel that one of the two old ids had.
  unsigned current = a.playEffect(path("tone.wav"), true);
  ASSERT_NE(current, 0u);
  EXPECT_NE(current, halted);
  EXPECT_NE(current, ended);
  a.stopEffect(halted);
  a.stopEffect(ended);
  EXPECT_TRUE(a.effectPlaying(current));
  EXPECT_EQ(Mix_Playing(-1), 1) << "an old id stopped the sound now on its channel";
}

// SDL_mixer starts with 8 channels, so 20 looping sounds can only play together if more are
// allocated. Music has a stream of its own and is not counted by Mix_Playing, which is why 0 is
// expected later while the music goes on.
TEST_F(RealMixer, StopAllStopsEveryEffectButLeavesTheMusic) {
  Audio& a = Audio::instance();
  ASSERT_TRUE(a.playMusic(path("music.wav")));
  std::vector<unsigned> ids;
  for (int i = 0; i < 20; ++i) ids.push_back(a.playEffect(path(i % 2 ? "tone.wav" : "long.wav"), true));
  for (unsigned id : ids) ASSERT_NE(id, 0u);
  EXPECT_EQ(Mix_Playing(-1), 20) << "more sounds than the first channels: the mixer should have grown";
  EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), ids.size()) << "ids repeated";

  a.stopAllEffects();
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(a.playingEffectCount(), 0);
  for (unsigned id : ids) EXPECT_FALSE(a.effectPlaying(id));
  EXPECT_EQ(a.musicState(), MusicState::Playing);

  unsigned after = a.playEffect(path("tone.wav"), true);
  // The last id is the largest so far if ids count up, so being greater than it rules out reuse of
  // the whole batch.
  EXPECT_GT(after, ids.back()) << "ids count up and are never handed out again";
}

TEST_F(RealMixer, PausedMusicKeepsItsPositionAndResumesFromIt) {
  Audio& a = Audio::instance();
  ASSERT_TRUE(a.playMusic(path("music.wav"), true));
  EXPECT_EQ(a.musicState(), MusicState::Playing);
  // Waiting for a position clearly above zero makes a resume that restarts from the beginning show
  // up as a position below pausedAt.
  ASSERT_TRUE(waitFor([&] { return a.musicPosition() > 0.1; }));

  a.pauseMusic();
  EXPECT_EQ(a.musicState(), MusicState::Paused);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  double pausedAt = a.musicPosition();
  // Long enough that music still running would have moved on measurably.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_DOUBLE_EQ(a.musicPosition(), pausedAt) << "the music moved on while paused";

  a.resumeMusic();
  EXPECT_EQ(a.musicState(), MusicState::Playing);
  EXPECT_EQ(Mix_PausedMusic(), 0);
  double resumedAt = a.musicPosition();
  EXPECT_GE(resumedAt, pausedAt);
  // A position that also counted the 150 ms pause would be at least pausedAt + 0.15 and fail this
  // bound.
  EXPECT_LT(resumedAt, pausedAt + 0.1) << "resume should go on from the paused position, not jump";
  ASSERT_TRUE(waitFor([&] { return a.musicPosition() > pausedAt + 0.05; })) << "resumed music does not advance";

  a.stopMusic();
  EXPECT_EQ(a.musicState(), MusicState::Stopped);
  a.resumeMusic();  // nothing to resume after a stop
  a.pauseMusic();
  EXPECT_EQ(a.musicState(), MusicState::Stopped);
  // Asks SDL_mixer as well, since the state reported by Audio alone would not show music still
  // running underneath.
  EXPECT_EQ(Mix_PlayingMusic(), 0);

  EXPECT_TRUE(a.playMusic(path("music.wav")));  // stopped music stays loaded and plays again
  EXPECT_EQ(a.musicState(), MusicState::Playing);
}

TEST_F(RealMixer, HigherPitchPlaysFasterAndSoEndsSooner) {
  Audio& a = Audio::instance();
  // The two lengths leave about 0.75 s between the ends, so a slow poll does not blur the order.
  // The fast copy also starts first, which can only widen the gap.
  unsigned fast = a.playEffect(path("tone.wav"), false, 2.0f, -1.0f, 0.5f);  // 0.25 s
  unsigned slow = a.playEffect(path("tone.wav"), false, 0.5f, 1.0f, 1.0f);   // 1 s
  ASSERT_NE(fast, 0u);
  ASSERT_NE(slow, 0u);
  ASSERT_TRUE(waitFor([&] { return !a.effectPlaying(fast); }));
  EXPECT_TRUE(a.effectPlaying(slow)) << "the half-speed copy ended no later than the double-speed one";
}

TEST_F(RealMixer, NamesAreResolvedThroughTheSearchPaths) {
  fs::create_directories(path("sound/minigame"));
  writeWav(path("sound/minigame/hit.wav"), 0.2);
  // With this root and search path, "minigame/hit.wav" is found as sound/minigame/hit.wav inside
  // the test folder.
  engine::Files::instance().setRoot(dir);
  engine::Files::instance().addSearchPath("sound");
  engine::LogCapture log;
  EXPECT_NE(Audio::instance().playEffect("minigame/hit.wav"), 0u);
  // The same file is loaded as music to show that both kinds of sound use the same lookup.
  EXPECT_TRUE(Audio::instance().preloadMusic("minigame/hit.wav"));
  EXPECT_EQ(log.lines(), 0) << log.text();
}

// Missing and undecodable files: one line naming the file, nothing plays,
// and asking again is quiet.
TEST_F(RealMixer, BadFilesLogOnceAndPlayNothing) {
  writeText(path("junk.mp3"), "ID3 but not really an mp3 at all, just text");
  writeText(path("tag-only.mp3"), std::string("ID3\x03\0\0\0\0\0\0", 10));  // leaked a stream per load once
  writeText(path("empty.wav"), "");
  fs::create_directories(path("folder.wav"));
  struct Case {
    const char* name;
    std::string file;
    const char* reason;
  } cases[] = {
      {"missing", path("nothere.mp3"), "file not found"},           {"garbage", path("junk.mp3"), "junk.mp3"},
      {"only an ID3 header", path("tag-only.mp3"), "tag-only.mp3"}, {"empty", path("empty.wav"), "empty.wav"},
      {"a folder", path("folder.wav"), "file not found"},           {"no name", "", "empty file name"},
  };
  Audio& a = Audio::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_EQ(a.playEffect(c.file), 0u);
    EXPECT_FALSE(a.preloadEffect(c.file));
    EXPECT_FALSE(a.playMusic(c.file));
    EXPECT_EQ(a.playEffect(c.file, true), 0u);
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains("AUDIO: cannot load")) << log.text();
    EXPECT_TRUE(log.contains(c.reason)) << log.text();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(a.musicState(), MusicState::Stopped);
  }
  // A good file still plays afterwards.
  EXPECT_NE(a.playEffect(path("tone.wav")), 0u);
}

// ---- the scripted mixer ----

// Channels the test controls. Shared with the test after Audio takes the
// backend.
struct Script {
  // Guards calls in note() and count(). The busy flags need no lock here because the thread that
  // changes them is joined before the test goes on.
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<bool> busy;
  // Filled in when open() succeeds and null until then, so a sound must have been started before a
  // channel can be ended.
  engine::ChannelEvents* events = nullptr;
  bool failOpen = false;
  MusicState music = MusicState::Stopped;

  void note(const std::string& s) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(s);
  }
  // A sound ending by itself, reported on another thread as a real mixer
  // does.
  void endOnMixerThread(int channel) {
    // The channel is marked free before the report, so it can be taken again as soon as Audio
    // hears of the end. Joining means the report has been delivered when this method returns.
    std::thread([this, channel] {
      busy[channel] = false;
      events->finished(channel);
    }).join();
  }
  int count(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    // rfind with position 0 matches only at the start of the string. The prefix "stop " with its
    // space counts "stop 1" but not "stopAll" or "stopMusic".
    for (auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

// Carries no data: loading in the scripted mixer succeeds without decoding anything.
struct ScriptClip : engine::AudioClip {};

// Records the calls Audio makes and keeps just enough state to answer it: which channels are busy
// and what the music does. No sound ends by time; a channel is freed by a stop or by
// Script::endOnMixerThread.
class ScriptedMixer : public engine::AudioBackend {
public:
  // The body uses s_ because the parameter s has already been moved from.
  ScriptedMixer(std::shared_ptr<Script> s, int channels) : s_(std::move(s)) { s_->busy.assign(channels, false); }
  bool open(engine::ChannelEvents* events, std::string* error) override {
    // On failure the events pointer stays unset and the error text goes back to the caller, which
    // is expected to log it.
    if (s_->failOpen) {
      *error = "no sound card";
      return false;
    }
    s_->events = events;
    return true;
  }
  void close() override { s_->note("close"); }
  std::unique_ptr<engine::AudioClip> loadMusic(const std::string&, std::string*) override {
    return std::make_unique<ScriptClip>();
  }
  std::unique_ptr<engine::AudioClip> loadEffect(const std::string&, std::string*) override {
    return std::make_unique<ScriptClip>();
  }
  bool playMusic(engine::AudioClip&, bool loop) override {
    s_->note(loop ? "playMusic loop" : "playMusic once");
    s_->music = MusicState::Playing;
    return true;
  }
  void stopMusic() override {
    s_->note("stopMusic");
    s_->music = MusicState::Stopped;
  }
  void pauseMusic() override {
    s_->note("pauseMusic");
    s_->music = MusicState::Paused;
  }
  void resumeMusic() override {
    s_->note("resumeMusic");
    s_->music = MusicState::Playing;
  }
  MusicState musicState() const override { return s_->music; }
  int playEffect(engine::AudioClip&, bool loop, float pitch, float pan, float gain) override {
    // Takes the lowest free channel, so a freed channel is reused at once and old ids are put to
    // the test. When all are busy it returns -1 and records nothing.
    for (size_t c = 0; c < s_->busy.size(); ++c) {
      if (s_->busy[c]) continue;
      s_->busy[c] = true;
      char buf[96];
      // Two decimals give stable text to compare, for example "play 0 loop=0 pitch=4.00 pan=-1.00
      // gain=1.00".
      std::snprintf(buf, sizeof buf, "play %zu loop=%d pitch=%.2f pan=%.2f gain=%.2f", c, loop ? 1 : 0, pitch, pan,
                    gain);
      s_->note(buf);
      return static_cast<int>(c);
    }
    return -1;
  }
  void stopChannel(int channel) override {
    // Noted even for an idle channel, so a stop sent for an ended sound is counted although it
    // changes nothing.
    s_->note("stop " + std::to_string(channel));
    if (s_->busy[channel]) {
      // Cleared before the report, as in endOnMixerThread, but here finished() runs on the
      // caller's own thread, inside Audio's call to stop.
      s_->busy[channel] = false;
      s_->events->finished(channel);
    }
  }
  void stopAllChannels() override {
    s_->note("stopAll");
    // Reports the end of each busy channel separately; idle ones get no report.
    for (size_t c = 0; c < s_->busy.size(); ++c) {
      if (s_->busy[c]) {
        s_->busy[c] = false;
        s_->events->finished(static_cast<int>(c));
      }
    }
  }

private:
  std::shared_ptr<Script> s_;
};

class Scripted : public AudioFiles {
protected:
  void install(int channels) {
    // The test keeps one reference and the mixer the other, so the script stays usable after Audio
    // has taken the mixer.
    script = std::make_shared<Script>();
    Audio::instance().setBackend(std::make_unique<ScriptedMixer>(script, channels));
  }
  std::shared_ptr<Script> script;
};

// In each round x takes channel 0 and y channel 1, both end, and z then gets channel 0, the one x
// had. A stop that went by channel alone would silence z. Over 200 rounds 600 different ids are
// needed.
TEST_F(Scripted, IdsAreNeverReusedAndAnEndedSoundsIdCannotStopItsSuccessor) {
  install(2);
  Audio& a = Audio::instance();
  std::set<unsigned> seen;
  // Round after round, every sound ends on the mixer's thread and a new one
  // takes its channel; the old ids are then tried against the new sounds.
  for (int round = 0; round < 200; ++round) {
    unsigned x = a.playEffect(path("tone.wav"));
    unsigned y = a.playEffect(path("tone.wav"));
    ASSERT_NE(x, 0u);
    ASSERT_NE(y, 0u);
    ASSERT_TRUE(seen.insert(x).second) << "id " << x << " handed out twice";
    ASSERT_TRUE(seen.insert(y).second) << "id " << y << " handed out twice";
    script->endOnMixerThread(0);
    script->endOnMixerThread(1);
    EXPECT_FALSE(a.effectPlaying(x));
    unsigned z = a.playEffect(path("tone.wav"), true);
    ASSERT_TRUE(seen.insert(z).second);
    // The record grows over all rounds, so only the difference from this count says what the
    // current round did.
    int stopsBefore = script->count("stop ");
    a.stopEffect(x);
    a.stopEffect(y);
    ASSERT_EQ(script->count("stop "), stopsBefore) << "an ended id reached the mixer in round " << round;
    ASSERT_TRUE(a.effectPlaying(z));
    // Frees the channel for the next round, and the count going up by one shows that a live id
    // does reach the mixer.
    a.stopEffect(z);
    ASSERT_EQ(script->count("stop "), stopsBefore + 1);
  }
}

TEST_F(Scripted, EffectSettingsAreClampedBeforeTheyReachTheMixer) {
  install(8);
  // Pitch is held to 0.25..4, pan to -1..1 and gain to 0..1. Zero or negative pitch and NaN are
  // replaced by the neutral value instead of the nearest limit: -2 becomes 1.00, not 0.25.
  struct Case {
    float pitch, pan, gain;
    const char* expected;
  } cases[] = {
      {1.0f, 0.0f, 1.0f, "loop=0 pitch=1.00 pan=0.00 gain=1.00"},
      {9.0f, -3.0f, 2.0f, "loop=0 pitch=4.00 pan=-1.00 gain=1.00"},
      {0.1f, 3.0f, -1.0f, "loop=0 pitch=0.25 pan=1.00 gain=0.00"},
      {0.0f, NAN, NAN, "loop=0 pitch=1.00 pan=0.00 gain=1.00"},
      {-2.0f, 0.5f, 0.25f, "loop=0 pitch=1.00 pan=0.50 gain=0.25"},
  };
  for (const Case& c : cases) {
    // Drops the stop recorded at the end of the previous case, so exactly one call must remain
    // after the play.
    script->calls.clear();
    unsigned id = Audio::instance().playEffect(path("tone.wav"), false, c.pitch, c.pan, c.gain);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(script->calls.size(), 1u);
    // Searched for as a part of the text, since the record starts with the channel number.
    EXPECT_NE(script->calls[0].find(c.expected), std::string::npos)
        << "expected " << c.expected << ", got " << script->calls[0];
    Audio::instance().stopEffect(id);
  }
}

TEST_F(Scripted, PauseAndResumeReachTheMixerOnlyWhenThereIsSomethingToPauseOrResume) {
  install(4);
  Audio& a = Audio::instance();
  a.pauseMusic();
  a.resumeMusic();
  EXPECT_TRUE(script->calls.empty()) << "nothing plays yet, got " << script->calls.size() << " calls";

  ASSERT_TRUE(a.playMusic(path("music.wav")));
  a.resumeMusic();  // playing: no resume
  a.pauseMusic();
  a.pauseMusic();  // already paused
  a.resumeMusic();
  a.stopMusic();
  a.resumeMusic();  // stopped: resume must not restart it
  std::vector<std::string> expected = {"playMusic loop", "pauseMusic", "resumeMusic", "stopMusic"};
  EXPECT_EQ(script->calls, expected);
}

TEST_F(Scripted, WithoutADeviceEverythingIsQuietAfterOneLine) {
  // Done by hand instead of through install(), because failOpen has to be set before Audio gets
  // the mixer.
  script = std::make_shared<Script>();
  script->failOpen = true;
  Audio::instance().setBackend(std::make_unique<ScriptedMixer>(script, 4));
  engine::LogCapture log;
  Audio& a = Audio::instance();
  EXPECT_EQ(a.playEffect(path("tone.wav")), 0u);
  EXPECT_FALSE(a.playMusic(path("music.wav")));
  // Repeated requests must stay silent too: the one line about the device stands for all of them.
  EXPECT_EQ(a.playEffect(path("tone.wav"), true), 0u);
  a.pauseMusic();
  a.stopAllEffects();
  EXPECT_EQ(a.musicState(), MusicState::Stopped);
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("no sound card")) << log.text();
}

TEST_F(Scripted, WhenEveryChannelIsBusyNothingPlaysAndNoIdIsSpent) {
  install(2);
  Audio& a = Audio::instance();
  unsigned x = a.playEffect(path("tone.wav"), true);
  unsigned y = a.playEffect(path("tone.wav"), true);
  // Starts after the two channels are filled, so the line counted belongs to the refused third
  // sound.
  engine::LogCapture log;
  EXPECT_EQ(a.playEffect(path("tone.wav")), 0u);
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("no free channel"));
  EXPECT_TRUE(a.effectPlaying(x));
  EXPECT_TRUE(a.effectPlaying(y));
  a.stopEffect(x);
  // If y is 7, this must be 8. A 9 would mean that the refused sound had used up an id.
  EXPECT_EQ(a.playEffect(path("tone.wav")), y + 1);
}

// The file to unload plays on both sides of another one, so neither the order of starting nor a
// range of channels can pick out the right sounds.
TEST_F(Scripted, UnloadingAnEffectStopsOnlyTheSoundsPlayingIt) {
  install(4);
  Audio& a = Audio::instance();
  unsigned t1 = a.playEffect(path("tone.wav"), true);
  unsigned l1 = a.playEffect(path("long.wav"), true);
  unsigned t2 = a.playEffect(path("tone.wav"), true);
  a.unloadEffect(path("tone.wav"));
  EXPECT_FALSE(a.effectPlaying(t1));
  EXPECT_FALSE(a.effectPlaying(t2));
  EXPECT_TRUE(a.effectPlaying(l1));
  // Two single stops, one for each copy of the tone. A stop of all channels would be recorded as
  // "stopAll" and not counted here.
  EXPECT_EQ(script->count("stop "), 2);
}

}  // namespace

// ---- no device ----

// What the game reads back from the mixer holds without a device: music
// state, which sounds play, and channels that never run out.
TEST_F(AudioFiles, TheSilentBackendKeepsAMixersStateWithoutADevice) {
  Audio& a = Audio::instance();
  // Replaces the real mixer opened in SetUp; from here on no audio device takes part.
  a.setBackend(engine::makeSilentBackend());
  ASSERT_TRUE(a.playMusic(path("music.wav")));
  EXPECT_EQ(engine::MusicState::Playing, a.musicState());
  a.pauseMusic();
  EXPECT_EQ(engine::MusicState::Paused, a.musicState());
  a.resumeMusic();
  EXPECT_EQ(engine::MusicState::Playing, a.musicState());

  unsigned loop = a.playEffect(path("tone.wav"), true);
  unsigned once = a.playEffect(path("blip.wav"));
  ASSERT_NE(0u, loop);
  ASSERT_NE(0u, once);
  EXPECT_TRUE(a.effectPlaying(once)) << "a sound played once plays until the next one starts";
  unsigned next = 0;
  // Three times as many sounds as there can be channels: if sounds played once kept theirs, a
  // request would fail within the first third of the loop.
  for (int i = 0; i < 3 * engine::ChannelEvents::kMaxChannels; ++i) {
    next = a.playEffect(path("blip.wav"));
    ASSERT_NE(0u, next) << "sound " << i << ": sounds played once must free their channels";
  }
  EXPECT_FALSE(a.effectPlaying(once));
  EXPECT_TRUE(a.effectPlaying(loop)) << "a looping sound plays until stopped";
  // The looping sound and the last blip. Every earlier blip ended when the next one started.
  EXPECT_EQ(2, a.playingEffectCount());
  a.stopEffect(loop);
  EXPECT_FALSE(a.effectPlaying(loop));
  a.stopAllEffects();
  EXPECT_EQ(0, a.playingEffectCount());
  EXPECT_EQ(engine::MusicState::Playing, a.musicState()) << "stopping effects leaves the music";
  a.stopMusic();
  EXPECT_EQ(engine::MusicState::Stopped, a.musicState());
  // The file is still looked up, so a wrong name shows up in a run without a device too.
  EXPECT_EQ(0u, a.playEffect(path("missing.wav"))) << "a missing file still plays nothing";
}

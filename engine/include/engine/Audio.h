// Background music and sound effects.
//
// One music stream at a time (preload, play looping or once, stop, pause,
// resume) and any number of effects, each started on a free mixer channel and
// named by an id. Ids count up from 1 and are never handed out twice in a
// run, not even after a backend change, so an id kept by the game after its
// sound ended can never reach a newer sound that happens to use the same
// channel: stopEffect() on it does nothing. 0 means "nothing was played".
//
// File names are resolved through Files (search paths, then the content
// root). A file that is missing or cannot be decoded logs one line
// ("AUDIO: cannot load "x.mp3": file not found") the first time that name
// fails, and plays nothing; later attempts retry quietly.
//
// The real backend is SDL2_mixer. It is opened on first use; when there is no
// audio device, one line is logged and every call does nothing (ids are 0).
// Headless runs use the silent backend (no device at all) unless they ask for
// sound, then SDL's dummy audio driver, which plays in real time into
// nothing. Tests that need to see exactly what the mixer was asked to do
// install their own AudioBackend.
//
// Main thread only, except ChannelEvents::finished (see there).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Where a backend reports that the sound on a channel stopped, for whatever
// reason (it ended, it was stopped, everything was stopped). Safe on any
// thread, including the mixer's own thread while the mixer is locked: it only
// counts, it never calls back into the mixer or into Audio.
class ChannelEvents {
public:
  static constexpr int kMaxChannels = 64;
  // Out-of-range channels are ignored.
  void finished(int channel) noexcept;
  // How many sounds have stopped on this channel so far (0 when out of range).
  uint64_t finishCount(int channel) const noexcept;

private:
  std::atomic<uint64_t> counts_[kMaxChannels] = {};
};

// A decoded sound held by a backend; destroying it frees it.
class AudioClip {
public:
  virtual ~AudioClip() = default;
};

enum class MusicState { Stopped, Playing, Paused };

// What Audio needs from a mixer. Contract:
//  - playEffect() returns a channel in [0, ChannelEvents::kMaxChannels) that
//    plays nothing else at that moment, or -1 when none is free;
//  - every sound that stops on a channel is reported through the
//    ChannelEvents given to open(), and that report is made before the same
//    channel can be returned by a later playEffect().
class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  // False (with *error set) when there is no device. `events` outlives the
  // backend's open period and is not owned.
  virtual bool open(ChannelEvents* events, std::string* error) = 0;
  // Stops everything. Clips are destroyed by Audio before close().
  virtual void close() = 0;

  // Null (with *error set) when the file cannot be decoded.
  virtual std::unique_ptr<AudioClip> loadMusic(const std::string& path, std::string* error) = 0;
  virtual std::unique_ptr<AudioClip> loadEffect(const std::string& path, std::string* error) = 0;

  // Replaces whatever music was playing. False when it cannot start.
  virtual bool playMusic(AudioClip& music, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual MusicState musicState() const = 0;
  // Seconds into the current music; -1 when stopped or not known.
  virtual double musicPosition() const { return -1; }

  // pitch > 0 (1 = as recorded), pan in [-1, 1] (0 = centre), gain in [0, 1].
  virtual int playEffect(AudioClip& effect, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopChannel(int channel) = 0;
  virtual void stopAllChannels() = 0;
};

// The SDL2_mixer backend (44.1 kHz stereo, 16 to 64 channels). Pitch is
// applied by resampling a copy of the effect (kept with the clip).
std::unique_ptr<AudioBackend> makeSdlMixerBackend();
// A backend with no device that plays nothing but keeps the state a mixer
// reports: music playing, paused or stopped; an effect played once counts as
// playing until the next effect starts, a looping one until it is stopped.
// Headless runs that need no sound use it.
std::unique_ptr<AudioBackend> makeSilentBackend();

class Audio {
public:
  static Audio& instance();

  // Installs a backend (owned); null goes back to the SDL2_mixer one. The old
  // backend is stopped, its clips freed and it is closed. The id counter
  // carries on.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  // Opens the backend if needed. False when there is no device (logged once
  // per backend).
  bool open();
  // Stops everything, frees every clip and closes the backend; the next call
  // opens it again.
  void close();

  // ---- music ----
  // Decodes and keeps the file. False (and one log line) when it fails.
  bool preloadMusic(const std::string& file);
  // Starts the file (preloading it if needed), looping or once, in place of
  // the current music. False when it cannot be loaded or started.
  bool playMusic(const std::string& file, bool loop = true);
  // Stops the music; it stays loaded.
  void stopMusic();
  // Pause keeps the position; resume goes on from it. Both do nothing when
  // there is nothing to pause or resume.
  void pauseMusic();
  void resumeMusic();
  MusicState musicState();
  // Seconds into the current music (it stands still while paused); -1 when
  // stopped or when the decoder cannot tell.
  double musicPosition();

  // ---- effects ----
  bool preloadEffect(const std::string& file);
  // Plays the file once or looping. pitch is clamped to [0.25, 4] (0, less
  // or NaN plays as recorded), pan to [-1, 1], gain to [0, 1] (NaN: 0 and 1). Returns the new id, or 0 when nothing
  // plays (missing or undecodable file, no device, no free channel).
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                      float gain = 1.0f);
  // Stops that one sound. Ids that ended, were stopped or are unknown are
  // ignored, whatever plays on their old channel now.
  void stopEffect(unsigned id);
  // Stops every effect (the music goes on).
  void stopAllEffects();
  // True while the sound of that id is playing.
  bool effectPlaying(unsigned id);
  // How many effects are playing now.
  int playingEffectCount();
  // Frees a preloaded effect; sounds playing from it are stopped first.
  void unloadEffect(const std::string& file);

  // How many times music or an effect was asked for by that name (as the
  // caller named it), whether or not it could play: what a tester checks the
  // game asked for, with no device as with one. Kept until reset().
  int timesAsked(const std::string& file) const;
  const std::unordered_map<std::string, int>& asked() const { return asked_; }

  // Back to nothing loaded or playing, failures forgotten (tests, the
  // headless runner). Ids are not reused afterwards either.
  void reset();

private:
  std::unordered_map<std::string, int> asked_;
  Audio();
  struct Voice {
    int channel = -1;
    uint64_t mark = 0;  // finish count of the channel when the sound began
    std::string path;   // resolved path of the clip it plays
  };
  AudioBackend& backend();
  bool ensureOpen();
  std::string resolve(const std::string& file);
  AudioClip* effectClip(const std::string& file);
  AudioClip* musicClip(const std::string& file);
  void reportFailure(const std::string& file, const std::string& reason);
  bool live(unsigned id, const Voice& v) const;
  void forgetEnded();

  std::unique_ptr<AudioBackend> backend_;
  ChannelEvents events_;
  bool opened_ = false;
  bool openFailed_ = false;
  unsigned nextId_ = 1;
  std::unordered_map<unsigned, Voice> voices_;
  std::vector<unsigned> channelOwner_;                                   // id that last started on each channel
  std::unordered_map<std::string, std::unique_ptr<AudioClip>> effects_;  // by resolved path
  std::unordered_map<std::string, std::unique_ptr<AudioClip>> music_;    // by resolved path
  std::unordered_map<std::string, bool> reported_;                       // names already logged
};

}  // namespace engine

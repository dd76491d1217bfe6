#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

void ChannelEvents::finished(int channel) noexcept {
  if (channel < 0 || channel >= kMaxChannels) return;
  // A counter, unlike a flag, loses no end when several come between two looks. The release order
  // pairs with the acquire in finishCount().
  counts_[channel].fetch_add(1, std::memory_order_release);
}

uint64_t ChannelEvents::finishCount(int channel) const noexcept {
  if (channel < 0 || channel >= kMaxChannels) return 0;
  return counts_[channel].load(std::memory_order_acquire);
}

Audio& Audio::instance() {
  // Never destroyed: the mixer's thread may still report a channel while
  // static destructors run.
  static Audio* audio = new Audio();
  return *audio;
}

// Owner 0 means that no sound has the channel; it is also what playEffect() returns on failure.
Audio::Audio() : channelOwner_(ChannelEvents::kMaxChannels, 0) {}

AudioBackend& Audio::backend() {
  if (!backend_) backend_ = makeSdlMixerBackend();
  return *backend_;
}

bool Audio::ensureOpen() {
  if (opened_) return true;
  // After one failure later calls return quietly, without trying the device or logging again,
  // until close() clears the mark.
  if (openFailed_) return false;
  std::string error;
  if (!backend().open(&events_, &error)) {
    openFailed_ = true;
    logf("AUDIO", "no audio device: %s; sound is off", error.c_str());
    return false;
  }
  opened_ = true;
  return true;
}

bool Audio::open() { return ensureOpen(); }

void Audio::close() {
  // opened_ implies that backend_ is set, because ensureOpen() creates it first.
  if (opened_) {
    backend_->stopAllChannels();
    backend_->stopMusic();
  }
  voices_.clear();
  std::fill(channelOwner_.begin(), channelOwner_.end(), 0u);
  // Clips go before the device: a mixer must not outlive what it plays, and
  // freeing a clip needs the mixer still open.
  effects_.clear();
  music_.clear();
  if (opened_) backend_->close();
  opened_ = false;
  openFailed_ = false;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend must still be there while its clips are freed. Passing null makes the next use
  // create the SDL mixer backend.
  close();
  backend_ = std::move(backend);
}

void Audio::reset() {
  close();
  reported_.clear();
  asked_.clear();
}

int Audio::timesAsked(const std::string& file) const {
  auto it = asked_.find(file);
  return it == asked_.end() ? 0 : it->second;
}

// Logs once per name as the caller wrote it, shared by music and effects, until reset() empties
// the list.
void Audio::reportFailure(const std::string& file, const std::string& reason) {
  if (reported_[file]) return;
  reported_[file] = true;
  logf("AUDIO", "cannot load \"%s\": %s", file.c_str(), reason.c_str());
}

std::string Audio::resolve(const std::string& file) {
  std::string path = Files::instance().find(file);
  if (path.empty()) reportFailure(file, file.empty() ? "empty file name" : "file not found");
  return path;
}

// The map owns the clip, so the pointer holds until unloadEffect() or close(). Two names that
// resolve to one path share a clip. A failed load is not cached and is tried again on the next
// call.
AudioClip* Audio::effectClip(const std::string& file) {
  if (!ensureOpen()) return nullptr;
  std::string path = resolve(file);
  if (path.empty()) return nullptr;
  auto hit = effects_.find(path);
  if (hit != effects_.end()) return hit->second.get();
  std::string error;
  std::unique_ptr<AudioClip> clip = backend_->loadEffect(path, &error);
  if (!clip) {
    reportFailure(file, error.empty() ? "cannot decode" : error);
    return nullptr;
  }
  AudioClip* raw = clip.get();
  effects_[path] = std::move(clip);
  return raw;
}

AudioClip* Audio::musicClip(const std::string& file) {
  if (!ensureOpen()) return nullptr;
  std::string path = resolve(file);
  if (path.empty()) return nullptr;
  auto hit = music_.find(path);
  if (hit != music_.end()) return hit->second.get();
  std::string error;
  std::unique_ptr<AudioClip> clip = backend_->loadMusic(path, &error);
  if (!clip) {
    reportFailure(file, error.empty() ? "cannot decode" : error);
    return nullptr;
  }
  AudioClip* raw = clip.get();
  music_[path] = std::move(clip);
  return raw;
}

// ---- music ----

bool Audio::preloadMusic(const std::string& file) { return musicClip(file) != nullptr; }

bool Audio::playMusic(const std::string& file, bool loop) {
  ++asked_[file];
  AudioClip* clip = musicClip(file);
  if (!clip) return false;
  if (!backend_->playMusic(*clip, loop)) {
    logf("AUDIO", "cannot play \"%s\": the mixer refused it", file.c_str());
    return false;
  }
  return true;
}

void Audio::stopMusic() {
  if (opened_) backend_->stopMusic();
}

void Audio::pauseMusic() {
  // Passed on only while music is playing, so pausing stopped music does nothing.
  if (opened_ && backend_->musicState() == MusicState::Playing) backend_->pauseMusic();
}

void Audio::resumeMusic() {
  if (opened_ && backend_->musicState() == MusicState::Paused) backend_->resumeMusic();
}

MusicState Audio::musicState() { return opened_ ? backend_->musicState() : MusicState::Stopped; }

double Audio::musicPosition() {
  // -1 tells stopped music apart from music at position 0.
  if (!opened_ || backend_->musicState() == MusicState::Stopped) return -1;
  return backend_->musicPosition();
}

// ---- effects ----

// A sound is still playing while no stop has been counted on its channel
// since it began. The backend reports the end of the previous sound on a
// channel before it hands the channel out again, so the mark taken right
// after a start can only be passed by the end of that very sound.
bool Audio::live(unsigned id, const Voice& v) const {
  // With mark 3, the end of the sound raises the count to 4 and the voice is over. A new sound on
  // that channel takes mark 4 and its own id, so the old voice stays over.
  return channelOwner_[v.channel] == id && events_.finishCount(v.channel) == v.mark;
}

void Audio::forgetEnded() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (live(it->first, it->second)) {
      ++it;
    } else {
      it = voices_.erase(it);
    }
  }
}

bool Audio::preloadEffect(const std::string& file) { return effectClip(file) != nullptr; }

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  ++asked_[file];
  AudioClip* clip = effectClip(file);
  if (!clip) return 0;
  pitch = std::isnan(pitch) || pitch <= 0 ? 1.0f : std::clamp(pitch, 0.25f, 4.0f);
  pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  gain = std::isnan(gain) ? 1.0f : std::clamp(gain, 0.0f, 1.0f);
  forgetEnded();
  int channel = backend_->playEffect(*clip, loop, pitch, pan, gain);
  if (channel < 0 || channel >= ChannelEvents::kMaxChannels) {
    if (channel >= ChannelEvents::kMaxChannels) backend_->stopChannel(channel);
    logf("AUDIO", "cannot play \"%s\": no free channel", file.c_str());
    return 0;
  }
  unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;  // after four billion sounds; 0 stays "none"
  Voice v;
  v.channel = channel;
  v.mark = events_.finishCount(channel);
  v.path = Files::instance().find(file);
  channelOwner_[channel] = id;
  voices_[id] = std::move(v);
  return id;
}

void Audio::stopEffect(unsigned id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  // Without this check an old id could cut off a newer sound on the same channel.
  if (live(id, it->second)) backend_->stopChannel(it->second.channel);
  voices_.erase(it);
}

void Audio::stopAllEffects() {
  if (opened_) backend_->stopAllChannels();
  // channelOwner_ keeps its old ids, which matter no more once their voices are gone.
  voices_.clear();
}

bool Audio::effectPlaying(unsigned id) {
  auto it = voices_.find(id);
  return it != voices_.end() && live(id, it->second);
}

int Audio::playingEffectCount() {
  // Ended voices stay in the map until a call like this drops them, so it has to come before the
  // count.
  forgetEnded();
  return static_cast<int>(voices_.size());
}

void Audio::unloadEffect(const std::string& file) {
  std::string path = Files::instance().find(file);
  auto clip = effects_.find(path);
  if (path.empty() || clip == effects_.end()) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.path == path) {
      // Sounds still playing the clip must stop before it is freed below.
      if (live(it->first, it->second)) backend_->stopChannel(it->second.channel);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  effects_.erase(clip);
}

}  // namespace engine

// A mixer with no device: keeps the state a real one would report and plays
// nothing. Headless runs use it so that no audio device is opened (opening
// and, on close, draining SDL's dummy device costs a headless start more
// than the game itself does).
#include <array>

#include "engine/Audio.h"

namespace engine {
namespace {

class SilentBackend : public AudioBackend {
public:
  bool open(ChannelEvents* events, std::string*) override {
    events_ = events;
    return true;
  }
  void close() override {
    stopAllChannels();
    music_ = MusicState::Stopped;
  }
  std::unique_ptr<AudioClip> loadMusic(const std::string&, std::string*) override {
    return std::make_unique<AudioClip>();
  }
  std::unique_ptr<AudioClip> loadEffect(const std::string&, std::string*) override {
    return std::make_unique<AudioClip>();
  }
  bool playMusic(AudioClip&, bool) override {
    music_ = MusicState::Playing;
    return true;
  }
  void stopMusic() override { music_ = MusicState::Stopped; }
  void pauseMusic() override {
    if (music_ == MusicState::Playing) music_ = MusicState::Paused;
  }
  void resumeMusic() override {
    if (music_ == MusicState::Paused) music_ = MusicState::Playing;
  }
  MusicState musicState() const override { return music_; }

  // A sound without a device has no length: one played once counts as
  // playing until the next sound starts (or it is stopped); a looping one
  // until it is stopped. Either way its end is reported before its channel
  // is handed out again.
  int playEffect(AudioClip&, bool loop, float, float, float) override {
    for (int c = 0; c < ChannelEvents::kMaxChannels; ++c) {
      if (channels_[c] == Channel::Once) end(c);
    }
    for (int c = 0; c < ChannelEvents::kMaxChannels; ++c) {
      if (channels_[c] != Channel::Free) continue;
      channels_[c] = loop ? Channel::Looping : Channel::Once;
      return c;
    }
    return -1;
  }
  void stopChannel(int channel) override {
    if (channel >= 0 && channel < ChannelEvents::kMaxChannels && channels_[channel] != Channel::Free) end(channel);
  }
  void stopAllChannels() override {
    for (int c = 0; c < ChannelEvents::kMaxChannels; ++c) stopChannel(c);
  }

private:
  enum class Channel { Free, Once, Looping };
  void end(int c) {
    channels_[c] = Channel::Free;
    if (events_) events_->finished(c);
  }

  ChannelEvents* events_ = nullptr;
  MusicState music_ = MusicState::Stopped;
  std::array<Channel, ChannelEvents::kMaxChannels> channels_{};
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace engine

// An audio backend that plays nothing and writes down what it was asked,
// for tests that must see the mixer's side of the game's sound calls.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct MixerLog {
  std::vector<std::string>
      calls;  // "music loop <path>", "pause", "effect <channel> loop=<0|1> <path>", "stop <channel>", ...
  engine::MusicState music = engine::MusicState::Stopped;
  std::string musicPath;  // the music started last
  // Its last path part ("bg.mp3").
  std::string musicFile() const { return musicPath.substr(musicPath.rfind('/') + 1); }
  std::vector<bool> busy = std::vector<bool>(16, false);
  engine::ChannelEvents* events = nullptr;
  // Effects started from a file of that name (a whole last path part).
  int played(const std::string& file) const {
    int n = 0;
    for (const auto& c : calls) {
      if (c.rfind("effect ", 0) != 0 || c.size() < file.size() + 1) continue;
      if (c.compare(c.size() - file.size(), file.size(), file) != 0) continue;
      char before = c[c.size() - file.size() - 1];
      n += (before == '/' || before == ' ') ? 1 : 0;
    }
    return n;
  }
  int count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
  }
};

struct NamedClip : engine::AudioClip {
  explicit NamedClip(std::string p) : path(std::move(p)) {}
  std::string path;
};

class RecordingMixer : public engine::AudioBackend {
public:
  explicit RecordingMixer(std::shared_ptr<MixerLog> log) : log_(std::move(log)) {}
  bool open(engine::ChannelEvents* events, std::string*) override {
    log_->events = events;
    return true;
  }
  void close() override {}
  std::unique_ptr<engine::AudioClip> loadMusic(const std::string& path, std::string*) override {
    return std::make_unique<NamedClip>(path);
  }
  std::unique_ptr<engine::AudioClip> loadEffect(const std::string& path, std::string*) override {
    return std::make_unique<NamedClip>(path);
  }
  bool playMusic(engine::AudioClip& clip, bool loop) override {
    log_->musicPath = static_cast<NamedClip&>(clip).path;
    log_->calls.push_back((loop ? "music loop " : "music once ") + log_->musicPath);
    log_->music = engine::MusicState::Playing;
    return true;
  }
  void stopMusic() override {
    log_->calls.push_back("stop music");
    log_->music = engine::MusicState::Stopped;
  }
  void pauseMusic() override {
    log_->calls.push_back("pause");
    if (log_->music == engine::MusicState::Playing) log_->music = engine::MusicState::Paused;
  }
  void resumeMusic() override {
    log_->calls.push_back("resume");
    if (log_->music == engine::MusicState::Paused) log_->music = engine::MusicState::Playing;
  }
  engine::MusicState musicState() const override { return log_->music; }
  int playEffect(engine::AudioClip& clip, bool loop, float, float, float) override {
    for (std::size_t c = 0; c < log_->busy.size(); ++c) {
      if (log_->busy[c]) continue;
      log_->busy[c] = true;
      log_->calls.push_back("effect " + std::to_string(c) + (loop ? " loop=1 " : " loop=0 ") +
                            static_cast<NamedClip&>(clip).path);
      return static_cast<int>(c);
    }
    return -1;
  }
  void stopChannel(int channel) override {
    log_->calls.push_back("stop " + std::to_string(channel));
    if (channel >= 0 && channel < static_cast<int>(log_->busy.size()) && log_->busy[channel]) {
      log_->busy[channel] = false;
      log_->events->finished(channel);
    }
  }
  void stopAllChannels() override {
    log_->calls.push_back("stop all");
    for (std::size_t c = 0; c < log_->busy.size(); ++c) {
      if (log_->busy[c]) {
        log_->busy[c] = false;
        log_->events->finished(static_cast<int>(c));
      }
    }
  }

private:
  std::shared_ptr<MixerLog> log_;
};

#include "audio/RuvoSoundManager.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Audio.h"
#include "state/FreshLaunch.h"

using engine::Audio;
using engine::MusicState;

RuvoSoundManager* RuvoSoundManager::getInstance() {
  static RuvoSoundManager* instance = FreshLaunch::track(new RuvoSoundManager(), &RuvoSoundManager::resetForTests);
  return instance;
}

void RuvoSoundManager::startWantedMusic() {
  loadedMusic = wantedMusic;
  if (wantedMusic.empty())
    Audio::instance().stopMusic();
  else
    Audio::instance().playMusic(wantedMusic, true);
}

void RuvoSoundManager::onPlayBgSound(const std::string& file) {
  wantedMusic = file;
  const bool same = file == loadedMusic && Audio::instance().musicState() != MusicState::Stopped;
  if (!musicOn) {
    // Another piece must not resume later in place of this one.
    if (!same && !loadedMusic.empty()) {
      Audio::instance().stopMusic();
      loadedMusic.clear();
    }
    return;
  }
  if (!same)
    startWantedMusic();
  else if (Audio::instance().musicState() == MusicState::Paused)
    Audio::instance().resumeMusic();
}

void RuvoSoundManager::onPlayOverBgSound(const std::string& file) {
  if (wantedMusic != file) underMusic = wantedMusic;
  onPlayBgSound(file);
}

void RuvoSoundManager::onEndOverBgSound(const std::string& file) {
  if (wantedMusic == file) onPlayBgSound(underMusic);
}

void RuvoSoundManager::onPreloaderBgSound(const std::string& file) { Audio::instance().preloadMusic(file); }

void RuvoSoundManager::onPlayEffect(const std::string& file) {
  if (soundOn) Audio::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void RuvoSoundManager::onPreloadEffect(const std::string& file) { Audio::instance().preloadEffect(file); }

void RuvoSoundManager::onRandomEffect() {
  // Two calls in three end here; the rest pick a tool number from 1 to 3, so each file has a
  // chance of 1/3 x 1/3 = 1/9.
  if (lrand48() % 3 != 2) return;
  long n = lrand48() % 3 + 1;
  char name[32];
  std::snprintf(name, sizeof name, "tool%ld.mp3", n);
  onPlayEffect(name);
}

void RuvoSoundManager::onPlayLoopEffect(const std::string& file) {
  if (!soundOn) return;
  unsigned id = Audio::instance().playEffect(file, true, 1.0f, 0.0f, 1.0f);
  loopEffects.push_back({file, id});
}

void RuvoSoundManager::onStopLoopEffect(const std::string& file) {
  if (!soundOn) return;
  for (auto it = loopEffects.begin(); it != loopEffects.end(); ++it) {
    // New loops go to the back, so the first match is the oldest: with ids 5 and 9 running for one
    // file, this call stops 5 and the next one 9.
    if (it->name == file) {
      Audio::instance().stopEffect(it->soundId);
      loopEffects.erase(it);
      return;
    }
  }
}

void RuvoSoundManager::onStopSound() {
  soundOn = false;
  Audio::instance().stopAllEffects();
  loopEffects.clear();
}

void RuvoSoundManager::onPlaySound() { soundOn = true; }

void RuvoSoundManager::onStopMusic() {
  musicOn = false;
  Audio::instance().pauseMusic();
}

void RuvoSoundManager::onPlayMusic() {
  musicOn = true;
  if (wantedMusic.empty()) return;
  // Paused music of the same piece goes on from where it was; anything else
  // (stopped, never started, or another piece) starts the wanted piece.
  if (loadedMusic == wantedMusic && Audio::instance().musicState() == MusicState::Paused)
    Audio::instance().resumeMusic();
  else if (loadedMusic != wantedMusic || Audio::instance().musicState() == MusicState::Stopped)
    startWantedMusic();
}

void RuvoSoundManager::resetForTests() {
  soundOn = true;
  musicOn = true;
  wantedMusic.clear();
  loadedMusic.clear();
  underMusic.clear();
  loopEffects.clear();
}

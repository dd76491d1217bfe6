/*
 * Passes sound requests on to the engine's audio, with soundOn deciding which of them are heard.
 * Preloads ignore the switch, effects are dropped while it is off, and loops are recorded with
 * their sound id because the engine stops an effect by id, not by file name.
 */
#include "audio/RuvoSoundManager.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Audio.h"
#include "state/FreshLaunch.h"

using engine::Audio;

RuvoSoundManager* RuvoSoundManager::getInstance() {
  static RuvoSoundManager* instance = FreshLaunch::track(new RuvoSoundManager(), &RuvoSoundManager::resetForTests);
  return instance;
}

void RuvoSoundManager::onPlayBgSound(const std::string& file) {
  Audio::instance().playMusic(file, true);
  // With the switch off the music is stopped at once but stays loaded.
  // Switching sound on later only resumes paused music, so this one stays
  // silent until it is played again.
  if (!soundOn) Audio::instance().stopMusic();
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
  // The ids belong to effects that have just been stopped.
  loopEffects.clear();
  Audio::instance().pauseMusic();
}

void RuvoSoundManager::onPlaySound() {
  soundOn = true;
  Audio::instance().resumeMusic();
}

void RuvoSoundManager::resetForTests() {
  soundOn = true;
  loopEffects.clear();
}

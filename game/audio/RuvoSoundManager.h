// The one gate for music and effects: carries the player's sound switch
// (which silences effects as well as music) and keeps the looping effects it
// started so a screen can stop its own loop by file name.
#pragma once
#include <string>
#include <vector>

struct LOOPEFFECT {
  std::string name;
  unsigned int soundId = 0;
};

class RuvoSoundManager {
public:
  static RuvoSoundManager* getInstance();

  void onPlayBgSound(const std::string& file);
  void onPreloaderBgSound(const std::string& file);
  void onPlayEffect(const std::string& file);
  void onPreloadEffect(const std::string& file);
  // One time in three, one of tool1.mp3 .. tool3.mp3.
  void onRandomEffect();
  void onPlayLoopEffect(const std::string& file);
  // Stops the oldest running loop of that file.
  void onStopLoopEffect(const std::string& file);
  // Sound switch off: effects stopped, loops forgotten, music paused.
  void onStopSound();
  // Sound switch on: music resumed (loops are not restarted).
  void onPlaySound();

  bool getSoundOn() const { return soundOn; }
  const std::vector<LOOPEFFECT>& getLoopEffects() const { return loopEffects; }
  // Back to sound on and no loops (tests and the headless runner).
  void resetForTests();

private:
  RuvoSoundManager() = default;
  bool soundOn = true;
  std::vector<LOOPEFFECT> loopEffects;
};

// The one gate for music and effects. It carries the player's two switches,
// music (the bar's music button) and sound effects (its sound button), each
// silencing only its own kind; it knows which piece of music the current
// screen wants, so music asked for while the music switch is off starts when
// the switch goes on again; and it keeps the looping effects it started so a
// screen can stop its own loop by file name.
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

  // The screen's background music, looping. Asking again for the piece that
  // is already playing (or paused by the switch) lets it go on from where it
  // is; another piece replaces it. With the music switch off nothing is
  // heard, and the piece asked for last starts when the switch goes on.
  void onPlayBgSound(const std::string& file);
  void onPreloaderBgSound(const std::string& file);
  // Music of a view laid over the screen (a mini-game over the map). When
  // it ends, the screen's own piece comes back, unless a screen change has
  // asked for another one meanwhile.
  void onPlayOverBgSound(const std::string& file);
  void onEndOverBgSound(const std::string& file);
  // The piece asked for last (empty: none yet).
  const std::string& getBgSound() const { return wantedMusic; }

  void onPlayEffect(const std::string& file);
  void onPreloadEffect(const std::string& file);
  // One time in three, one of tool1.mp3 .. tool3.mp3.
  void onRandomEffect();
  void onPlayLoopEffect(const std::string& file);
  // Stops the oldest running loop of that file.
  void onStopLoopEffect(const std::string& file);

  // Effects switch off: effects stopped, loops forgotten; the music goes on.
  void onStopSound();
  // Effects switch on (loops are not restarted).
  void onPlaySound();
  // Music switch off: the music is paused; effects go on.
  void onStopMusic();
  // Music switch on: the paused music resumes, or the piece asked for while
  // the switch was off starts.
  void onPlayMusic();

  bool getSoundOn() const { return soundOn; }
  bool getMusicOn() const { return musicOn; }
  const std::vector<LOOPEFFECT>& getLoopEffects() const { return loopEffects; }
  // Back to both switches on, no music asked for and no loops (tests and the
  // headless runner).
  void resetForTests();

private:
  RuvoSoundManager() = default;
  void startWantedMusic();

  bool soundOn = true;
  bool musicOn = true;
  std::string wantedMusic;  // what the screen asked for
  std::string loadedMusic;  // what the mixer was last told to play
  std::string underMusic;   // the screen's piece under an overlaid view's
  std::vector<LOOPEFFECT> loopEffects;
};

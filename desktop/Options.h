// Command-line options of the desktop executable.
#pragma once
#include <string>

struct Options {
  int width = 540;
  int height = 816;
  bool headless = false;
  bool sound = false;        // headless: play through SDL's audio driver instead of no device
  int frames = -1;           // < 0: window runs until closed, headless runs kDefaultHeadlessFrames
  std::string shot;          // picture of the final frame, "" = none
  std::string checkContent;  // folder to validate instead of running, "" = run
  std::string content;       // content folder, "" = the generated pack beside the build
  std::string dataDir;       // settings folder, "" = the user's data folder
  std::string script;        // script of player steps to play, "" = none
  std::string hostLog;       // file for the desktop host's call lines, "" = none
  bool demo = false;         // the engine demo scene instead of the game
  bool quiet = false;        // no screen, host or start-up lines on stderr
  long long monkeySeed = -1;     // >= 0: random play with this seed instead of a script
  long long monkeyEvents = 1000; // events the random play makes
  bool monkeyGateOnly = false;   // the random play taps only at the grown-ups' gate
  bool help = false;

  static constexpr int kDefaultHeadlessFrames = 60;
};

// Parses argv[1..]. Returns false with a one-line reason in *error for an
// unknown option, a missing value or a value out of range; *out is then
// unspecified.
bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error);

// The usage text, one option per line.
std::string usageText(const std::string& program);

// Command-line options of the desktop executable.
#pragma once
#include <string>

struct Options {
  int width = 540;
  int height = 816;
  bool headless = false;
  bool sound = false;             // headless: play through SDL's audio driver instead of no device
  int frames = -1;                // < 0: window runs until closed, headless runs kDefaultHeadlessFrames
  std::string shot;               // picture of the final frame, "" = none
  std::string checkContent;       // folder to validate instead of running, "" = run
  std::string content;            // content folder, "" = the generated pack beside the build
  std::string dataDir;            // settings folder, "" = the user's data folder
  std::string script;             // script of player steps to play, "" = none
  std::string hostLog;            // file for the desktop host's call lines, "" = none
  bool demo = false;              // the engine demo scene instead of the game
  bool quiet = false;             // no screen, host or start-up lines on stderr
  long long monkeySeed = -1;      // >= 0: random play with this seed instead of a script
  long long monkeyEvents = 1000;  // events the random play makes
  bool monkeyGateOnly = false;    // the random play taps only at the grown-ups' gate
  bool help = false;

  static constexpr int kDefaultHeadlessFrames = 60;
};

// Parses argv[1..]. Returns false with a one-line reason in *error for an
// unknown option, a missing value or a value out of range; *out is then
// unspecified.
bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error);

// The files and folders the game reads (--script, --content,
// --check-content), each taken where the user stands; one that is not there
// but is in the project's own folder `projectRoot` (given relative to it, as
// the README's examples are) is taken from there, so the examples work from
// any folder. What the game writes (--shot, --host-log, --data-dir) always
// goes where the user stands.
void findProjectInputs(Options* options, const std::string& projectRoot);

// Why no window can be opened, or "" when one may be: no display to show it
// on (no DISPLAY, no WAYLAND_DISPLAY), unless the caller picked SDL's video
// driver itself (SDL_VIDEODRIVER). `env` reads the environment.
std::string noDisplayReason(const char* (*env)(const char* name));
// The same once SDL has chosen its video driver: its offscreen and dummy
// drivers open a window nobody can see, unless asked for by name.
std::string noDisplayReason(const char* (*env)(const char* name), const std::string& videoDriver);

// The usage text, one option per line.
std::string usageText(const std::string& program);

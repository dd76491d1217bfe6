#include "Options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool parseInt(const std::string& text, long lo, long hi, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // Text left over after the digits is refused, as in 12px. A number too big for long comes back
  // from strtol clamped to LONG_MAX or LONG_MIN, which the callers' bounds then refuse.
  if (*end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// "WxH" with both sides 1..16384.
bool parseSize(const std::string& text, int* w, int* h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  // 1080x1920 splits at the first x. 10x20x30 leaves 20x30 for the second half and fails there;
  // x816 fails on its empty first half.
  return parseInt(text.substr(0, x), 1, 16384, w) && parseInt(text.substr(x + 1), 1, 16384, h);
}

struct StringOption {
  const char* name;
  // Names a field rather than an address, so the constant table can be applied to the local
  // Options of each parse.
  std::string Options::*field;
  const char* what;
};

const StringOption kStringOptions[] = {
    {"--shot", &Options::shot, "a file name"},     {"--check-content", &Options::checkContent, "a folder"},
    {"--content", &Options::content, "a folder"},  {"--data-dir", &Options::dataDir, "a folder"},
    {"--script", &Options::script, "a file name"}, {"--host-log", &Options::hostLog, "a file name"},
};

const StringOption* findStringOption(const std::string& arg) {
  for (const StringOption& so : kStringOptions) {
    if (arg == so.name) return &so;
  }
  return nullptr;
}

}  // namespace

bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--window") {
      if (!value(&v)) return false;
      if (!parseSize(v, &o.width, &o.height)) {
        *error = "--window wants WxH with sides 1..16384, got \"" + v + "\"";
        return false;
      }
    } else if (arg == "--frames") {
      if (!value(&v)) return false;
      if (!parseInt(v, 0, 100000000, &o.frames)) {
        *error = "--frames wants a count 0..100000000, got \"" + v + "\"";
        return false;
      }
    } else if (arg == "--sound") {
      o.sound = true;
    } else if (arg == "--gate-only") {
      o.monkeyGateOnly = true;
    } else if (arg == "--monkey" || arg == "--events") {
      if (!value(&v)) return false;
      char* end = nullptr;
      errno = 0;
      long long n = std::strtoll(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || errno == ERANGE || n < (arg == "--monkey" ? 0 : 1)) {
        *error = arg + " wants a whole number " + (arg == "--monkey" ? ">= 0" : ">= 1") + ", got \"" + v + "\"";
        return false;
      }
      (arg == "--monkey" ? o.monkeySeed : o.monkeyEvents) = n;
    } else if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--quiet") {
      o.quiet = true;
    } else if (const StringOption* so = findStringOption(arg)) {
      std::string* target = &(o.*(so->field));
      if (!value(target)) return false;
      if (target->empty()) {
        *error = arg + " wants " + so->what;
        return false;
      }
    } else {
      *error = "unknown option \"" + arg + "\"";
      return false;
    }
  }
  *out = o;
  return true;
}

std::string usageText(const std::string& program) {
  return "usage: " + program +
         " [options]\n"
         "  --window WxH          window (or headless output) size in pixels, default 540x816\n"
         "  --headless            no window: draw into memory, fixed 1/60 s frames\n"
         "  --sound               headless: play sound through SDL's audio driver (default: no audio device)\n"
         "  --frames N            stop after N frames (headless default " +
         std::to_string(Options::kDefaultHeadlessFrames) +
         ")\n"
         "  --shot FILE           write the final frame to FILE (.png or .jpg)\n"
         "  --check-content DIR   validate a content folder and exit\n"
         "  --content DIR         content folder (default: the generated pack of the build)\n"
         "  --data-dir DIR        folder of the saved progress (default: the user's data folder)\n"
         "  --script FILE         play the player steps in FILE, then exit (status 1 on a failed step)\n"
         "  --host-log FILE       append every call into the host to FILE\n"
         "  --monkey SEED         play at random with this seed (checking coins, progress, screens, memory)\n"
         "  --events N            how many events --monkey plays (default 1000)\n"
         "  --gate-only           --monkey only taps at the grown-ups' gate (events = taps) and reports its pass rate\n"
         "  --demo                show the engine demo scene instead of the game\n"
         "  --quiet               no \"screen:\" and \"host:\" lines (nor the start-up notes) on stderr\n"
         "  keys in a window: Escape = back, F1 = host reports a reward video ready, F2 = video closed,\n"
         "                    F11 = full screen; close the window to quit\n"
         "  --help                this text\n";
}

namespace {
bool present(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

const char* const kNoDisplay =
    "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
    "add --headless to play without a window";
}  // namespace

void findProjectInputs(Options* options, const std::string& projectRoot) {
  if (projectRoot.empty()) return;
  for (std::string* path : {&options->script, &options->content, &options->checkContent}) {
    if (path->empty() || (*path)[0] == '/' || present(*path)) continue;
    const std::string inProject = projectRoot + "/" + *path;
    if (present(inProject)) *path = inProject;
  }
}

std::string noDisplayReason(const char* (*env)(const char* name)) {
  auto set = [env](const char* name) {
    const char* v = env(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return "";
  return kNoDisplay;
}

std::string noDisplayReason(const char* (*env)(const char* name), const std::string& videoDriver) {
  const char* chosen = env("SDL_VIDEODRIVER");
  if (chosen && *chosen) return "";
  if (videoDriver != "offscreen" && videoDriver != "dummy") return "";
  return "no display to open a window on (SDL found none and fell back to \"" + videoDriver +
         "\"); add --headless to play without a window";
}

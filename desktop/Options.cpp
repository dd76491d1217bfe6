#include "Options.h"

#include <cstdlib>
#include <cstring>

namespace {

bool parseInt(const std::string& text, long lo, long hi, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// "WxH" with both sides 1..16384.
bool parseSize(const std::string& text, int* w, int* h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  return parseInt(text.substr(0, x), 1, 16384, w) && parseInt(text.substr(x + 1), 1, 16384, h);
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
    } else if (arg == "--shot") {
      if (!value(&o.shot)) return false;
      if (o.shot.empty()) {
        *error = "--shot wants a file name";
        return false;
      }
    } else if (arg == "--check-content") {
      if (!value(&o.checkContent)) return false;
      if (o.checkContent.empty()) {
        *error = "--check-content wants a folder";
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
         "  --frames N            stop after N frames (headless default " +
         std::to_string(Options::kDefaultHeadlessFrames) +
         ")\n"
         "  --shot FILE           write the final frame to FILE (.png or .jpg)\n"
         "  --check-content DIR   validate a content folder and exit\n"
         "  --help                this text\n";
}

#include "Script.h"

#include <climits>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/RuvoMain.h"
#include "economy/RuvoLockManager.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "framework/RuvoScreenManager.h"
#include "overlay/GrownUpGate.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

bool parseNumber(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Seconds as a count of 1/60 s frames: false for a negative time or one whose
// frame count does not fit an int (it would wrap into another count).
bool parseFrames(const std::string& s, int* frames) {
  double seconds;
  if (!parseNumber(s, &seconds) || seconds < 0 || seconds / kFrame > INT_MAX) return false;
  *frames = static_cast<int>(std::lround(seconds / kFrame));
  return true;
}

// A whole number in [lo, hi]; anything else (a fraction, out of range) is
// false rather than converted to some other int.
bool parseWhole(const std::string& s, double lo, double hi, int* out) {
  double v;
  if (!parseNumber(s, &v) || v != std::floor(v) || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

class Runner {
public:
  Runner(Platform& platform, DesktopHost& host, std::ostream& out, const ScriptPlay& play)
      : platform_(platform), host_(host), out_(out), play_(play) {}

  // Returns false with *why set when the step fails.
  bool step(const std::vector<std::string>& w, std::string* why) {
    const std::string& cmd = w[0];
    if (cmd == "wait" && w.size() == 2) {
      int n;
      if (!parseFrames(w[1], &n)) return fail(why, "wants seconds");
      frames(n);
      return true;
    }
    if (cmd == "tap" && w.size() == 2) {
      Vec2 p;
      if (!target(w[1], &p, why)) return false;
      Input& in = Director::instance().input();
      in.touchDown(p);
      in.touchUp(p);
      frames(1);
      out_ << "  at " << p.x << "," << p.y << "\n";
      return true;
    }
    if (cmd == "drag" && w.size() >= 4) {
      // Through every target in turn, the time shared evenly between the
      // legs: a rub is a drag with several legs.
      std::vector<Vec2> points(w.size() - 2);
      int n;
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (!target(w[i + 1], &points[i], why)) return false;
      }
      if (!parseFrames(w.back(), &n)) return fail(why, "wants seconds");
      Input& in = Director::instance().input();
      in.touchDown(points.front());
      frames(1);
      int legs = static_cast<int>(points.size()) - 1;
      int perLeg = std::max(1, n / legs);
      for (int leg = 0; leg < legs; ++leg) {
        Vec2 a = points[leg], b = points[leg + 1];
        for (int i = 1; i <= perLeg; ++i) {
          float t = static_cast<float>(i) / static_cast<float>(perLeg);
          in.touchMove(a + (b - a) * t);
          frames(1);
        }
      }
      in.touchUp(points.back());
      frames(1);
      return true;
    }
    if (cmd == "back" && w.size() == 1) {
      Input& in = Director::instance().input();
      in.keyDown(Key::Back);
      in.keyUp(Key::Back);
      frames(1);
      return true;
    }
    if (cmd == "shot" && w.size() == 2) {
      if (!platform_.saveScreenshot(w[1])) return fail(why, "could not write " + w[1]);
      return true;
    }
    if (cmd == "host" && w.size() == 2) {
      if (w[1] == "reward-ready") host_.simulateRewardVideoReady();
      else if (w[1] == "reward-closed") host_.simulateRewardVideoClosed();
      else return fail(why, "unknown host event " + w[1]);
      frames(1);
      return true;
    }
    if (cmd == "screen" && w.size() == 2) {
      int n;
      if (!parseWhole(w[1], SCENE_LOGO, SCENE_SHOW, &n)) return fail(why, "wants a screen number 1..9");
      RuvoScreenManager::getInstance()->changeScene(static_cast<CURRENTSCENE>(n));
      frames(1);
      return true;
    }
    if (cmd == "set" && w.size() == 4 && w[1] == "data") {
      if (!RuvoData::getInstance()->assign(w[2], w[3]))
        return fail(why, "cannot set game-state property " + w[2] + " to " + w[3]);
      return true;
    }
    if (cmd == "restart" && w.size() == 1) {
      if (!relaunchGame()) return fail(why, "the game did not start again");
      frames(1);
      return true;
    }
    if (cmd == "seed" && w.size() == 2) {
      int n;
      if (!parseWhole(w[1], 0, INT_MAX, &n)) return fail(why, "wants a whole number >= 0");
      srand48(n);
      return true;
    }
    if (cmd == "gate" && w.size() == 2 && (w[1] == "pass" || w[1] == "fail")) return answerGate(w[1] == "pass", why);
    if (cmd == "expect" && w.size() >= 2) return expect(w, why);
    return fail(why, "unknown command or wrong number of words");
  }

private:
  // Taps the open gate's keys as a grown-up would: the asked numbers, or
  // (fail) the same numbers with the first one wrong, which must leave the
  // gate open with a new question.
  bool answerGate(bool pass, std::string* why) {
    GrownUpGate* gate = GrownUpGate::current();
    if (!gate) return fail(why, "no grown-ups' gate is open");
    std::vector<int> digits = gate->question();
    if (!pass && !digits.empty()) digits[0] = (digits[0] + 1) % 10;
    Input& in = Director::instance().input();
    for (int d : digits) {
      Node* key = gate->key(d);
      if (!key) return fail(why, "the gate has no key " + std::to_string(d));
      const Size size = key->contentSize();
      const Vec2 p = key->toWorld(Vec2(size.width * 0.5f, size.height * 0.5f));
      in.touchDown(p);
      in.touchUp(p);
      frames(1);
    }
    if (pass && GrownUpGate::current()) return fail(why, "the gate is still open after the right answer");
    if (!pass && GrownUpGate::current() != gate) return fail(why, "the gate closed after a wrong answer");
    return true;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) platform_.step(kFrame);
  }

  static bool fail(std::string* why, const std::string& text) {
    *why = text;
    return false;
  }

  bool target(const std::string& t, Vec2* p, std::string* why) {
    auto xy = split(t, ',');
    double x, y;
    if (xy.size() == 2 && parseNumber(xy[0], &x) && parseNumber(xy[1], &y)) {
      *p = Vec2(static_cast<float>(x), static_cast<float>(y));
      if (play_.takenOnWidth > 0 && play_.takenOnHeight > 0) {
        const Size now = Director::instance().windowSize();
        *p = Vec2(p->x * now.width / play_.takenOnWidth, p->y * now.height / play_.takenOnHeight);
      }
      return true;
    }
    Node* n = findNodeByPath(t);
    if (!n) return fail(why, "no node " + t);
    Size s = n->contentSize();
    *p = n->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
    if (!p->valid()) return fail(why, "node " + t + " has no place on screen");
    return true;
  }

  bool expect(const std::vector<std::string>& w, std::string* why) {
    const std::string& what = w[1];
    if ((what == "visible" || what == "hidden") && w.size() == 3) {
      Node* n = findNodeByPath(w[2]);
      if (!n) return fail(why, "no node " + w[2]);
      bool shown = n->visibleInTree();
      if (shown != (what == "visible")) return fail(why, w[2] + (shown ? " is visible" : " is hidden"));
      return true;
    }
    if (what == "opacity" && w.size() == 4) {
      Node* n = findNodeByPath(w[2]);
      int want;
      if (!n) return fail(why, "no node " + w[2]);
      if (!parseWhole(w[3], 0, 255, &want)) return fail(why, "wants an opacity");
      if (n->opacity() != want)
        return fail(why, "expected opacity " + w[3] + ", got " + std::to_string(n->opacity()));
      return true;
    }
    if (what == "scene" && w.size() == 3) {
      int got = RuvoScreenManager::getInstance()->getCurrentScene();
      if (std::to_string(got) != w[2]) return fail(why, "expected scene " + w[2] + ", got " + std::to_string(got));
      return true;
    }
    if (what == "data" && w.size() == 4) {
      std::string got;
      if (!RuvoData::getInstance()->describe(w[2], &got)) return fail(why, "no game-state property " + w[2]);
      if (got != w[3]) return fail(why, "expected " + w[2] + " = " + w[3] + ", got " + got);
      return true;
    }
    if (what == "host" && (w.size() == 3 || w.size() == 4)) {
      int got = host_.callCount(w[2]);
      if (w.size() == 3) {
        if (got < 1) return fail(why, "the host never saw " + w[2]);
        return true;
      }
      int want;
      if (!parseWhole(w[3], 0, INT_MAX, &want)) return fail(why, "wants a count");
      if (got != want)
        return fail(why, "expected " + w[3] + " calls of " + w[2] + ", got " + std::to_string(got));
      return true;
    }
    if (what == "text" && w.size() == 4) {
      auto* label = dynamic_cast<Label*>(findNodeByPath(w[2]));
      if (!label) return fail(why, "no label " + w[2]);
      if (label->text() != w[3]) return fail(why, "expected " + w[2] + " to show " + w[3] + ", got " + label->text());
      return true;
    }
    if ((what == "locked" || what == "unlocked") && w.size() == 4) {
      int number;
      if (!parseWhole(w[3], INT_MIN, INT_MAX, &number)) return fail(why, "wants a number");
      const bool locked = RuvoLockManager::getInstance()->getIsLock(w[2], number);
      if (locked != (what == "locked")) return fail(why, w[2] + " " + w[3] + (locked ? " is locked" : " is open"));
      return true;
    }
    if (what == "file" && (w.size() == 3 || w.size() == 5)) {
      // Relative paths are in the data folder, where the game writes.
      std::string path = w[2];
      if (path[0] != '/') path = joinPath(Settings::instance().folder(), path);
      if (!isRegularFile(path)) return fail(why, "no file " + path);
      if (w.size() == 3) return true;
      int width, height;
      if (!parseWhole(w[3], 1, INT_MAX, &width) || !parseWhole(w[4], 1, INT_MAX, &height))
        return fail(why, "wants a width and a height");
      std::string problem;
      Strong<Image> picture(Image::decodeFile(path, &problem));
      if (!picture) return fail(why, path + " is not a picture: " + problem);
      if (picture->width() != width || picture->height() != height)
        return fail(why, path + " is " + std::to_string(picture->width()) + "x" + std::to_string(picture->height()) +
                             ", expected " + w[3] + "x" + w[4]);
      return true;
    }
    return fail(why, "unknown expectation");
  }

  Platform& platform_;
  DesktopHost& host_;
  std::ostream& out_;
  ScriptPlay play_;
};
}  // namespace

bool relaunchGame() {
  const std::string folder = Settings::instance().folder();
  GameSetup setup;
  setup.contentRoot = Files::instance().root();
  setup.settingsFolder = folder;
  RuvoMain::resetForTests();
  // Forget what is in memory: the new launch reads what is on disk.
  Settings::instance().reset();
  return startGame(std::move(setup));
}

Node* findNodeByPath(const std::string& path) {
  Node* scene = Director::instance().runningScene();
  if (!scene || path.empty()) return nullptr;
  auto names = split(path, '/');
  if (names.empty()) return nullptr;
  Node* n = scene->name() == names[0] ? scene : scene->findDescendant(names[0]);
  for (std::size_t i = 1; n && i < names.size(); ++i) n = n->childByName(names[i]);
  return n;
}

int runScript(const std::string& path, Platform& platform, DesktopHost& host, std::ostream& out) {
  return runScript(path, platform, host, out, ScriptPlay());
}

int runScript(const std::string& path, Platform& platform, DesktopHost& host, std::ostream& out,
              const ScriptPlay& play) {
  // A folder opens like a file and then reads as empty: it must not pass as
  // a script whose every step held.
  std::ifstream in(path);
  if (!in || !isRegularFile(path)) {
    out << "script: cannot read " << path << "\n";
    return 2;
  }
  Runner runner(platform, host, out, play);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    std::string why;
    bool ok = runner.step(w, &why);
    out << "script:" << number << ": " << line << (ok ? "  ok" : "  FAILED: " + why) << "\n";
    if (!ok && play.keepGoing && play.failed) {
      ++*play.failed;
    } else if (!ok) {
      return 1;
    }
  }
  out << "script: all steps held\n";
  return 0;
}

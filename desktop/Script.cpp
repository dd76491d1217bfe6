#include "Script.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/RuvoMain.h"
#include "app/ScreenRows.h"
#include "economy/RuvoLockManager.h"
#include "engine/Audio.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "framework/RuvoScreenManager.h"
#include "kit/RuvoDropView.h"
#include "overlay/GrownUpGate.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Empty parts between separators are kept, but a separator at the very end adds none: a/b/ gives a
// and b, and an empty string gives no parts.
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
  // strtod also reads inf and nan and turns an overflow such as 1e999 into infinity, so only
  // finite results pass.
  if (*end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Seconds as a count of 1/60 s frames: false for a negative time or one whose
// frame count does not fit an int (it would wrap into another count).
bool parseFrames(const std::string& s, int* frames) {
  double seconds;
  // The limit is tested while the count is still a double, before it is rounded. 0.5 s gives 30
  // frames and 0.004 s rounds to 0.
  if (!parseNumber(s, &seconds) || seconds < 0 || seconds / kFrame > INT_MAX) return false;
  *frames = static_cast<int>(std::lround(seconds / kFrame));
  return true;
}

// A whole number in [lo, hi]; anything else (a fraction, out of range) is
// false rather than converted to some other int.
bool parseWhole(const std::string& s, double lo, double hi, int* out) {
  double v;
  // Testing the double first means the cast cannot overflow. 2.0 and 1e2 pass, 2.5 does not.
  if (!parseNumber(s, &v) || v != std::floor(v) || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// A count or opacity to expect: one whole number, or a range "LO..HI"
// (both ends in), each within [lo, hi].
struct Range {
  int low = 0;
  int high = 0;
  bool holds(int v) const { return v >= low && v <= high; }
  std::string text() const {
    return low == high ? std::to_string(low) : std::to_string(low) + ".." + std::to_string(high);
  }
};
bool parseRange(const std::string& s, double lo, double hi, Range* out) {
  const auto dots = s.find("..");
  if (dots == std::string::npos) {
    if (!parseWhole(s, lo, hi, &out->low)) return false;
    out->high = out->low;
    return true;
  }
  return parseWhole(s.substr(0, dots), lo, hi, &out->low) && parseWhole(s.substr(dots + 2), lo, hi, &out->high) &&
         out->low <= out->high;
}

// Every node a path names: the first word matches the scene or any node
// below it (depth-first), each later word every child of that name.
std::vector<Node*> findAllByPath(const std::string& path) {
  std::vector<Node*> found;
  Node* scene = Director::instance().runningScene();
  auto names = split(path, '/');
  if (!scene || names.empty()) return found;
  std::vector<Node*> stack{scene};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->name() == names[0]) found.push_back(n);
    const auto& children = n->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  for (std::size_t i = 1; i < names.size(); ++i) {
    std::vector<Node*> next;
    for (Node* n : found) {
      for (Node* child : n->children()) {
        if (child->name() == names[i]) next.push_back(child);
      }
    }
    found.swap(next);
  }
  return found;
}

class Runner;
using Words = std::vector<std::string>;

// One command of the script language: its words (a second word for the
// expectations and touches), what follows them, what it does, and how many
// words in all it takes. The usage text is made from this table.
struct Command {
  const char* name;
  const char* args;
  const char* help;
  std::size_t minWords;
  std::size_t maxWords;
  bool (Runner::*run)(const Words& w, std::string* why);
};

class Runner {
public:
  Runner(Platform& platform, DesktopHost& host, std::ostream& out, const ScriptPlay& play)
      : platform_(platform), host_(host), out_(out), play_(play) {}

  static const std::vector<Command>& commands();

  // Returns false with *why set when the step fails.
  bool step(const Words& w, std::string* why) {
    const Command* command = find(w);
    if (!command) return fail(why, "unknown command or wrong number of words");
    return (this->*command->run)(w, why);
  }

private:
  // The longest matching name wins: "expect visible" before "expect".
  static const Command* find(const Words& w) {
    for (const Command& c : commands()) {
      const auto names = split(c.name, ' ');
      if (w.size() < names.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < names.size(); ++i) same = same && w[i] == names[i];
      if (same && w.size() >= c.minWords && w.size() <= c.maxWords) return &c;
    }
    return nullptr;
  }

  // ---- acting ----
  bool wait(const Words& w, std::string* why) {
    int n;
    if (!parseFrames(w[1], &n)) return fail(why, "wants seconds");
    frames(n);
    return true;
  }
  bool tap(const Words& w, std::string* why) {
    Vec2 p;
    if (!target(w[1], &p, why)) return false;
    Input& in = Director::instance().input();
    in.touchDown(p);
    in.touchUp(p);
    frames(1);
    out_ << "  at " << p.x << "," << p.y << "\n";
    return true;
  }
  bool drag(const Words& w, std::string* why) {
    // Through every target in turn, the time shared evenly between the
    // legs: a rub is a drag with several legs. A target aimed with the
    // dragged picture (PATH@X,Y) is aimed again every frame of the leg
    // that ends there: the picture comes up during the drag.
    std::vector<Vec2> points(w.size() - 2);
    int n;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!target(w[i + 1], &points[i], why)) return false;
    }
    if (!parseFrames(w.back(), &n)) return fail(why, "wants seconds");
    Input& in = Director::instance().input();
    in.touchDown(points.front());
    frames(1);
    const int legs = static_cast<int>(points.size()) - 1;
    const int perLeg = std::max(1, n / legs);
    for (int leg = 0; leg < legs; ++leg) {
      const Vec2 a = points[leg];
      const std::string& end = w[leg + 2];
      for (int i = 1; i <= perLeg; ++i) {
        // A node gone meanwhile leaves the aim where it was last.
        std::string ignored;
        if (end.find('@') != std::string::npos) target(end, &points[leg + 1], &ignored);
        const Vec2 b = points[leg + 1];
        float t = static_cast<float>(i) / static_cast<float>(perLeg);
        in.touchMove(a + (b - a) * t);
        frames(1);
      }
    }
    in.touchUp(points.back());
    frames(1);
    return true;
  }
  bool touch(const Words& w, std::string* why) {
    Input& in = Director::instance().input();
    Vec2 p = lastTouch_;
    if (w.size() == 3 && !target(w[2], &p, why)) return false;
    if (w[1] == "down") {
      if (in.touchActive()) return fail(why, "a finger is down already");
      in.touchDown(p);
    } else {
      if (!in.touchActive()) return fail(why, "no finger is down");
      if (w[1] == "move")
        in.touchMove(p);
      else
        in.touchUp(p);
    }
    lastTouch_ = p;
    frames(1);
    return true;
  }
  bool back(const Words&, std::string*) {
    Input& in = Director::instance().input();
    in.keyDown(Key::Back);
    in.keyUp(Key::Back);
    frames(1);
    return true;
  }
  bool shot(const Words& w, std::string* why) {
    if (!platform_.saveScreenshot(w[1])) return fail(why, "could not write " + w[1]);
    return true;
  }
  bool hostEvent(const Words& w, std::string* why) {
    if (w[1] == "reward-ready")
      host_.simulateRewardVideoReady();
    else if (w[1] == "reward-closed")
      host_.simulateRewardVideoClosed();
    else
      return fail(why, "unknown host event " + w[1]);
    frames(1);
    return true;
  }
  // Taps the open gate's keys as a grown-up would: the asked numbers, or
  // (fail) the same numbers with the first one wrong, which must leave the
  // gate open with a new question.
  bool gate(const Words& w, std::string* why) {
    if (w[1] != "pass" && w[1] != "fail") return fail(why, "wants pass or fail");
    const bool pass = w[1] == "pass";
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
  bool screen(const Words& w, std::string* why) {
    int lo = INT_MAX, hi = 0;
    for (const ScreenRow& row : installedScreenRows()) {
      lo = std::min(lo, static_cast<int>(row.screen));
      hi = std::max(hi, static_cast<int>(row.screen));
    }
    int n;
    if (!parseWhole(w[1], lo, hi, &n) || !ScreenTable::find(static_cast<CURRENTSCENE>(n)))
      return fail(why, "wants a screen number " + std::to_string(lo) + ".." + std::to_string(hi));
    RuvoScreenManager::getInstance()->changeScene(static_cast<CURRENTSCENE>(n));
    frames(1);
    return true;
  }
  bool setData(const Words& w, std::string* why) {
    if (!RuvoData::getInstance()->assign(w[2], w[3]))
      return fail(why, "cannot set game-state property " + w[2] + " to " + w[3]);
    return true;
  }
  bool restart(const Words&, std::string* why) {
    if (!relaunchGame()) return fail(why, "the game did not start again");
    frames(1);
    return true;
  }
  bool seed(const Words& w, std::string* why) {
    int n;
    if (!parseWhole(w[1], 0, INT_MAX, &n)) return fail(why, "wants a whole number >= 0");
    srand48(n);
    return true;
  }

  // ---- expectations ----
  bool expectShown(const Words& w, std::string* why) {
    Node* n = findNodeByPath(w[2]);
    if (!n) return fail(why, "no node " + w[2]);
    bool shown = n->visibleInTree();
    if (shown != (w[1] == "visible")) return fail(why, w[2] + (shown ? " is visible" : " is hidden"));
    return true;
  }
  bool expectMissing(const Words& w, std::string* why) {
    if (findNodeByPath(w[2])) return fail(why, "there is a node " + w[2]);
    return true;
  }
  bool expectCount(const Words& w, std::string* why) {
    Range want;
    if (!parseRange(w[3], 0, INT_MAX, &want)) return fail(why, "wants a count or a range LO..HI");
    const int got = static_cast<int>(findAllByPath(w[2]).size());
    if (!want.holds(got))
      return fail(why, "expected " + want.text() + " nodes " + w[2] + ", got " + std::to_string(got));
    return true;
  }
  bool expectOpacity(const Words& w, std::string* why) {
    Node* n = findNodeByPath(w[2]);
    Range want;
    if (!n) return fail(why, "no node " + w[2]);
    if (!parseRange(w[3], 0, 255, &want)) return fail(why, "wants an opacity or a range LO..HI");
    if (!want.holds(n->opacity()))
      return fail(why, "expected opacity " + want.text() + ", got " + std::to_string(n->opacity()));
    return true;
  }
  bool expectScene(const Words& w, std::string* why) {
    int got = RuvoScreenManager::getInstance()->getCurrentScene();
    if (std::to_string(got) != w[2]) return fail(why, "expected scene " + w[2] + ", got " + std::to_string(got));
    return true;
  }
  bool expectData(const Words& w, std::string* why) {
    std::string got;
    if (!RuvoData::getInstance()->describe(w[2], &got)) return fail(why, "no game-state property " + w[2]);
    if (got != w[3]) return fail(why, "expected " + w[2] + " = " + w[3] + ", got " + got);
    return true;
  }
  bool expectHost(const Words& w, std::string* why) {
    return expectTimes(w, host_.callCount(w[2]), "calls of " + w[2], "the host never saw " + w[2], why);
  }
  bool expectSound(const Words& w, std::string* why) {
    // Named as the game names it ("click_btn.mp3", "sound/bg.mp3"); a bare
    // file name also counts the same file asked for with a folder.
    int got = 0;
    for (const auto& [file, times] : Audio::instance().asked()) {
      const bool same =
          file == w[2] || (w[2].find('/') == std::string::npos && file.size() > w[2].size() &&
                           file.compare(file.size() - w[2].size() - 1, std::string::npos, "/" + w[2]) == 0);
      if (same) got += times;
    }
    return expectTimes(w, got, "plays of " + w[2], "the game never asked for the sound " + w[2], why);
  }
  // w[3], when given, is the exact count (or range); without it at least one.
  bool expectTimes(const Words& w, int got, const std::string& what, const std::string& never, std::string* why) {
    if (w.size() == 3) {
      if (got < 1) return fail(why, never);
      return true;
    }
    Range want;
    if (!parseRange(w[3], 0, INT_MAX, &want)) return fail(why, "wants a count or a range LO..HI");
    if (!want.holds(got)) return fail(why, "expected " + want.text() + " " + what + ", got " + std::to_string(got));
    return true;
  }
  bool expectText(const Words& w, std::string* why) {
    auto* label = dynamic_cast<Label*>(findNodeByPath(w[2]));
    if (!label) return fail(why, "no label " + w[2]);
    if (label->text() != w[3]) return fail(why, "expected " + w[2] + " to show " + w[3] + ", got " + label->text());
    return true;
  }
  bool expectLock(const Words& w, std::string* why) {
    int number;
    if (!parseWhole(w[3], INT_MIN, INT_MAX, &number)) return fail(why, "wants a number");
    const bool locked = RuvoLockManager::getInstance()->getIsLock(w[2], number);
    if (locked != (w[1] == "locked")) return fail(why, w[2] + " " + w[3] + (locked ? " is locked" : " is open"));
    return true;
  }
  bool expectFile(const Words& w, std::string* why) {
    // Relative paths are in the data folder, where the game writes.
    std::string path = w[2];
    if (path[0] != '/') path = joinPath(Settings::instance().folder(), path);
    if (!isRegularFile(path)) return fail(why, "no file " + path);
    if (w.size() == 3) return true;
    int width, height;
    if (w.size() == 4 && w[3] == "window") {
      // What a screenshot of the whole window measures, whatever size the
      // script is played at.
      const Size window = Director::instance().windowSize();
      width = static_cast<int>(window.width);
      height = static_cast<int>(window.height);
    } else if (w.size() != 5 || !parseWhole(w[3], 1, INT_MAX, &width) || !parseWhole(w[4], 1, INT_MAX, &height)) {
      return fail(why, "wants a width and a height, or window");
    }
    std::string problem;
    Strong<Image> picture(Image::decodeFile(path, &problem));
    if (!picture) return fail(why, path + " is not a picture: " + problem);
    if (picture->width() != width || picture->height() != height)
      return fail(why, path + " is " + std::to_string(picture->width()) + "x" + std::to_string(picture->height()) +
                           ", expected " + std::to_string(width) + "x" + std::to_string(height));
    return true;
  }
  bool expectPixel(const Words& w, std::string* why) {
    int x, y, tolerance;
    if (!parseWhole(w[2], 0, INT_MAX, &x) || !parseWhole(w[3], 0, INT_MAX, &y))
      return fail(why, "wants X Y in window pixels");
    if (w[4].size() != 6 || w[4].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return fail(why, "wants a colour RRGGBB");
    if (!parseWhole(w[5], 0, 255, &tolerance)) return fail(why, "wants a tolerance 0..255");
    const long rgb = std::strtol(w[4].c_str(), nullptr, 16);
    const int want[3] = {static_cast<int>(rgb >> 16 & 255), static_cast<int>(rgb >> 8 & 255),
                         static_cast<int>(rgb & 255)};
    platform_.step(kFrame);  // the frame as it stands now, drawn
    Strong<Image> frame(platform_.captureOutput());
    if (!frame) return fail(why, "no frame to look at (is there an output?)");
    if (x >= frame->width() || y >= frame->height())
      return fail(why, "(" + w[2] + ", " + w[3] + ") lies outside the " + std::to_string(frame->width()) + "x" +
                           std::to_string(frame->height()) + " frame");
    // Script points count from the lower-left corner, pictures from the top.
    const Color4B got = frame->pixel(x, frame->height() - 1 - y);
    const int have[3] = {got.r, got.g, got.b};
    for (int i = 0; i < 3; ++i) {
      if (std::abs(have[i] - want[i]) > tolerance) {
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x%02x", got.r, got.g, got.b);
        return fail(why, "expected " + w[4] + " within " + w[5] + ", got " + text);
      }
    }
    return true;
  }

  void frames(int n) {
    for (int i = 0; i < n && !quitAsked(platform_); ++i) platform_.step(kFrame);
  }

  static bool fail(std::string* why, const std::string& text) {
    *why = text;
    return false;
  }

  // A point "X,Y" as it is; a node at its centre, which must lie in the
  // window (a finger cannot touch a node scrolled or moved off screen);
  // "PATH@X,Y" where the finger must be for the dragged picture's point
  // X,Y (its own pixels from its top-left corner) to lie on the node's
  // centre, or the node's centre while nothing is dragged.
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
    std::string path = t;
    Vec2 held;
    bool aimHeld = false;
    if (const auto at = t.find('@'); at != std::string::npos) {
      path = t.substr(0, at);
      auto hx = split(t.substr(at + 1), ',');
      if (path.empty() || hx.size() != 2 || !parseNumber(hx[0], &x) || !parseNumber(hx[1], &y))
        return fail(why, "wants PATH@X,Y, not " + t);
      held = Vec2(static_cast<float>(x), static_cast<float>(y));
      aimHeld = true;
    }
    Node* n = findNodeByPath(path);
    if (!n) return fail(why, "no node " + path);
    Size s = n->contentSize();
    *p = n->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
    if (!p->valid()) return fail(why, "node " + path + " has no place on screen");
    if (Node* copy = aimHeld ? draggedPicture() : nullptr) {
      // The picture rides on the finger at its anchor: the finger goes
      // where the picture's point must be, less the point's offset.
      const Vec2 point = copy->toWorld(Vec2(held.x, copy->contentSize().height - held.y));
      const Vec2 finger = copy->parentToWorld(copy->position());
      if (point.valid() && finger.valid()) *p = *p - (point - finger);
    }
    const Size window = Director::instance().windowSize();
    if (p->x < 0 || p->y < 0 || p->x > window.width || p->y > window.height) {
      std::ostringstream where;
      where << "node " << path << " lies outside the window, at " << p->x << "," << p->y;
      return fail(why, where.str());
    }
    return true;
  }

  // The floating copy of what the finger drags, or null.
  static Node* draggedPicture() {
    Node* scene = Director::instance().runningScene();
    std::vector<Node*> stack;
    if (scene) stack.push_back(scene);
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      if (n->tag() == RuvoDropView::kDropingTag && n->visibleInTree()) return n;
      for (Node* child : n->children()) stack.push_back(child);
    }
    return nullptr;
  }

  Platform& platform_;
  DesktopHost& host_;
  std::ostream& out_;
  ScriptPlay play_;
  Vec2 lastTouch_;
};

const std::vector<Command>& Runner::commands() {
  static const std::vector<Command> table = {
      {"wait", "SECONDS", "step 1/60 s frames for that long", 2, 2, &Runner::wait},
      {"tap", "TARGET", "touch down and up at the target, one frame", 2, 2, &Runner::tap},
      {"drag", "TARGET TARGET... SECONDS",
       "down at the first, move each frame through the others in turn (the time shared evenly between the legs), "
       "up at the last",
       4, 1000, &Runner::drag},
      {"touch down", "TARGET", "a finger down (one frame); then touch move and touch up", 3, 3, &Runner::touch},
      {"touch move", "TARGET", "the finger that is down moves there (one frame)", 3, 3, &Runner::touch},
      {"touch up", "[TARGET]", "the finger lifts, where it is or at the target (one frame)", 2, 3, &Runner::touch},
      {"back", "", "press and release the back key", 1, 1, &Runner::back},
      {"shot", "FILE", "write the screen to FILE (.png or .jpg)", 2, 2, &Runner::shot},
      {"host", "reward-ready|reward-closed", "the host reports a reward video ready, or closed", 2, 2,
       &Runner::hostEvent},
      {"gate", "pass|fail",
       "answer the open grown-ups' gate rightly (it closes and what it guards happens) or wrongly (it stays "
       "open with a new question)",
       2, 2, &Runner::gate},
      {"screen", "N", "change to screen N (a row of the screen table) as a button would, loading sequence included", 2,
       2, &Runner::screen},
      {"set data", "NAME VALUE", "set a bool or int game-state property by name (as expect data reads it)", 4, 4,
       &Runner::setData},
      {"restart", "",
       "end the game and launch it again as a new process would, on the same settings folder and content (what "
       "was not saved is gone)",
       1, 1, &Runner::restart},
      {"seed", "N", "restart the random draws from N, so the steps after it play alike whatever ran before", 2, 2,
       &Runner::seed},
      {"expect visible", "PATH", "the node is shown (itself and every ancestor)", 3, 3, &Runner::expectShown},
      {"expect hidden", "PATH", "the node exists and is not shown", 3, 3, &Runner::expectShown},
      {"expect missing", "PATH", "no node has that path", 3, 3, &Runner::expectMissing},
      {"expect count", "PATH N", "how many nodes have that path (every match of each word)", 4, 4,
       &Runner::expectCount},
      {"expect opacity", "PATH N", "the node's own opacity", 4, 4, &Runner::expectOpacity},
      {"expect scene", "N", "the screen manager's current screen", 3, 3, &Runner::expectScene},
      {"expect data", "NAME VALUE", "a game-state property by name", 4, 4, &Runner::expectData},
      {"expect host", "METHOD [N]", "calls seen by the desktop host (N of them, or at least one)", 3, 4,
       &Runner::expectHost},
      {"expect sound", "FILE [N]",
       "music or effects the game asked for by that name (N times, or at least once), with or without a device", 3, 4,
       &Runner::expectSound},
      {"expect file", "PATH [W H|window]",
       "the file exists (a relative PATH is in the data folder); with W H it is a whole PNG or JPEG picture of W x "
       "H pixels, with window one of the window's size",
       3, 5, &Runner::expectFile},
      {"expect locked", "NAME N", "the lock registry holds item N of NAME locked", 4, 4, &Runner::expectLock},
      {"expect unlocked", "NAME N", "the lock registry holds item N of NAME open", 4, 4, &Runner::expectLock},
      {"expect text", "PATH TEXT", "a bitmap-font label shows exactly TEXT (one word)", 4, 4, &Runner::expectText},
      {"expect pixel", "X Y RRGGBB TOLERANCE",
       "the shown frame's pixel at X,Y is that colour, each channel within TOLERANCE", 6, 6, &Runner::expectPixel},
  };
  return table;
}
}  // namespace

std::string scriptUsage() {
  std::ostringstream out;
  out << "Script commands, one a line (blank lines and lines starting with # are skipped):\n";
  for (const Command& c : Runner::commands()) {
    std::string head = std::string("  ") + c.name + (*c.args ? " " : "") + c.args;
    out << head << std::string(head.size() < 38 ? 38 - head.size() : 1, ' ') << c.help << "\n";
  }
  out << "TARGET is \"X,Y\" in window pixels (origin lower-left) or a node path \"a/b/c\": a node named a\n"
         "(depth-first in the running scene, the first with the rest of the path below it), then children by\n"
         "name; a node is tapped at its centre and must lie in the window. \"a/b/c@X,Y\" puts the dragged\n"
         "picture's point X,Y (its own pixels from its top-left corner, such as a tool's tip) on the node's\n"
         "centre, aimed anew each frame of a drag's leg (the node's centre while nothing is dragged). N may be\n"
         "a range LO..HI (both ends in) for counts and opacities. A number that does not fit what it counts\n"
         "fails the step.\n";
  return out.str();
}

bool relaunchGame() {
  // Copied before Settings is reset below, because the new launch must use the same folder.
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
  // The first of every node the path names: a first word matched higher up
  // whose children lack the rest does not hide a later one that has it.
  const std::vector<Node*> all = findAllByPath(path);
  return all.empty() ? nullptr : all.front();
}

bool quitAsked(Platform& platform) {
  if (platform.quitRequested()) return true;
  // SDL turns SIGTERM and SIGINT into a quit event, delivered only when its
  // events are pumped.
  SDL_PumpEvents();
  SDL_Event e;
  if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) platform.requestQuit();
  SDL_FlushEvents(SDL_DISPLAYEVENT, SDL_LASTEVENT);
  return platform.quitRequested();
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
    if (quitAsked(platform)) {
      out << "script:" << number << ": " << line << "  stopped: the process was asked to quit\n";
      return 1;
    }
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

#include "Monkey.h"

#include <unistd.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include "Script.h"
#include "app/ScreenRows.h"
#include "audio/RuvoSoundManager.h"
#include "economy/RuvoLockManager.h"
#include "engine/Audio.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "framework/RuvoUiLayer.h"
#include "framework/ScreenTable.h"
#include "overlay/GrownUpGate.h"
#include "overlay/RuvoButtonLayer.h"
#include "state/Progress.h"
#include "state/RuvoData.h"

#if defined(__SANITIZE_ADDRESS__)
#define MONKEY_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MONKEY_UNDER_ASAN 1
#endif
#endif

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// The progress steps, one bit each (at most 32), as the rows declare them
// (the ledger may be asked before any launch).
const std::vector<Progress::Step>& progressSteps() {
  installedScreenRows();
  return Progress::instance().steps();
}
constexpr std::size_t kMaxProgressBits = 32;

// The map and the activities (the rows with a map place), the screens the
// reachability check builds.
std::vector<CURRENTSCENE> checkedScreens() {
  std::vector<CURRENTSCENE> screens{SCENE_MAP};
  for (const ScreenRow& row : installedScreenRows()) {
    if (row.place.node) screens.push_back(row.screen);
  }
  return screens;
}
// Frames from a screen change to its view being on screen (the loading
// sequence takes 1.1 s), with a few to spare.
constexpr int kBuildFrames = 72;
// One frame in this many is drawn (see Monkey::frames).
constexpr long long kDrawEveryWhileMeasuring = 60;
constexpr long long kDrawEvery = 600;

// splitmix64: small, fast, and the same sequence on every platform.
class Random {
public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1 (n > 0).
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  // lo .. hi inclusive.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ULL << 24); }

private:
  uint64_t state_;
};

// What the program holds from the allocator: every block handed out and
// not given back (large ones are mapped apart). Resident size also counts the
// allocator's own free memory, which fragmentation keeps from the system and
// which no leak is made of.
long heldKilobytes() {
#ifdef __EMSCRIPTEN__
  struct mallinfo info = mallinfo();  // the browser build's allocator has only the older call
#else
  struct mallinfo2 info = mallinfo2();
#endif
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

long residentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

enum class Event {
  TapNode,
  TapPoint,
  DragToNode,
  DragToPoint,
  Swipe,
  Cancel,
  Back,
  Bar,
  RewardReady,
  RewardClosed,
  Wait,
  Restart
};

// Out of 1000: mostly touches on what is shown, the rest spread over
// everything else a child (or the system) can do.
struct Weighted {
  Event event;
  int weight;
};
const Weighted kEvents[] = {
    {Event::TapNode, 300},    {Event::TapPoint, 90},     {Event::DragToNode, 180}, {Event::DragToPoint, 60},
    {Event::Swipe, 50},       {Event::Cancel, 40},       {Event::Back, 30},        {Event::Bar, 80},
    {Event::RewardReady, 25}, {Event::RewardClosed, 25}, {Event::Wait, 119},       {Event::Restart, 1},
};

class Monkey {
public:
  Monkey(const MonkeyOptions& options, Platform& platform, DesktopHost& host, std::ostream& out)
      : options_(options),
        platform_(platform),
        host_(host),
        out_(out),
        random_(options.seed),
        ledger_(RuvoLockManager::kPrice) {
    // No device: SDL's dummy driver plays in real time, so at hundreds of
    // frames a second its channels would fill at moments the wall clock
    // decides, and the same seed would not play the same game.
    Audio::instance().setBackend(makeSilentBackend());
  }
  ~Monkey() { Audio::instance().setBackend(nullptr); }

  int run() {
    // The game draws from lrand48 too: the same seed, the same game.
    srand48(static_cast<long>(options_.seed));
    if (options_.gateOnly) return runGate();
    ledger_.begin(currentMonkeyFacts());
    for (event_ = 1; event_ <= options_.events; ++event_) {
      if (!play(pick())) return failed();
      if (quitAsked(platform_)) return stopped();
      // The desktop host keeps every call for the tests that read them; over
      // a long run that record alone would look like a leak.
      host_.clearCalls();
      if (!ledger_.afterEvent(currentMonkeyFacts(), &why_)) return failed();
      visited_.insert(RuvoScreenManager::getInstance()->getCurrentScene());
      if (!memoryFlat()) return failed();
      if (event_ % options_.checkEvery == 0 || event_ == options_.events) {
        // A quit during the check cuts it short: not a failure.
        if (!allReachable()) return quitAsked(platform_) ? stopped() : failed();
        if (event_ < options_.events) report("monkey: ");
      }
    }
    event_ = options_.events;
    // A picture of the end can be written.
    drawnFrame();
    report("monkey: ");
    return 0;
  }

private:
  // Random taps on the grown-ups' gate alone: the gate is opened over the
  // map and tapped at as the monkey taps anything (random shown nodes, random
  // points), opened again whenever a tap closes it; events counts taps.
  int runGate() {
    RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
    frames(90);
    GrownUpGate::resetCounts();
    long long opened = 0;
    for (event_ = 1; event_ <= options_.events; ++event_) {
      if (!GrownUpGate::current()) {
        if (!GrownUpGate::ask([] {})) {
          out_ << "monkey: FAILED at event " << event_ << ": the gate cannot be opened" << std::endl;
          return 1;
        }
        ++opened;
      }
      tap(random_.below(4) == 0 ? anyPoint() : nodePoint());
      if (RuvoScreenManager::getInstance()->getCurrentScene() != SCENE_MAP) {
        out_ << "monkey: FAILED at event " << event_ << ": a tap went through the gate" << std::endl;
        return 1;
      }
    }
    const GrownUpGate::Counts& c = GrownUpGate::counts();
    const long long answered = c.passed + c.failed;
    out_ << "monkey: gate only, seed " << options_.seed << ", " << options_.events << " taps, " << opened
         << " gates opened, " << answered << " questions answered, " << c.passed << " passed ("
         << (answered ? 1000.0 * static_cast<double>(c.passed) / static_cast<double>(answered) : 0.0)
         << " per 1000 answers), " << c.closed << " closed" << std::endl;
    return 0;
  }

  Event pick() {
    int roll = random_.below(1000);
    for (const Weighted& w : kEvents) {
      if (roll < w.weight) return w.event;
      roll -= w.weight;
    }
    return Event::Wait;
  }

  bool play(Event event) {
    Input& in = Director::instance().input();
    switch (event) {
      case Event::TapNode: tap(nodePoint()); break;
      case Event::TapPoint: tap(anyPoint()); break;
      case Event::DragToNode: drag(nodePoint(), nodePoint(), random_.between(4, 40)); break;
      case Event::DragToPoint: drag(nodePoint(), anyPoint(), random_.between(4, 40)); break;
      case Event::Swipe: drag(anyPoint(), anyPoint(), random_.between(1, 4)); break;
      case Event::Cancel: {
        Vec2 a = nodePoint();
        in.touchDown(a);
        frames(1);
        int moves = random_.between(0, 6);
        for (int i = 0; i < moves; ++i) {
          in.touchMove(a + Vec2(random_.unit() * 60 - 30, random_.unit() * 60 - 30));
          frames(1);
        }
        in.touchCancel();
        frames(1);
        break;
      }
      case Event::Back:
        in.keyDown(Key::Back);
        in.keyUp(Key::Back);
        frames(1);
        break;
      case Event::Bar: tap(barPoint()); break;
      case Event::RewardReady:
        host_.simulateRewardVideoReady();
        frames(1);
        break;
      case Event::RewardClosed:
        host_.simulateRewardVideoClosed();
        frames(1);
        break;
      case Event::Wait: frames(random_.between(10, 150)); break;
      case Event::Restart: return restart();
    }
    // A child rarely acts on every frame.
    frames(random_.between(0, 12));
    return true;
  }

  // Frames of 1/60 s. Drawing in software is most of a headless frame's cost
  // and changes nothing else, so only some frames are drawn, and any frame
  // something waits for (a picture to write). Until memory has been compared
  // one frame a second: enough for every picture shown for a while to get
  // its device copy, as in a window, so the two readings compare alike.
  // After that one in ten seconds, which keeps the drawing code in the run.
  void frames(int n) {
    Director& director = Director::instance();
    for (int i = 0; i < n && !quitAsked(platform_); ++i) {
      Renderer* renderer = director.renderer();
      const long long every = memoryChecked() ? kDrawEvery : kDrawEveryWhileMeasuring;
      director.setDrawingEnabled(drawNext_ || frames_ % every == 0 || (renderer && renderer->pendingCommands() > 0));
      drawNext_ = false;
      platform_.step(kFrame);
      ++frames_;
      Node* view = RuvoMainLayer::getInstance()->getUINode();
      if (view && view != lastView_) ++viewsBuilt_;
      lastView_ = view;
    }
  }

  void drawnFrame() {
    drawNext_ = true;
    frames(1);
  }

  void tap(Vec2 p) {
    Input& in = Director::instance().input();
    in.touchDown(p);
    frames(random_.below(4) == 0 ? random_.between(2, 40) : 1);  // now and then a long press
    in.touchUp(p);
    frames(1);
  }

  void drag(Vec2 a, Vec2 b, int steps) {
    Input& in = Director::instance().input();
    in.touchDown(a);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      in.touchMove(a + (b - a) * t);
      frames(1);
    }
    in.touchUp(b);
    frames(1);
  }

  Vec2 anyPoint() {
    Size s = Director::instance().windowSize();
    return Vec2(random_.unit() * s.width, random_.unit() * s.height);
  }

  // A random point inside a random visible node that lies on screen.
  Vec2 nodePoint() {
    std::vector<Node*> shown;
    // A child looks at the dialog in front first.
    if (random_.below(4) != 0) {
      if (GrownUpGate* gate = GrownUpGate::current())
        collectShown(gate, &shown);
      else
        collectShown(RuvoUiLayer::getInstance(), &shown);
    }
    if (shown.empty()) {
      if (Node* scene = Director::instance().runningScene()) collectShown(scene, &shown);
    }
    if (shown.empty()) return anyPoint();
    Node* n = shown[static_cast<std::size_t>(random_.below(static_cast<int>(shown.size())))];
    Size s = n->contentSize();
    return n->toWorld(Vec2(random_.unit() * s.width, random_.unit() * s.height));
  }

  static void collectShown(Node* node, std::vector<Node*>* out) {
    if (!node->visible()) return;
    Size s = node->contentSize();
    if (s.width >= 1 && s.height >= 1) {
      Vec2 centre = node->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
      Size w = Director::instance().windowSize();
      if (centre.valid() && centre.x >= 0 && centre.y >= 0 && centre.x <= w.width && centre.y <= w.height)
        out->push_back(node);
    }
    for (Node* child : node->children()) collectShown(child, out);
  }

  // The centre of one of the bar's buttons that is shown now.
  Vec2 barPoint() {
    RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
    std::vector<Node*> shown;
    for (Node* b : {static_cast<Node*>(bar->setOnButton), static_cast<Node*>(bar->setOffButton),
                    static_cast<Node*>(bar->homeButton), static_cast<Node*>(bar->musicOnButton),
                    static_cast<Node*>(bar->musicOffButton), static_cast<Node*>(bar->soundOnButton),
                    static_cast<Node*>(bar->soundOffButton), static_cast<Node*>(bar->nextButton),
                    static_cast<Node*>(bar->lastButton), static_cast<Node*>(bar->saveButton),
                    static_cast<Node*>(bar->moreButton), static_cast<Node*>(bar->mapButton),
                    static_cast<Node*>(bar->commonButton), static_cast<Node*>(bar->afreshButton)}) {
      if (b && b->running() && b->visibleInTree()) shown.push_back(b);
    }
    if (shown.empty()) return anyPoint();
    Node* b = shown[static_cast<std::size_t>(random_.below(static_cast<int>(shown.size())))];
    Size s = b->contentSize();
    return b->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
  }

  bool restart() {
    if (!relaunchGame()) return fail("the game did not start again");
    ++restarts_;
    lastView_ = nullptr;
    frames(1);
    return ledger_.afterRestart(currentMonkeyFacts(), &why_);
  }

  // Every checked screen with a view is built again by the screen manager:
  // it becomes current, its view runs, the bar shows as its row says. Ends
  // on the map.
  bool allReachable() {
    Input& in = Director::instance().input();
    if (in.touchActive()) in.touchCancel();
    for (CURRENTSCENE screen : checkedScreens()) {
      const ScreenRow* row = ScreenTable::find(screen);
      if (!row || !row->makeView) continue;
      if (!buildScreen(screen, *row)) return false;
    }
    if (!settled(&atCheck_)) return false;
    // The map plays no loop: one still running was left by a screen that
    // has gone, and would sound for ever.
    const auto& loops = RuvoSoundManager::getInstance()->getLoopEffects();
    if (!loops.empty()) return fail("the looping sound \"" + loops.front().name + "\" outlived its screen");
    return true;
  }

  bool buildScreen(CURRENTSCENE screen, const ScreenRow& row) {
    RuvoScreenManager::getInstance()->changeScene(screen);
    frames(kBuildFrames);
    std::ostringstream s;
    s << "screen " << screen << " cannot be reached again: ";
    int current = RuvoScreenManager::getInstance()->getCurrentScene();
    Node* view = RuvoMainLayer::getInstance()->getUINode();
    RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
    if (current != screen) return fail(s.str() + "the current screen is " + std::to_string(current));
    if (!view || !view->running()) return fail(s.str() + "no view was built");
    if (bar->visible() != row.bar.shown) return fail(s.str() + "the bar is " + (bar->visible() ? "shown" : "hidden"));
    visited_.insert(screen);
    return true;
  }

  bool memoryChecked() const {
#ifdef MONKEY_UNDER_ASAN
    return true;
#else
    return at100_.held != 0;
#endif
  }

  // Memory held after 100 views built within 5 % of that after 10, both
  // read in the same state: a relaunch (the snapshots a session keeps for
  // later screens are gone, what is saved comes back), the map built, the
  // caches purged. What grows then is held by nobody the game knows of.
  bool memoryFlat() {
#ifndef MONKEY_UNDER_ASAN
    if (viewsBuilt_ >= 10 && at10_.held == 0 && !(restart() && settled(&at10_))) return false;
    if (viewsBuilt_ >= 100 && at100_.held == 0) {
      if (!(restart() && settled(&at100_))) return false;
      if (at100_.held * 100 > at10_.held * 105)
        return fail("memory held grew from " + std::to_string(at10_.held) + " kB after 10 screens to " +
                    std::to_string(at100_.held) + " kB after 100");
    }
#endif
    return true;
  }

  struct Memory {
    long held = 0, resident = 0;
  };

  bool settled(Memory* memory) {
    if (!buildScreen(SCENE_MAP, *ScreenTable::find(SCENE_MAP))) return false;
    drawnFrame();
    // What only a cache holds (a picture the last screen change left there)
    // goes: whether it was still there depends on timing, not on a leak.
    Director::instance().purgeCaches();
#ifndef __EMSCRIPTEN__
    malloc_trim(0);
#endif
    memory->held = heldKilobytes();
    memory->resident = residentKilobytes();
    return true;
  }

  bool fail(const std::string& why) {
    why_ = why;
    return false;
  }

  int failed() {
    out_ << "monkey: FAILED at event " << event_ << " (seed " << options_.seed << "): " << why_ << "\n";
    report("monkey: stopped: ");
    return 1;
  }

  // Asked to quit: the events so far, as a normal end would give them.
  int stopped() {
    out_ << "monkey: stopped at event " << event_ << ": the process was asked to quit\n";
    report("monkey: ");
    return 1;
  }

  void report(const char* prefix) {
    out_ << prefix << "seed " << options_.seed << ", " << event_ << " events, screens visited";
    for (int s : visited_) out_ << " " << s;
    out_ << ", coins " << RuvoData::getInstance()->getCoinNum() << " (earned " << ledger_.earned() << ", spent "
         << ledger_.spent() << "), locks left " << RuvoLockManager::getInstance()->getLocks().size() << ", restarts "
         << restarts_ << ", views built " << viewsBuilt_ << ", frames " << frames_ << ", gate questions "
         << GrownUpGate::counts().asked << " passed " << GrownUpGate::counts().passed;
#ifndef MONKEY_UNDER_ASAN
    out_ << ", memory held kB " << at10_.held << "/" << at100_.held << "/" << atCheck_.held << ", resident kB "
         << at10_.resident << "/" << at100_.resident << "/" << atCheck_.resident
         << " (after 10 views/100 views/last check)";
#endif
    out_ << std::endl;  // long runs are followed as they go
  }

  MonkeyOptions options_;
  Platform& platform_;
  DesktopHost& host_;
  std::ostream& out_;
  Random random_;
  MonkeyLedger ledger_;
  bool drawNext_ = false;
  long long event_ = 0;
  std::string why_;
  std::set<int> visited_;
  int restarts_ = 0;
  long long frames_ = 0;
  long long viewsBuilt_ = 0;
  Node* lastView_ = nullptr;
  Memory at10_, at100_, atCheck_;
};
}  // namespace

MonkeyFacts currentMonkeyFacts() {
  MonkeyFacts facts;
  RuvoData* data = RuvoData::getInstance();
  facts.coins = data->getCoinNum();
  facts.locksLeft = static_cast<int>(RuvoLockManager::getInstance()->getLocks().size());
  const auto& steps = progressSteps();
  for (std::size_t i = 0; i < steps.size() && i < kMaxProgressBits; ++i) {
    if (steps[i].reached && !steps[i].key.empty()) facts.progress |= 1u << i;
  }
  return facts;
}

const char* progressFlagName(int bit) {
  const auto& steps = progressSteps();
  return bit >= 0 && static_cast<std::size_t>(bit) < steps.size() ? steps[static_cast<std::size_t>(bit)].name.c_str()
                                                                  : "";
}

bool MonkeyLedger::progressKept(const MonkeyFacts& facts, const char* when, std::string* why) const {
  const unsigned lost = last_.progress & ~facts.progress;
  if (!lost) return true;
  std::string names;
  for (int i = 0; i < static_cast<int>(kMaxProgressBits); ++i) {
    if (lost & (1u << i)) names += std::string(names.empty() ? "" : ", ") + progressFlagName(i);
  }
  *why = "progress lost " + std::string(when) + ": " + names;
  return false;
}

bool MonkeyLedger::afterEvent(const MonkeyFacts& facts, std::string* why) {
  if (!progressKept(facts, "during play", why)) return false;
  const int opened = last_.locksLeft - facts.locksLeft;
  const long long fell = static_cast<long long>(last_.coins) - facts.coins;
  if (fell > 0 && fell > static_cast<long long>(price_) * (opened > 0 ? opened : 0)) {
    *why = "coins fell from " + std::to_string(last_.coins) + " to " + std::to_string(facts.coins) + " while " +
           std::to_string(opened > 0 ? opened : 0) + " items were opened";
    return false;
  }
  if (fell > 0) spent_ += fell;
  if (fell < 0) earned_ -= fell;
  last_ = facts;
  return true;
}

bool MonkeyLedger::afterRestart(const MonkeyFacts& facts, std::string* why) {
  if (!progressKept(facts, "across a restart", why)) return false;
  if (facts.coins != last_.coins) {
    *why = "a restart turned " + std::to_string(last_.coins) + " coins into " + std::to_string(facts.coins);
    return false;
  }
  last_ = facts;
  return true;
}

int runMonkey(const MonkeyOptions& options, Platform& platform, DesktopHost& host, std::ostream& out) {
  return Monkey(options, platform, host, out).run();
}

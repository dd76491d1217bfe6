#include "state/Progress.h"

#include "engine/Log.h"
#include "state/FreshLaunch.h"

namespace {
// The step of an earlier map that no screen reaches any more: still read and
// written, so a record keeps its shape for older and newer launches alike.
const Progress::Declared kRecordOnly[] = {{"MapMakeup", "mapStep2"}};
}  // namespace

Progress& Progress::instance() {
  // RuvoData's reset resets this too: the two are one game state.
  static Progress* progress = FreshLaunch::track(new Progress(), &Progress::resetForTests);
  return *progress;
}

void Progress::declare(const std::vector<Declared>& declared) {
  std::vector<Step> next;
  auto add = [&](const Declared& d) {
    for (const Step& s : next) {
      if (s.name == d.name) {
        engine::logLine("PROGRESS", "the step \"" + d.name + "\" is declared twice; the first one stays");
        return;
      }
    }
    Step step;
    if (const Step* old = find(d.name)) step = *old;
    step.name = d.name;
    step.key = d.key;
    next.push_back(step);
  };
  for (const Declared& d : declared) add(d);
  for (const Declared& d : kRecordOnly) add(d);
  steps_ = std::move(next);
}

const Progress::Step* Progress::find(const std::string& name) const {
  for (const Step& s : steps_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

Progress::Step* Progress::findStep(const std::string& name) {
  return const_cast<Step*>(static_cast<const Progress*>(this)->find(name));
}

Progress::Step& Progress::stepFor(const std::string& name) {
  if (Step* s = findStep(name)) return *s;
  steps_.push_back(Step{name, "", false, false});
  return steps_.back();
}

void Progress::reach(const std::string& name, bool celebrate) {
  Step* step = findStep(name);
  if (!step) {
    engine::logLine("PROGRESS", "no step \"" + name + "\" to reach");
    return;
  }
  if (step->reached) return;
  step->justOpened = celebrate;
  setReached(name, true);
}

bool Progress::isReached(const std::string& name) const {
  const Step* s = find(name);
  return s && s->reached;
}

bool Progress::justOpened(const std::string& name) const {
  const Step* s = find(name);
  return s && s->justOpened;
}

void Progress::setReached(const std::string& name, bool reached) {
  Step& step = stepFor(name);
  const bool turned = reached && !step.reached;
  step.reached = reached;
  if (turned && saver_) saver_();
}

void Progress::setJustOpened(const std::string& name, bool justOpened) { stepFor(name).justOpened = justOpened; }

void Progress::resetForTests() {
  for (Step& s : steps_) s.reached = s.justOpened = false;
  saver_ = nullptr;
}

// The map's progress: a list of steps, each a flag that an activity turns
// true once (reached) and that stays true across launches, kept in the
// stored record under its own key. Reaching a step can also mark it just
// opened: the map's next visit shows the place it opens losing its lock and
// clears the mark; a restart forgets the mark.
//
// The steps come from the screen rows (framework/ScreenTable.h), declared at
// every launch before the record is read; the map, the saving, the script
// player and the monkey iterate them. Each step's name is what `set data` and
// `expect data` take (and its name + "First" the mark).
#pragma once
#include <functional>
#include <string>
#include <vector>

class Progress {
public:
  struct Step {
    std::string name;  // "MapMask"
    std::string key;   // "mapStep1"; empty: not kept in the record
    bool reached = false;
    bool justOpened = false;
  };
  struct Declared {
    std::string name;
    std::string key;
  };

  static Progress& instance();

  // The steps of this launch, in this order, followed by the steps only the
  // record still holds. A step that keeps its name keeps its values.
  void declare(const std::vector<Declared>& steps);
  const std::vector<Step>& steps() const { return steps_; }
  // The step of that name, or null.
  const Step* find(const std::string& name) const;

  // Reached from now on; the first time, marked just opened when
  // `celebrate`, and the record saved. An unknown step: one log line.
  void reach(const std::string& name, bool celebrate);
  // Unknown steps read as false.
  bool isReached(const std::string& name) const;
  bool justOpened(const std::string& name) const;
  // Set as given (reading the record, start afresh, the scripts' `set
  // data`): a step that turns true saves the record, the mark saves
  // nothing. A name not declared yet becomes a step kept nowhere, so the
  // game state can be set before a launch.
  void setReached(const std::string& name, bool reached);
  void setJustOpened(const std::string& name, bool justOpened);

  // Called whenever a step turns reached (the persistence installs the
  // whole-record save once it has read the record; null = nothing saved).
  void setSaver(std::function<void()> saver) { saver_ = std::move(saver); }

  // Nothing reached, nothing marked, no saver; the steps stay declared.
  void resetForTests();

private:
  Progress() = default;
  Step* findStep(const std::string& name);
  Step& stepFor(const std::string& name);

  std::vector<Step> steps_;
  std::function<void()> saver_;
};

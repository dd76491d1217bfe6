#include "state/RuvoData.h"

#include "engine/RenderTexture.h"

#include "state/FreshLaunch.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <type_traits>

namespace {
template <class T>
std::string asText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_pointer_v<T>) {
    return v ? "set" : "null";
  } else {
    return std::to_string(v);
  }
}
template <class T>
bool fromText(const std::string& text, T* out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (text != "true" && text != "false") return false;
    *out = text == "true";
    return true;
  } else if constexpr (std::is_same_v<T, int>) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
  } else {
    (void)text;
    (void)out;
    return false;  // pointers are set by the game, never from text
  }
}

// The progress step a name stands for: a step's name, or that name +
// "First" for its just-opened mark (*mark set); "" when neither. The game's
// own steps are known before any launch has declared them.
std::string progressStep(const std::string& name, bool* mark) {
  static const char* const kOwn[] = {
#define RUVO_PROGRESS_NAME(Name) #Name,
      RUVO_PROGRESS_STEPS(RUVO_PROGRESS_NAME)
#undef RUVO_PROGRESS_NAME
  };
  auto known = [](const std::string& step) {
    for (const char* own : kOwn) {
      if (step == own) return true;
    }
    return Progress::instance().find(step) != nullptr;
  };
  *mark = false;
  if (known(name)) return name;
  const std::string suffix = "First";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    const std::string step = name.substr(0, name.size() - suffix.size());
    if (known(step)) {
      *mark = true;
      return step;
    }
  }
  return "";
}
}  // namespace

RuvoData* RuvoData::getInstance() {
  static RuvoData* instance = FreshLaunch::track(new RuvoData(), &RuvoData::resetToDefaults);
  return instance;
}

bool RuvoData::describe(const std::string& name, std::string* value) const {
#define RUVO_DATA_DESCRIBE(type, Name, def) \
  if (name == #Name) {                      \
    *value = asText(get##Name());           \
    return true;                            \
  }
  RUVO_DATA_PROPERTIES(RUVO_DATA_DESCRIBE, RUVO_DATA_DESCRIBE, RUVO_DATA_DESCRIBE)
#undef RUVO_DATA_DESCRIBE
  Progress& progress = Progress::instance();
  bool mark = false;
  const std::string step = progressStep(name, &mark);
  if (step.empty()) return false;
  *value = asText(mark ? progress.justOpened(step) : progress.isReached(step));
  return true;
}

bool RuvoData::assign(const std::string& name, const std::string& value) {
#define RUVO_DATA_ASSIGN(type, Name, def)   \
  if (name == #Name) {                      \
    type v{};                               \
    if (!fromText(value, &v)) return false; \
    set##Name(v);                           \
    return true;                            \
  }
  RUVO_DATA_PROPERTIES(RUVO_DATA_ASSIGN, RUVO_DATA_ASSIGN, RUVO_DATA_ASSIGN)
#undef RUVO_DATA_ASSIGN
  bool mark = false;
  const std::string step = progressStep(name, &mark);
  bool v = false;
  if (step.empty() || !fromText(value, &v)) return false;
  if (mark) {
    Progress::instance().setJustOpened(step, v);
  } else {
    Progress::instance().setReached(step, v);
  }
  return true;
}

void RuvoData::SavedProgress::reset() {
  *this = SavedProgress{};
  Progress::instance().resetForTests();
}

void RuvoData::ChosenLooks::reset() {
  for (engine::RenderTexture* shot : {SaveFace, SaveXiangLian}) {
    if (shot) shot->release();
  }
  *this = ChosenLooks{};
}

void RuvoData::resetToDefaults() {
  looks_.reset();
  saved_.reset();
  launch_.reset();
}

const std::vector<RuvoData::Look>& RuvoData::looks() {
#define RUVO_DATA_NO_LOOK(type, Name, def)
#define RUVO_DATA_LOOK(type, Name, def) {#Name, &ChosenLooks::Name, def},
  static const std::vector<Look> all = {RUVO_CHOSEN_LOOKS(RUVO_DATA_LOOK, RUVO_DATA_NO_LOOK)};
#undef RUVO_DATA_LOOK
#undef RUVO_DATA_NO_LOOK
  return all;
}

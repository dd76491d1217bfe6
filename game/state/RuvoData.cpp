#include "state/RuvoData.h"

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
}  // namespace

RuvoData* RuvoData::getInstance() {
  static RuvoData* instance = new RuvoData();
  return instance;
}

bool RuvoData::describe(const std::string& name, std::string* value) const {
#define RUVO_DATA_DESCRIBE(type, Name, def) \
  if (name == #Name) {                      \
    *value = asText(get##Name());           \
    return true;                            \
  }
  RUVO_DATA_PROPERTIES(RUVO_DATA_DESCRIBE)
#undef RUVO_DATA_DESCRIBE
  return false;
}

void RuvoData::resetToDefaults() {
#define RUVO_DATA_RESET(type, Name, def) Name = def;
  RUVO_DATA_PROPERTIES(RUVO_DATA_RESET)
#undef RUVO_DATA_RESET
}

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
}  // namespace

int RuvoData::keepCoinNum(long long coins) {
  return coins < 0 ? 0 : coins > kMaxCoinNum ? kMaxCoinNum : static_cast<int>(coins);
}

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
  RUVO_DATA_PROPERTIES(RUVO_DATA_DESCRIBE, RUVO_DATA_DESCRIBE, RUVO_DATA_DESCRIBE, RUVO_DATA_DESCRIBE)
#undef RUVO_DATA_DESCRIBE
  return false;
}

bool RuvoData::assign(const std::string& name, const std::string& value) {
#define RUVO_DATA_ASSIGN(type, Name, def)     \
  if (name == #Name) {                        \
    type v{};                                 \
    if (!fromText(value, &v)) return false;   \
    set##Name(v);                             \
    return true;                              \
  }
  RUVO_DATA_PROPERTIES(RUVO_DATA_ASSIGN, RUVO_DATA_ASSIGN, RUVO_DATA_ASSIGN, RUVO_DATA_ASSIGN)
#undef RUVO_DATA_ASSIGN
  return false;
}

void RuvoData::resetToDefaults() {
  // The record holds one reference to each snapshot it keeps.
  for (engine::RenderTexture* shot : {SaveFace, SaveXiangLian}) {
    if (shot) shot->release();
  }
#define RUVO_DATA_RESET(type, Name, def) Name = def;
  RUVO_DATA_PROPERTIES(RUVO_DATA_RESET, RUVO_DATA_RESET, RUVO_DATA_RESET, RUVO_DATA_RESET)
#undef RUVO_DATA_RESET
  progressSaver_ = nullptr;
}

const std::vector<RuvoData::Look>& RuvoData::looks() {
#define RUVO_DATA_NO_LOOK(type, Name, def)
#define RUVO_DATA_LOOK(type, Name, def) {#Name, &RuvoData::Name, def},
  static const std::vector<Look> all = {RUVO_DATA_PROPERTIES(RUVO_DATA_NO_LOOK, RUVO_DATA_NO_LOOK, RUVO_DATA_LOOK, RUVO_DATA_NO_LOOK)};
#undef RUVO_DATA_LOOK
#undef RUVO_DATA_NO_LOOK
  return all;
}

void RuvoData::resetLooks() {
  for (const Look& look : looks()) setLook(look, look.launchDefault);
  for (engine::RenderTexture** shot : {&SaveFace, &SaveXiangLian}) {
    if (*shot) (*shot)->release();
    *shot = nullptr;
  }
}

#include "state/FreshLaunch.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void FreshLaunch::add(std::function<void()> reset) {
  if (reset) resets().push_back(std::move(reset));
}

void FreshLaunch::resetAll() {
  // A copy: a reset that makes another singleton (and so registers one)
  // must not disturb the walk; the new one is fresh anyway.
  std::vector<std::function<void()>> list = resets();
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

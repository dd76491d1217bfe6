// The processor cores this process may run on (internal): what decides how
// many threads background work is split over. A process held to fewer cores
// than the machine has (taskset, a container's share) counts those, so it
// starts no threads it could only time-slice against the frame.
#pragma once
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

inline unsigned usableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

}  // namespace engine

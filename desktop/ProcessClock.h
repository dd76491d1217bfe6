// Milliseconds since this process started, for the first-frame measurement
// (bench/first_frame.sh). The script stamps FIRST_FRAME_T0 (nanoseconds of
// the real-time clock) just before it starts the program, so loading and
// linking count too; without it the kernel's record of the process's start
// is used (coarser: 10 ms steps).
#pragma once
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline double msSinceProcessStart() {
  if (const char* t0 = std::getenv("FIRST_FRAME_T0")) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nowNs = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    return (nowNs - std::strtod(t0, nullptr)) * 1e-6;
  }
  // Field 22 of /proc/self/stat: the start in clock ticks after boot; the
  // file's command name (field 2) may hold spaces, so fields are counted
  // from its closing parenthesis.
  char buf[1024] = {0};
  FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  const char* p = std::strrchr(buf, ')');
  if (!p) return -1;
  unsigned long long start = 0;
  int field = 2;
  for (const char* q = p + 1; *q; ++q) {
    if (*q == ' ' && ++field == 22) {
      start = std::strtoull(q + 1, nullptr, 10);
      break;
    }
  }
  timespec up{};
  clock_gettime(CLOCK_BOOTTIME, &up);
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (static_cast<double>(up.tv_sec) + static_cast<double>(up.tv_nsec) * 1e-9 -
          static_cast<double>(start) / ticks) *
         1e3;
}

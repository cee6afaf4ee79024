#include "platform/sdl/StartupClock.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

double BootSeconds() {
  timespec t{};
  clock_gettime(CLOCK_BOOTTIME, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

StartupClock::StartupClock() {
  originSeconds_ = BootSeconds();
  std::ifstream in("/proc/self/stat");
  std::stringstream text;
  text << in.rdbuf();
  const double start = ProcessStartSeconds(text.str(), sysconf(_SC_CLK_TCK));
  if (start >= 0 && start <= originSeconds_) {
    originSeconds_ = start;
    fromProcessStart_ = true;
  }
}

double StartupClock::Now() const {
  return (BootSeconds() - originSeconds_) * 1000.0;
}

double StartupClock::ProcessStartSeconds(const std::string& statLine, long ticksPerSecond) {
  if (ticksPerSecond <= 0) return -1;
  // The command name in brackets may hold spaces and brackets: count fields
  // from the last closing one. The start time is field 22; the state (3) is
  // the first after the name.
  const size_t close = statLine.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(statLine.substr(close + 1));
  std::string field;
  for (int n = 3; n <= 22; ++n)
    if (!(fields >> field)) return -1;
  char* end = nullptr;
  const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
  if (end == field.c_str() || *end) return -1;
  return static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
}

}  // namespace engine

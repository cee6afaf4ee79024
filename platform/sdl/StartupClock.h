// StartupClock: how long the program has been starting, in milliseconds from
// the moment the kernel created the process (so loading the shared libraries
// before main counts too), with named marks along the way for a breakdown.
// The kernel keeps that moment in clock ticks (10 ms here), truncated, so a
// reading is late by less than one tick, never early. Where /proc cannot be
// read the origin is the clock's own creation.
#pragma once

#include <string>
#include <vector>

namespace engine {

class StartupClock {
 public:
  struct Mark {
    std::string phase;
    double ms;  // since the origin
  };

  StartupClock();
  // Milliseconds since the origin.
  double Now() const;
  // Notes that `phase` has just ended.
  void Mark(const std::string& phase) { marks_.push_back({phase, Now()}); }
  const std::vector<struct Mark>& Marks() const { return marks_; }
  // True when the origin is the kernel's process start, false when it is
  // this clock's creation.
  bool FromProcessStart() const { return fromProcessStart_; }

  // The process's start on CLOCK_BOOTTIME in seconds, from `statLine` (the
  // text of /proc/<pid>/stat) and the kernel's clock ticks per second; a
  // negative value when the line cannot be read.
  static double ProcessStartSeconds(const std::string& statLine, long ticksPerSecond);

 private:
  double originSeconds_ = 0;  // on CLOCK_BOOTTIME
  bool fromProcessStart_ = false;
  std::vector<struct Mark> marks_;
};

}  // namespace engine

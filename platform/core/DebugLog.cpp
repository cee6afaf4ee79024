/*
 * Copies each line to the living captures and, if switched on, to standard error. One shared state
 * holds the capture list and the switch; writing, switching and registering a capture all take its
 * mutex.
 */
#include "platform/core/DebugLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

struct LogState {
  std::mutex mutex;
  std::vector<DebugLog::Capture*> captures;
  bool toStderr = false;
  LogState() {
    const char* env = std::getenv("NURSERY_DEBUG_LOG");
    // Unset, empty or "0" means off; any other value means on.
    toStderr = env && *env && std::strcmp(env, "0") != 0;
  }
};

LogState& State() {
  // Built on first use, so logging works even during static initialisation.
  static LogState state;
  return state;
}

}  // namespace

void DebugLog::Write(std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (Capture* c : s.captures) c->lines_.emplace_back(line);
  // The explicit length is needed because a string_view may lack a terminating null.
  if (s.toStderr)
    std::fprintf(stderr, "[debug] %.*s\n", static_cast<int>(line.size()), line.data());
}

void DebugLog::SetToStandardError(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

bool DebugLog::ToStandardError() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.toStderr;
}

DebugLog::Capture::Capture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

DebugLog::Capture::~Capture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

}  // namespace engine

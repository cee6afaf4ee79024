/*
 * Holds a started flag and in-memory counters shared by the whole program; Initialize must come
 * before events are counted, and BeginRun clears everything.
 */
#include "shell/GameStatistics.h"

namespace VrellTemplate {

void GameStatistics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  ++sessions_;
}

void GameStatistics::AddDesignEvent(const std::string& name) {
  if (!initialized_) return;
  ++events_[name];
}

int GameStatistics::EventCount(const std::string& name) {
  // Looking up with find keeps a mere query from adding an entry.
  auto it = events_.find(name);
  return it == events_.end() ? 0 : it->second;
}

void GameStatistics::BeginRun() {
  initialized_ = false;
  sessions_ = 0;
  events_.clear();
}

}  // namespace VrellTemplate

// GameStatistics: the game-statistics service, kept local: nothing leaves the
// machine and nothing is written to the saved store. The game manager
// initialises it once per application run; it then counts the sessions it
// has seen and the named design events reported to it, in memory.
#pragma once

#include <map>
#include <string>

namespace VrellTemplate {

class GameStatistics {
 public:
  // Starts the service; later calls in the same run do nothing.
  static void Initialize();
  static bool IsInitialized() { return initialized_; }
  // Calls of Initialize that took effect (1 per run once started).
  static int Sessions() { return sessions_; }
  // Counts an event by name; ignored before Initialize.
  static void AddDesignEvent(const std::string& name);
  static int EventCount(const std::string& name);
  // A new application run: forgets the running session (the test fixture and
  // the desktop game call this before building a world).
  static void BeginRun();

 private:
  static inline bool initialized_ = false;
  static inline int sessions_ = 0;
  static inline std::map<std::string, int> events_;
};

}  // namespace VrellTemplate

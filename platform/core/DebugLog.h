// DebugLog: the game's debug log, one line per call. The desktop program
// sends it to standard error; anywhere else (tests, tools) it is silent
// unless asked: by a Capture, which records the lines a test wants to check,
// or by NURSERY_DEBUG_LOG=1 in the environment, which prints them as well.
//
//   engine::DebugLog::Write("StartPlaying");
//
//   engine::DebugLog::Capture log;            // in a test
//   ...
//   EXPECT_EQ(log.Lines(), std::vector<std::string>{"StartPlaying"});
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugLog {
 public:
  // One line; the text as given (no newline needed).
  static void Write(std::string_view line);

  // Standard error on or off for this process (the desktop program turns it on).
  static void SetToStandardError(bool on);
  static bool ToStandardError();

  // Records every line written while it lives (nested captures each get them).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

   private:
    friend class DebugLog;
    std::vector<std::string> lines_;
  };
};

}  // namespace engine

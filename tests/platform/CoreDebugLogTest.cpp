// The debug log: silent unless asked, exact lines to a capture, and standard
// error only when switched on.
#include <gtest/gtest.h>

#include "platform/core/DebugLog.h"

using engine::DebugLog;

namespace {

// Checks where debug lines end up: in every open capture, on standard error when that is switched
// on, or nowhere. The switch is global, so each test holds this guard, which turns it off and puts
// the earlier setting back on leaving.
struct StderrOff {
  // Initialized before the constructor body runs, so it holds the setting from before the
  // switch-off.
  bool was = DebugLog::ToStandardError();
  StderrOff() { DebugLog::SetToStandardError(false); }
  ~StderrOff() { DebugLog::SetToStandardError(was); }
};

TEST(CoreDebugLog, SilentUnlessAskedAndCapturesExactLines) {
  StderrOff off;
  testing::internal::CaptureStderr();
  DebugLog::Write("nobody listens");
  {
    DebugLog::Capture outer;
    DebugLog::Write("StartPlaying");
    {
      DebugLog::Capture inner;
      DebugLog::Write("Move tween ba\xEF\xBF\xBDlad\xEF\xBF\xBD");  // kept byte for byte
      EXPECT_EQ(inner.Lines(),
                std::vector<std::string>{"Move tween ba\xEF\xBF\xBDlad\xEF\xBF\xBD"});
    }
    DebugLog::Write("DelayMoveTween 1");
    // The outer capture also received the line written while the inner one was open.
    EXPECT_EQ(outer.Lines(),
              (std::vector<std::string>{"StartPlaying", "Move tween ba\xEF\xBF\xBDlad\xEF\xBF\xBD",
                                        "DelayMoveTween 1"}));
  }
  DebugLog::Write("after the capture");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CoreDebugLog, StandardErrorWhenSwitchedOn) {
  StderrOff off;
  DebugLog::SetToStandardError(true);
  testing::internal::CaptureStderr();
  DebugLog::Write("DelayMoveTween 2");
  DebugLog::SetToStandardError(false);
  DebugLog::Write("not this one");
  // Only the line written while the switch was on appears, with its prefix and newline.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[debug] DelayMoveTween 2\n");
}

}  // namespace

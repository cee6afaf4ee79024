// The start-up clock's origin: the process's start time read from the
// kernel's one-line status, whose command name may hold spaces and brackets.
#include <gtest/gtest.h>

#include "platform/sdl/StartupClock.h"

namespace {

using engine::StartupClock;

// 20 fields after the name; the start time (field 22) is `start`.
std::string StatLine(const std::string& name, const std::string& start) {
  return "4242 (" + name + ") S 1 4242 4242 0 -1 4194560 120 0 0 0 1 2 0 0 20 0 1 0 " + start +
         " 1000 10 18446744073709551615\n";
}

TEST(StartupClock, ReadsTheStartTimeAfterTheCommandName) {
  struct Case {
    const char* what;
    std::string line;
    long ticks;
    double seconds;  // negative: unreadable
  };
  const Case cases[] = {
      {"plain name", StatLine("nursery", "12345"), 100, 123.45},
      {"spaces and brackets in the name", StatLine("a) b (c ) 9 9", "250"), 100, 2.5},
      {"another tick rate", StatLine("nursery", "3000"), 1000, 3.0},
      {"no closing bracket", "4242 (nursery S 1 2 3", 100, -1},
      {"cut short before the start time", "4242 (nursery) S 1 4242 4242 0", 100, -1},
      {"start time not a number", StatLine("nursery", "12x"), 100, -1},
      {"no tick rate", StatLine("nursery", "12345"), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double s = StartupClock::ProcessStartSeconds(c.line, c.ticks);
    if (c.seconds < 0)
      EXPECT_LT(s, 0);
    else
      EXPECT_DOUBLE_EQ(s, c.seconds);
  }
}

// In this very process the origin is the kernel's start, so the clock has
// run since before this test began, and it does not go backwards.
TEST(StartupClock, CountsFromTheProcessStart) {
  StartupClock clock;
  ASSERT_TRUE(clock.FromProcessStart());
  const double first = clock.Now();
  EXPECT_GT(first, 0);
  clock.Mark("one");
  clock.Mark("two");
  ASSERT_EQ(clock.Marks().size(), 2u);
  EXPECT_GE(clock.Marks()[0].ms, first);
  EXPECT_GE(clock.Marks()[1].ms, clock.Marks()[0].ms);
}

}  // namespace

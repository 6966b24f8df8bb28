// The window's and the page's pacing of fixed steps by real time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/StepPacer.h"

namespace {

using platform::kSixtiethOfASecond;
using platform::StepPacer;
using platform::Ticks;

constexpr Ticks kMs = 1'000'000;

TEST(StepPacer, RunsAsManyStepsAsRealTimeAsksAndKeepsTheRemainder) {
  struct Case {
    const char* what;
    std::vector<Ticks> callsMs;   // real time of each call, from the first
    std::vector<int> steps;       // what each call returns
  };
  const Case cases[] = {
      {"steady 60 a second", {0, 17, 34, 51, 68}, {1, 1, 1, 1, 1}},
      {"too early: none yet", {0, 5, 16}, {1, 0, 0}},
      {"a 120 Hz page draws every other turn", {0, 8, 16, 25, 33, 41, 51}, {1, 0, 0, 1, 0, 1, 1}},
      {"a slow turn of 51 ms catches up", {0, 51, 67}, {1, 3, 1}},
      {"fractions add up: 30 ms turns", {0, 30, 60, 90, 120}, {1, 1, 2, 2, 2}},
      {"a stall runs a quarter second and lets the rest go", {0, 2000, 2017, 2034}, {1, 15, 1, 1}},
  };
  for (const Case& c : cases) {
    StepPacer pacer;
    std::vector<int> got;
    for (Ticks ms : c.callsMs) got.push_back(pacer.StepsDue(1000 * kMs + ms * kMs));
    EXPECT_EQ(got, c.steps) << c.what;
  }
}

TEST(StepPacer, OverAMinuteRunsOneStepPerSixtiethWhateverTheTurns) {
  StepPacer pacer;
  int64_t steps = 0;
  // Turns of uneven length, as a busy machine gives them.
  const Ticks turns[] = {3 * kMs, 16 * kMs, 21 * kMs, 33 * kMs, 9 * kMs};
  Ticks now = 0;
  for (int i = 0; now < 60'000 * kMs; ++i) {
    steps += pacer.StepsDue(now);
    now += turns[i % 5];
  }
  EXPECT_NEAR(static_cast<double>(steps), 3600, 2);
}

}  // namespace

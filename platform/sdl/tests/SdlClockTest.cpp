// Checks of the SDL device's clock: fixed steps, one time of day a step, real time from the
// source it is given.
#include "platform/sdl/tests/SdlTestSupport.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/sdl/SdlClock.h"

using namespace platform;
using namespace sdl_test;

namespace {

TEST(SdlClockTest, StepsAreFixedAndEachStepReadsOneTimeOfDay) {
  SdlClock clock;
  // Real time paces the steps from outside (StepPacer); a step itself always lasts 1/60 s.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(clock.FrameTicks(), kSixtiethOfASecond);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalTime time = clock.Local();
  int diff = (time.hour * 3600 + time.minute * 60 + time.second) - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  EXPECT_TRUE(diff >= -1 && diff <= 2) << diff;
  // Within one step the time of day stands, however long the step takes.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  LocalTime later = clock.Local();
  EXPECT_EQ(later.second, time.second);
  clock.FrameTicks();
  EXPECT_NE(clock.Local().second, time.second);
}

double fakeMilliseconds = 0;

// A page paces its steps by the browser's clock: the clock reads only the source it is given.
TEST(SdlClockTest, RealTimeComesFromTheSourceItIsGiven) {
  fakeMilliseconds = 5000;
  SdlClock clock([] { return fakeMilliseconds; });
  EXPECT_EQ(clock.RealNow(), 5'000'000'000);
  fakeMilliseconds += 20.5;
  EXPECT_EQ(clock.RealNow(), 5'020'500'000);
  EXPECT_EQ(clock.FrameTicks(), kSixtiethOfASecond) << "a step lasts 1/60 s whatever the real time";
}

}  // namespace

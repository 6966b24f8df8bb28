// Checks of the SDL device's clock: frames measured within limits, from the source it is given.
#include "platform/sdl/tests/SdlTestSupport.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/sdl/SdlClock.h"

using namespace platform;
using namespace sdl_test;

namespace {


TEST(SdlClockTest, MeasuresFramesWithinLimits) {
  SdlClock clock;
  EXPECT_EQ(clock.FrameTicks(), kSixtiethOfASecond);
  // The frame measured lies within what this test itself measured around it: a busy machine
  // may stretch the sleep, never the reading.
  auto before = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Ticks measured = clock.FrameTicks();
  auto around = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(measured, 30'000'000);
  EXPECT_LE(measured, std::min<Ticks>(around.count() + 1'000'000, kTicksPerSecond / 4));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(clock.FrameTicks(), kTicksPerSecond / 4);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalTime time = clock.Local();
  int diff = (time.hour * 3600 + time.minute * 60 + time.second) - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  EXPECT_TRUE(diff >= 0 && diff <= 2) << diff;
}

double fakeMilliseconds = 0;

// A page measures frames by the browser's clock: the clock reads only the source it is given.
TEST(SdlClockTest, MeasuresFramesByTheSourceItIsGiven) {
  fakeMilliseconds = 5000;
  SdlClock clock([] { return fakeMilliseconds; });
  EXPECT_EQ(clock.FrameTicks(), kSixtiethOfASecond);
  fakeMilliseconds += 20.5;
  EXPECT_EQ(clock.FrameTicks(), 20'500'000);
  EXPECT_EQ(clock.FrameTicks(), 0);  // no time passed, however long the call took
  fakeMilliseconds += 900;
  EXPECT_EQ(clock.FrameTicks(), kTicksPerSecond / 4);
}

}  // namespace

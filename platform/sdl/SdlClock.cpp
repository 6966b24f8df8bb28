// The steady time that paces the steps, and the local time of day read once a step.
#include "platform/sdl/SdlClock.h"

#include <ctime>

namespace platform {
namespace {
// The steady clock: the one given, else the C++ library's.
std::chrono::steady_clock::time_point SteadyNow(double (*milliseconds)()) {
  if (!milliseconds) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::milli>(milliseconds())));
}
}  // namespace

Ticks SdlClock::FrameTicks() {
  timeOfDay_.Latch();
  return kSixtiethOfASecond;
}

Ticks SdlClock::RealNow() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyNow(milliseconds_).time_since_epoch()).count();
}

std::time_t SdlClock::WallSecond() { return std::time(nullptr); }

}  // namespace platform

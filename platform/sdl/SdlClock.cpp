// Measured frame time and local time of day.
#include "platform/sdl/SdlClock.h"

#include <algorithm>
#include <ctime>

namespace platform {
namespace {
constexpr Ticks kLongestFrame = kTicksPerSecond / 4;
}  // namespace

std::chrono::steady_clock::time_point SdlClock::SteadyNow() const {
  if (!milliseconds_) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::milli>(milliseconds_())));
}

Ticks SdlClock::FrameTicks() {
  auto now = SteadyNow();
  if (!started_) {
    started_ = true;
    last_ = now;
    return kSixtiethOfASecond;
  }
  Ticks elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count();
  last_ = now;
  return std::clamp<Ticks>(elapsed, 0, kLongestFrame);
}

LocalTime SdlClock::Local() {
  std::time_t now = std::time(nullptr);
  if (now == localSecond_) return localTime_;
  std::tm local{};
  if (!localtime_r(&now, &local)) return LocalTime{};
  localSecond_ = now;
  localTime_ = LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
  return localTime_;
}

}  // namespace platform

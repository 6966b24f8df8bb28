// The steady time that paces the steps, and the local time of day read once a step.
#include "platform/sdl/SdlClock.h"

#include <algorithm>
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
  stepLocal_ = ReadLocal();
  latched_ = true;
  return kSixtiethOfASecond;
}

Ticks SdlClock::RealNow() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyNow(milliseconds_).time_since_epoch()).count();
}

LocalTime SdlClock::Local() {
  if (!latched_) {
    stepLocal_ = ReadLocal();
    latched_ = true;
  }
  return stepLocal_;
}

LocalTime SdlClock::ReadLocal() {
  std::time_t now = std::time(nullptr);
  if (now == localSecond_) return localTime_;
  std::tm local{};
  if (!localtime_r(&now, &local)) return LocalTime{};
  localSecond_ = now;
  localTime_ = LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
  return localTime_;
}

}  // namespace platform

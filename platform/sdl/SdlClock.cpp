// Measured frame time and local time of day.
#include "platform/sdl/SdlClock.h"

#include <algorithm>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {
namespace {
std::chrono::steady_clock::time_point SteadyNow() {
#ifdef __EMSCRIPTEN__
  // The page's steady clock is the browser's: asked for directly, one call into the page's
  // script instead of the C library's two.
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::milli>(emscripten_get_now())));
#else
  return std::chrono::steady_clock::now();
#endif
}
}  // namespace

Ticks SdlClock::FrameTicks() {
  stepLocal_ = ReadLocal();
  latched_ = true;
  return kSixtiethOfASecond;
}

Ticks SdlClock::RealNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyNow().time_since_epoch()).count();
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

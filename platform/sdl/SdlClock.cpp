// Measured frame time and local time of day.
#include "platform/sdl/SdlClock.h"

#include <algorithm>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {
namespace {
constexpr Ticks kLongestFrame = kTicksPerSecond / 4;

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

// One time of day a step, turned from the wall clock's second only when the second changes.
#include "platform/core/StepTimeOfDay.h"

namespace platform {

void StepTimeOfDay::Latch() {
  stepLocal_ = Read();
  latched_ = true;
}

LocalTime StepTimeOfDay::Local() {
  if (!latched_) Latch();
  return stepLocal_;
}

LocalTime StepTimeOfDay::Read() {
  std::time_t now = wallSecond_();
  if (now == localSecond_) return localTime_;
  std::tm local{};
  if (!localtime_r(&now, &local)) return LocalTime{};
  localSecond_ = now;
  localTime_ = LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
  return localTime_;
}

}  // namespace platform

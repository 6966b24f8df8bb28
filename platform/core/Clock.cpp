// The local wall clock, from the running device.
#include "platform/core/Clock.h"

#include "platform/core/Runtime.h"

namespace platform {

LocalTime Clock::Local() {
  if (!Runtime::HasCurrent() || !Runtime::Current().GetDevices().clock) return {};
  return Runtime::Current().GetDevices().clock->Local();
}

}  // namespace platform

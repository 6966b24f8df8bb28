// The device's local wall clock (hour of day, second of minute), as the game reads it.
#pragma once

#include "platform/core/Device.h"

namespace platform {

class Clock {
 public:
  // The local time now: the real clock in the window, a simulated one in headless runs.
  static LocalTime Local();
};

}  // namespace platform

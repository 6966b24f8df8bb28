// The time of day for the game's steps, from a wall clock that counts whole seconds: read once
// at the end of each step, so that every reader in a step sees the same second.
#pragma once

#include <ctime>

#include "platform/core/Device.h"

namespace platform {

class StepTimeOfDay {
 public:
  // `wallSecond`: the wall clock now, in seconds since the epoch.
  explicit StepTimeOfDay(std::time_t (*wallSecond)()) : wallSecond_(wallSecond) {}
  // The end of a step: the time of day the next step reads.
  void Latch();
  // The time of day latched at the end of the step before; before the first, read on the spot.
  LocalTime Local();

 private:
  LocalTime Read();

  std::time_t (*wallSecond_)();
  bool latched_ = false;
  LocalTime stepLocal_;
  // The time of day of the last second read: the game asks every step, and turning a second
  // into a time of day is dear (in the page it goes through the browser's date code).
  std::time_t localSecond_ = -1;
  LocalTime localTime_;
};

}  // namespace platform

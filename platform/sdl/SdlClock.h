// Real time for people: how long each frame really took, and the time of day on this machine
// (the game's daily rewards read it).
#pragma once

#include <chrono>

#include "platform/core/Device.h"

namespace platform {

class SdlClock : public FrameClock {
 public:
  // Step 8: time since the previous call; 1/60 s the first time; at most 0.25 s, so a
  // stall (a dragged window, a debugger) does not leap the game forward.
  Ticks FrameTicks() override;
  LocalTime Local() override;

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace platform

// Real time for people: how long each frame really took, and the time of day on this machine
// (the game's daily rewards read it).
#pragma once

#include <chrono>
#include <ctime>

#include "platform/core/Device.h"

namespace platform {

class SdlClock : public FrameClock {
 public:
  // `steadyMilliseconds`: where the time comes from, in milliseconds from any fixed start (a
  // page asks the browser directly, one call instead of the C library's two); null: the C++
  // library's steady clock.
  explicit SdlClock(double (*steadyMilliseconds)() = nullptr) : milliseconds_(steadyMilliseconds) {}
  // Step 8: time since the previous call; 1/60 s the first time; at most 0.25 s, so a
  // stall (a dragged window, a debugger) does not leap the game forward.
  Ticks FrameTicks() override;
  LocalTime Local() override;

 private:
  std::chrono::steady_clock::time_point SteadyNow() const;

  double (*milliseconds_)() = nullptr;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
  // The local time of the last second asked about: the game asks every frame, and turning a
  // second into a time of day is dear (in the page it goes through the browser's date code).
  std::time_t localSecond_ = -1;
  LocalTime localTime_;
};

}  // namespace platform

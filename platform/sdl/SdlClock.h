// Real time for people: the steady time that paces the game's fixed steps, and the time of day
// on this machine (the game's daily rewards and a round's seconds read it).
#pragma once

#include <chrono>
#include <ctime>

#include "platform/core/Device.h"
#include "platform/core/StepTimeOfDay.h"

namespace platform {

class SdlClock : public FrameClock {
 public:
  // `steadyMilliseconds`: where real time comes from, in milliseconds from any fixed start (a
  // page asks the browser directly, one call instead of the C library's two); null: the C++
  // library's steady clock.
  explicit SdlClock(double (*steadyMilliseconds)() = nullptr) : milliseconds_(steadyMilliseconds) {}
  // Step 8: always 1/60 s, the game's fixed step; real time decides how many steps run (the
  // device's loop asks a StepPacer). Also reads the time of day for the next step.
  Ticks FrameTicks() override;
  // The time of day read at the end of the step before: every reader in a step sees the same
  // second, so a round's record holds the readings that matter, one per step at most.
  LocalTime Local() override { return timeOfDay_.Local(); }
  // Steady real time in ticks from an arbitrary origin, for pacing the steps.
  Ticks RealNow() const;

 private:
  static std::time_t WallSecond();

  double (*milliseconds_)() = nullptr;
  StepTimeOfDay timeOfDay_{WallSecond};
};

}  // namespace platform

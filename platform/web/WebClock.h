// The page's clock: real time less the time the page spent hidden, so that a round on a page
// put in the background resumes where it was, its second hand included.
#pragma once

#include <ctime>

#include "platform/core/Device.h"
#include "platform/core/StepTimeOfDay.h"

namespace platform {

class WebClock : public FrameClock {
 public:
  // Step 8: always 1/60 s, the game's fixed step (ShownNow paces the steps). Also reads the
  // time of day for the next step.
  Ticks FrameTicks() override;
  // The time of day read at the end of the step before (every reader in a step sees the same
  // second), set back by the hidden time within the last minute: the seconds read as if no
  // time had passed while hidden; the hour and minute stay the real ones to within a minute.
  LocalTime Local() override { return timeOfDay_.Local(); }
  // The page's steady time less its hidden time, in ticks from an arbitrary origin: what
  // paces the game's steps on the page.
  static Ticks ShownNow();
  // The page was hidden (false) or shown again (true); called from the page's script.
  static void PageShown(bool shown);

 private:
  // The wall clock's second less the hidden time within the last minute.
  static std::time_t ShownSecond();

  StepTimeOfDay timeOfDay_{ShownSecond};
};

}  // namespace platform

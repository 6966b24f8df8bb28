// How many of the game's fixed 1/60 s logic steps real time asks for: the window and the page
// run that many, then draw once, so that a round plays the same whatever the frame rate.
#pragma once

#include "platform/core/Time.h"

namespace platform {

class StepPacer {
 public:
  // After a stall (a dragged window, a hidden page, a debugger) at most this many steps are
  // run at once (a quarter of a second); the rest of the missed time is let go, so the game
  // goes on from where it stood instead of racing through it.
  static constexpr int kMostStepsAtOnce = 15;

  // Each turn of a device's loop, with the real time now (ticks from any fixed origin, never
  // going back): the steps due now, 0 when the next one is not due yet. The first call asks
  // for one.
  int StepsDue(Ticks realNow);
  // The real time at which the next step is due (meaningful once StepsDue has been called).
  Ticks NextStepDue() const { return due_; }
  bool Started() const { return started_; }

 private:
  bool started_ = false;
  Ticks due_ = 0;
};

}  // namespace platform

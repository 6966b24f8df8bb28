// The page's clock: real time less the time the page spent hidden, so that a round on a page
// put in the background resumes where it was, its second hand included.
#pragma once

#include <ctime>

#include "platform/core/Device.h"

namespace platform {

class WebClock : public FrameClock {
 public:
  // Step 8: shown time since the previous call; 1/60 s the first time; at most 0.25 s.
  Ticks FrameTicks() override;
  // The local time of day, set back by the hidden time within the last minute: the seconds
  // read as if no time had passed while hidden; the hour and minute stay the real ones to
  // within that minute.
  LocalTime Local() override;
  // The page was hidden (false) or shown again (true); called from the page's script.
  static void PageShown(bool shown);

 private:
  bool started_ = false;
  double lastMs_ = 0;
  std::time_t localSecond_ = -1;
  LocalTime localTime_;
};

}  // namespace platform

// Steps kept on a schedule of real time, with a bound after a stall.
#include "platform/core/StepPacer.h"

namespace platform {

int StepPacer::StepsDue(Ticks realNow) {
  if (!started_) {
    started_ = true;
    due_ = realNow + kSixtiethOfASecond;
    return 1;
  }
  if (realNow < due_) return 0;
  Ticks behind = realNow - due_;
  int64_t steps = behind / kSixtiethOfASecond + 1;
  if (steps > kMostStepsAtOnce) {
    due_ = realNow + kSixtiethOfASecond;
    return kMostStepsAtOnce;
  }
  due_ += steps * kSixtiethOfASecond;
  return static_cast<int>(steps);
}

}  // namespace platform

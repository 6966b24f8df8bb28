// Game time bookkeeping for the frame loop.
#include "platform/core/Statics.h"
#include "platform/core/Time.h"

#include <cmath>

namespace platform {
namespace {
const bool resetRegistered = Statics::OnReset(&Time::Reset);
}  // namespace

// Rounding happens in whole microseconds before the step up to nanoseconds: 0.15f arrives as about
// 0.150000006, becomes 150000 microseconds and so exactly 150,000,000 ticks.
Ticks SecondsToTicks(double seconds) {
  return static_cast<Ticks>(std::llround(seconds * 1'000'000.0)) * 1000;
}

double TicksToSeconds(Ticks ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

double Time::NowSeconds() { return TicksToSeconds(state_.now); }
float Time::TimeScale() { return state_.timeScale; }
void Time::SetTimeScale(float scale) { state_.timeScale = scale < 0 ? 0 : scale; }

// Fixes the frame's delta but leaves `now` alone until AdvancePastFrame, so Now() stays at the
// frame's start throughout. At scale 0 the frame is still counted, with a delta of 0.
void Time::BeginFrame(Ticks frameTicks) {
  State& time = state_;
  ++time.frameCount;
  time.frameDelta = time.timeScale == 1.0f
                        ? frameTicks
                        : static_cast<Ticks>(std::llround(frameTicks * static_cast<double>(time.timeScale)));
  time.frameDeltaSeconds = static_cast<float>(TicksToSeconds(time.frameDelta));
}

void Time::AdvancePastFrame() { state_.now += state_.frameDelta; }

void Time::Reset() { state_ = State{}; }

}  // namespace platform

// Game time bookkeeping for the frame loop.
#include "platform/core/Statics.h"
#include "platform/core/Time.h"

#include <cmath>

namespace platform {
namespace {
Ticks now = 0;
Ticks frameDelta = 0;  // scaled ticks of the current frame
float frameDeltaSeconds = 0;  // the same in seconds, as every piece asks for it every frame
int64_t frameCount = 0;
float timeScale = 1.0f;
const bool resetRegistered = Statics::OnReset(&Time::Reset);
}  // namespace

Ticks SecondsToTicks(double seconds) {
  return static_cast<Ticks>(std::llround(seconds * 1'000'000.0)) * 1000;
}

double TicksToSeconds(Ticks ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

float Time::DeltaTime() { return frameDeltaSeconds; }
Ticks Time::Now() { return now; }
double Time::NowSeconds() { return TicksToSeconds(now); }
int64_t Time::FrameCount() { return frameCount; }
float Time::TimeScale() { return timeScale; }
void Time::SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }

void Time::BeginFrame(Ticks frameTicks) {
  ++frameCount;
  frameDelta = timeScale == 1.0f ? frameTicks
                                 : static_cast<Ticks>(std::llround(frameTicks * static_cast<double>(timeScale)));
  frameDeltaSeconds = static_cast<float>(TicksToSeconds(frameDelta));
}

void Time::AdvancePastFrame() { now += frameDelta; }

void Time::Reset() {
  now = 0;
  frameDelta = 0;
  frameDeltaSeconds = 0;
  frameCount = 0;
  timeScale = 1.0f;
}

}  // namespace platform

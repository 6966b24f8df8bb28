// Game time: the frame time and the clock that routines and delayed destruction wait on.
// Time is kept in integer ticks (nanoseconds) so that sixty frames of 1/60 s make exactly
// one second or more, never a hair less.
#pragma once

#include <cstdint>

namespace platform {

using Ticks = int64_t;
constexpr Ticks kTicksPerSecond = 1'000'000'000;
// 1/60 s rounded up, so that waits measured in whole seconds wake on the expected frame.
constexpr Ticks kSixtiethOfASecond = (kTicksPerSecond + 59) / 60;

// Seconds (as authored in the game, a float) to ticks; rounded to the microsecond so that
// 0.15f means 150 ms and not 150 ms plus the float's rounding error.
Ticks SecondsToTicks(double seconds);
double TicksToSeconds(Ticks ticks);

// The clock behind Time, in the header so that reading the time is a load, not a call: every
// piece reads it every frame. Only Time touches it.
struct TimeState {
  Ticks now = 0;
  Ticks frameDelta = 0;          // scaled ticks of the current frame
  float frameDeltaSeconds = 0;   // the same in seconds
  int64_t frameCount = 0;
  float timeScale = 1.0f;
};

class Time {
 public:
  // Scaled seconds that the current frame advances the game by. Read any time in a frame.
  static float DeltaTime() { return state_.frameDeltaSeconds; }
  // Scaled game time at the start of the current frame, in ticks and in seconds.
  static Ticks Now() { return state_.now; }
  static double NowSeconds();
  // Number of the current frame; the first frame is 1.
  static int64_t FrameCount() { return state_.frameCount; }
  // Multiplier applied to each frame's duration; 1 is normal speed. Set any time; it applies
  // from the next advance of time.
  static float TimeScale();
  static void SetTimeScale(float scale);

  // Runtime only: starts a new frame that lasts `frameTicks` unscaled ticks.
  static void BeginFrame(Ticks frameTicks);
  // Runtime only: moves the clock past the frame that just ended.
  static void AdvancePastFrame();
  // Runtime and tests: back to time 0, frame 0, scale 1.
  static void Reset();

 private:
  using State = TimeState;
  static inline State state_;
};

}  // namespace platform

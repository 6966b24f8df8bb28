// The record's hand and clock by step, then the device's.
#include "app/RoundWatch.h"

#include "app/RoundReplay.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "state/LevelTable.h"

void RoundWatch::Start(platform::Runtime& runtime) {
  const LevelSettings* level = LevelTable::Find(record_.level);
  if (!level) {
    platform::Log::Write("watch: no level " + std::to_string(record_.level) + " in the level table");
    // With zero steps the tests in Read and Local fail from frame 1, so the map gets the player's
    // own input and clock.
    record_.steps = 0;
    runtime.StartFirstScreen("Map");
    return;
  }
  platform::Log::Write("watch: level " + std::to_string(record_.level) + ", " + std::to_string(record_.steps) + " steps");
  RoundReplay::StartRound(runtime, record_, *level);
}

void RoundWatch::Read(int64_t frame, platform::InputState& state) {
  device_.Read(frame, state);
  // ReadInputs clears the state first, so it must follow the device's read; with 600 steps, frame
  // 601 is the first to keep the device's input.
  if (frame <= record_.steps) playback_.ReadInputs(record_, frame, state);
}

platform::LocalTime RoundWatch::Local() {
  int64_t step = platform::Time::FrameCount();
  // Stays empty for a record without readings too, which then follows the device's clock
  // throughout.
  std::optional<platform::LocalTime> recorded;
  if (step <= record_.steps) recorded = playback_.Local(record_, step);
  return recorded ? *recorded : clock_.Local();
}

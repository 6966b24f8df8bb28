// The record's hand and clock by step, then the device's.
#include "app/RoundWatch.h"

#include "layouts/Layouts.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "screens/MainGame.h"
#include "state/GameData.h"
#include "state/LevelTable.h"
#include "state/RoundStart.h"

void RoundWatch::Start(platform::Runtime& runtime) {
  const LevelSettings* level = LevelTable::Find(record_.level);
  if (!level) {
    platform::Log::Write("watch: no level " + std::to_string(record_.level) + " in the level table");
    record_.steps = 0;
    runtime.StartFirstScreen("Map");
    return;
  }
  platform::Log::Write("watch: level " + std::to_string(record_.level) + ", " + std::to_string(record_.steps) + " steps");
  // As the shop and the result panel leave them for the round's screen.
  GameData::X2 = record_.x2;
  GameData::TimePlus = record_.timeBoost;
  MainGame::isrestart = record_.quickStart;
  RoundStart::SetPendingSeed(record_.seed);
  layouts::StartRound(runtime, *level);
}

void RoundWatch::Read(int64_t frame, platform::InputState& state) {
  device_.Read(frame, state);
  if (frame > record_.steps) return;
  state = platform::InputState{};
  for (; nextInput_ < record_.inputs.size() && record_.inputs[nextInput_].step <= frame; ++nextInput_)
    Apply(record_.inputs[nextInput_], state);
  state.pointerHeld = held_;
  state.pointerCanvas = pointer_;
}

platform::LocalTime RoundWatch::Local() {
  int64_t step = platform::Time::FrameCount();
  if (step > record_.steps || record_.clock.empty()) return clock_.Local();
  while (clockReading_ + 1 < record_.clock.size() && record_.clock[clockReading_ + 1].step <= step) ++clockReading_;
  int32_t second = record_.clock[clockReading_].secondOfDay;
  return {second / 3600, second / 60 % 60, second % 60};
}

void RoundWatch::Apply(const RoundInput& input, platform::InputState& state) {
  using Kind = RoundInput::Kind;
  if (input.kind == Kind::Back) {
    state.backKeyWentDown = true;
    return;
  }
  pointer_ = {input.x, input.y};
  if (input.kind == Kind::Press) {
    state.pointerWentDown = true;
    held_ = true;
  } else if (input.kind == Kind::Release) {
    state.pointerWentUp = true;
    held_ = false;
  }
}

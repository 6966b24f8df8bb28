// A record's inputs and clock readings, taken in step order.
#include "app/RecordPlayback.h"

void RecordPlayback::ReadInputs(const RoundRecord& record, int64_t step, platform::InputState& state) {
  state = platform::InputState{};
  for (; nextInput_ < record.inputs.size() && record.inputs[nextInput_].step <= step; ++nextInput_)
    Apply(record.inputs[nextInput_], state);
  state.pointerHeld = held_;
  state.pointerCanvas = pointer_;
}

std::optional<platform::LocalTime> RecordPlayback::Local(const RoundRecord& record, int64_t step) {
  if (record.clock.empty()) return std::nullopt;
  while (clockReading_ + 1 < record.clock.size() && record.clock[clockReading_ + 1].step <= step) ++clockReading_;
  int32_t second = record.clock[clockReading_].secondOfDay;
  return platform::LocalTime{second / 3600, second / 60 % 60, second % 60};
}

// Moves carry the pointer without a press or release: a slide while held, or a hover.
void RecordPlayback::Apply(const RoundInput& input, platform::InputState& state) {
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

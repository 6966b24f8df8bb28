// Where a round's record stands while it is played again: its inputs handed over step by step
// as the device handed them over, the pointer between them, and the clock reading of the step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/files/RoundRecord.h"
#include "platform/core/Device.h"

class RecordPlayback {
 public:
  // Step 1 of frame `step`: a fresh `state` with the record's inputs up to that step that were
  // not handed over yet, and the pointer where they leave it (held or not). Steps only go on.
  void ReadInputs(const RoundRecord& record, int64_t step, platform::InputState& state);
  // The time of day the record read at `step`; none for a record without readings.
  std::optional<platform::LocalTime> Local(const RoundRecord& record, int64_t step);

 private:
  void Apply(const RoundInput& input, platform::InputState& state);

  size_t nextInput_ = 0;
  size_t clockReading_ = 0;
  bool held_ = false;
  platform::Vec2 pointer_{platform::kCanvasWidth * 0.5f, platform::kCanvasHeight * 0.5f};
};

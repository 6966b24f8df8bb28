// Watching a round again from its record, in the window or the page: until the record's last
// step its hand and its clock stand in for the player's, then the player's own come back (the
// result panel's buttons). Used for "Watch" on the board view's entries.
#pragma once

#include "app/RecordPlayback.h"
#include "app/files/RoundRecord.h"
#include "platform/core/Device.h"

namespace platform {
class Runtime;
}

class RoundWatch : public platform::InputSource, public platform::FrameClock {
 public:
  RoundWatch(RoundRecord record, platform::InputSource& device, platform::FrameClock& clock)
      : record_(std::move(record)), device_(device), clock_(clock) {}

  // Start-up, in place of the first screen: the round's screen as the record's round began it
  // (level, seed, boosts, intro or none), so that frame N is the record's step N.
  void Start(platform::Runtime& runtime);

  // Step 1: the record's inputs for this step; the device's once the record has ended. The
  // device is read every frame all the same, so the player's taps meanwhile go nowhere.
  void Read(int64_t frame, platform::InputState& state) override;
  bool QuitRequested() const override { return device_.QuitRequested(); }
  platform::Ticks FrameTicks() override { return clock_.FrameTicks(); }
  // The time of day the record read at this step; the device's after the record.
  platform::LocalTime Local() override;

 private:
  RoundRecord record_;
  platform::InputSource& device_;
  platform::FrameClock& clock_;
  RecordPlayback playback_;
};

// Makes the record of every round a run plays, on any device: it stands between the device's
// input and the runtime, noting what the round screen sees at each step, reads the wall clock
// once a step, and hands each round's record over once its result shows.
#pragma once

#include <functional>

#include "app/files/RoundRecord.h"
#include "platform/core/Device.h"

namespace platform {
class Runtime;
}

class RoundRecorder : public platform::InputSource {
 public:
  // `finished` is called after the frame in which a round's result settled (judged, nothing
  // left to bank) or the round screen was left with its result shown; a round left before
  // its result (the pause panel's Menu) gives no record.
  RoundRecorder(platform::InputSource& device, std::function<void(const RoundRecord&)> finished)
      : device_(device), finished_(std::move(finished)) {}

  // Step 1: the device's input for the frame, noted by step while a round is on.
  void Read(int64_t frame, platform::InputState& state) override;
  bool QuitRequested() const override { return device_.QuitRequested(); }
  // After every frame (and, in the window, after the last one): ends the round's record.
  void AfterFrame(platform::Runtime& runtime);
  // The record of the last round that showed a result; its `steps` is 0 before any.
  const RoundRecord& Last() const { return last_; }

 private:
  void BeginRound();
  void NoteInput(int64_t step, const platform::InputState& state);
  void NoteClock(int64_t step);
  void TakeResult(int64_t step);
  void Finish();

  platform::InputSource& device_;
  std::function<void(const RoundRecord&)> finished_;
  uint64_t serial_ = 0;        // the round being recorded (RoundStart's serial), 0: none
  int64_t firstFrame_ = 0;
  bool resultTaken_ = false;   // `round_.result` holds what the result panel showed last
  bool held_ = false;
  platform::Vec2 pointer_;
  RoundRecord round_;
  RoundRecord last_;
};

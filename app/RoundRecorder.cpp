// Noting a round's inputs, clock and result as it is played.
#include "app/RoundRecorder.h"

#include "app/RoundReplay.h"
#include "board/GameControll.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "state/RoundStart.h"


void RoundRecorder::Read(int64_t frame, platform::InputState& state) {
  device_.Read(frame, state);
  if (RoundStart::Current().serial != serial_ && RoundStart::Current().firstFrame == frame) BeginRound();
  if (!serial_) return;
  int64_t step = frame - firstFrame_ + 1;
  NoteClock(step);
  NoteInput(step, state);
}

void RoundRecorder::BeginRound() {
  const RoundFacts& facts = RoundStart::Current();
  serial_ = facts.serial;
  firstFrame_ = facts.firstFrame;
  resultTaken_ = false;
  held_ = false;
  round_ = RoundRecord{};
  round_.level = facts.level;
  round_.seed = facts.seed;
  round_.x2 = facts.x2;
  round_.timeBoost = facts.timeBoost;
  round_.quickStart = facts.quickStart;
}

// What the game saw, in the order it happened: a press and a release in one step are a quick
// tap, or (still held after them) the end of one press and the start of the next.
void RoundRecorder::NoteInput(int64_t step, const platform::InputState& state) {
  using Kind = RoundInput::Kind;
  auto note = [&](Kind kind) { round_.inputs.push_back({step, kind, state.pointerCanvas.x, state.pointerCanvas.y}); };
  bool moved = state.pointerCanvas.x != pointer_.x || state.pointerCanvas.y != pointer_.y;
  if (state.pointerWentDown && state.pointerWentUp) {
    note(state.pointerHeld ? Kind::Release : Kind::Press);
    note(state.pointerHeld ? Kind::Press : Kind::Release);
  } else if (state.pointerWentDown) {
    note(Kind::Press);
  } else if (state.pointerWentUp) {
    note(Kind::Release);
  } else if (state.pointerHeld && moved) {
    // Only a held pointer's moves count: a button slid off is no longer pressed.
    note(Kind::Move);
  }
  if (state.backKeyWentDown) round_.inputs.push_back({step, Kind::Back, 0, 0});
  held_ = state.pointerHeld;
  pointer_ = state.pointerCanvas;
}

void RoundRecorder::NoteClock(int64_t step) {
  platform::LocalTime local = platform::Clock::Local();
  int32_t second = local.hour * 3600 + local.minute * 60 + local.second;
  if (round_.clock.empty() || round_.clock.back().secondOfDay != second) round_.clock.push_back({step, second});
}

void RoundRecorder::AfterFrame(platform::Runtime& runtime) {
  if (!serial_) return;
  // Left: another screen, or a replay's new round built in this very frame.
  bool left = runtime.ScreenName() != "MainGame" || RoundStart::Current().serial != serial_;
  if (left) {
    if (resultTaken_) Finish();
    serial_ = 0;
    return;
  }
  int64_t step = platform::Time::FrameCount() - firstFrame_ + 1;
  TakeResult(step);
  if (resultTaken_ && GameControll::PendingScore() <= 0) {
    Finish();
    serial_ = 0;
  }
}

void RoundRecorder::TakeResult(int64_t step) {
  if (!RoundReplay::ShownResult(round_.result)) return;
  resultTaken_ = true;
  round_.steps = step;
}

void RoundRecorder::Finish() {
  // Inputs of the steps after the result (a press on its buttons) are not part of the round.
  std::erase_if(round_.inputs, [this](const RoundInput& input) { return input.step > round_.steps; });
  std::erase_if(round_.clock, [this](const RoundClockReading& reading) { return reading.step > round_.steps; });
  last_ = round_;
  if (finished_) finished_(last_);
}

// The player's hands: mouse or first finger as the one pointer, Escape or the phone's back
// key, and closing the window. Taps are mapped through the letterbox onto the canvas.
#pragma once

#include <cstdint>

#include "platform/core/Device.h"

union SDL_Event;

namespace platform {

class SdlDisplay;

class SdlInput : public InputSource {
 public:
  // Window mode only; `display` gives the letterbox to map positions through and hears of
  // exposes and resizes.
  explicit SdlInput(SdlDisplay& display) : display_(display) {}
  // Step 1: drains every pending SDL event; presses that came while the loop slept count.
  void Read(int64_t frame, InputState& state) override;
  bool QuitRequested() const override { return quitRequested_; }
  // Between frames: sleeps until `deadlineMs` (SDL ticks) or until the player quits, taking
  // each event as it arrives.
  void WaitUntil(uint64_t deadlineMs);
  // From outside the window (a page's back gesture): queues the device's back key, read in the
  // next frame's step 1 as Escape is.
  static void QueueBackKey();

 private:
  void Handle(const SDL_Event& event);

  SdlDisplay& display_;
  bool wentDown_ = false;  // since the last Read
  bool backWentDown_ = false;
  bool wentUp_ = false;
  bool pageUpWentDown_ = false, pageDownWentDown_ = false;
  int wheelSteps_ = 0;
  bool held_ = false;
  bool fingerDown_ = false;
  int64_t finger_ = 0;  // the touch that is the pointer while fingerDown_
  Vec2 pointerCanvas_{kCanvasWidth * 0.5f, kCanvasHeight * 0.5f};
  bool quitRequested_ = false;
  bool justWaited_ = false;  // WaitUntil has looked at the display connection since the last Read
};

// Offscreen mode has no events; the application scripts its input instead.
class SdlNullInput : public InputSource {
 public:
  void Read(int64_t, InputState& state) override { state = InputState{}; }
};

}  // namespace platform

// This frame's input as the game sees it: one primary pointer (mouse or first touch) and the
// back key (Escape on a desktop, the back button on a phone).
#pragma once

#include "platform/core/Device.h"

namespace platform {

class Input {
 public:
  // True in the frame in which the primary pointer went down.
  static bool PointerWentDown() { return state_.pointerWentDown; }
  // The pointer's position in canvas pixels (480 x 800, origin top-left).
  static Vec2 PointerPosition() { return state_.pointerCanvas; }
  // True in the frame in which the primary pointer was released (a tap within one frame has
  // both PointerWentDown and PointerWentUp).
  static bool PointerWentUp() { return state_.pointerWentUp; }
  // True while the primary pointer is down.
  static bool PointerHeld() { return state_.pointerHeld; }
  // Mouse wheel notches this frame; positive scrolls toward the end of a list.
  static int WheelSteps() { return state_.wheelSteps; }
  static bool PageUpWentDown() { return state_.pageUpWentDown; }
  static bool PageDownWentDown() { return state_.pageDownWentDown; }
  // True in the frame in which the back key went down.
  static bool BackKeyWentDown() { return state_.backKeyWentDown; }
  // Step 1 (runtime only): this frame's input.
  static void Set(const InputState& state) { state_ = state; }
  static const InputState& State() { return state_; }

 private:
  static inline InputState state_;
};

}  // namespace platform

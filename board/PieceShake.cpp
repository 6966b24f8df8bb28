// The shake: three swings that die away over its time.
#include "board/PieceShake.h"

#include <cmath>
#include <numbers>

#include "platform/core/Object.h"
#include "platform/core/Time.h"

// Begin refills a countdown that OnUpdate drains, so calling it mid-shake restarts the full swing.
void PieceShake::Begin() { secondsLeft_ = kSeconds; }

void PieceShake::OnUpdate() {
  if (secondsLeft_ <= 0) return;
  secondsLeft_ -= platform::Time::DeltaTime();
  platform::Vec3& position = GetObject().localPosition;
  if (secondsLeft_ <= 0) {
    secondsLeft_ = 0;
    // Rests exactly at centre, whatever the last frame's length.
    position.x = 0;
    return;
  }
  float elapsed = kSeconds - secondsLeft_;
  float fade = secondsLeft_ / kSeconds;
  // After 0.025 s the sine peaks and fade is 0.92: x is 0.064.
  position.x = kSwing * fade * std::sin(elapsed / kSeconds * 3 * 2 * std::numbers::pi_v<float>);
}

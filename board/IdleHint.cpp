// Timing the player's pause and pulsing the pictures of the hinted group.
#include "board/IdleHint.h"

#include <cmath>
#include <numbers>

#include "board/GameControll.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

void IdleHint::OnUpdate() {
  GameControll* controller = GameControll::Current();
  // Any press counts as the player being there; the idle time counts only while taps are taken.
  if (platform::Input::PointerWentDown() || !TakesTaps(controller)) {
    // A pause (by the back key as much as by a press) ends the wait too: after a resume the
    // player has the whole idle time again before the hint comes back.
    if (platform::Input::PointerWentDown() || GameControll::isPause) idleSeconds_ = 0;
    Clear();
    return;
  }
  idleSeconds_ += platform::Time::DeltaTime();
  if (cells_.empty() && idleSeconds_ >= kIdleSeconds) Show(*controller);
  if (!cells_.empty()) Pulse();
}

void IdleHint::OnDestroy() { Clear(); }

bool IdleHint::TakesTaps(const GameControll* controller) {
  return controller && controller->AcceptsTaps() && !controller->Rebuilding() && !GameControll::isGameOver &&
         !GameControll::isPause;
}

void IdleHint::Show(const GameControll& controller) {
  if (!controller.FindGroupOfThree(cells_)) return;
  pulseSeconds_ = 0;
  for (const BoardCell& cell : cells_) {
    platform::Object* piece = controller.Keos[cell.row][cell.col].Get();
    // The picture child carries the pulse, so the piece's collider keeps its size.
    platform::Object* picture = piece ? piece->FindChild("Picture") : nullptr;
    if (picture) pictures_.push_back(picture);
  }
}

void IdleHint::Pulse() {
  pulseSeconds_ += platform::Time::DeltaTime();
  float swell = 0.5f - 0.5f * std::cos(pulseSeconds_ / kPulseSeconds * 2 * std::numbers::pi_v<float>);
  float scale = 1 + kPulseGrowth * swell;
  for (platform::ObjectRef& picture : pictures_)
    if (platform::Object* object = picture.Get()) object->localScale = {scale, scale, scale};
}

void IdleHint::Clear() {
  for (platform::ObjectRef& picture : pictures_)
    if (platform::Object* object = picture.Get()) object->localScale = {1, 1, 1};
  pictures_.clear();
  cells_.clear();
}

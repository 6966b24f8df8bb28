// When the hand shows, where it points and how it moves.
#include "board/FirstRoundHand.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "board/GameControll.h"
#include "board/Keo.h"
#include "platform/world/Camera.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "state/GameData.h"
#include "state/PlayerPrefsControll.h"

namespace {
// A piece has landed when it rests on its cell.
bool Landed(const platform::Object& piece) {
  // Only x and y count, within a thousandth of a world unit, since a gliding position need not
  // match the cell exactly.
  const Keo* keo = piece.GetComponent<Keo>();
  if (!keo || keo->big) return false;  // a piece being eaten grows where it stands
  platform::Vec3 cell = Keo::CellPosition(keo->Row, keo->Column);
  platform::Vec3 at = piece.WorldPosition();
  return std::abs(at.x - cell.x) < 1e-3f && std::abs(at.y - cell.y) < 1e-3f;
}
}  // namespace

void FirstRoundHand::OnCreate() {
  // Read once at creation; after that wanted_ can only drop to false, so a hand that has gone
  // stays away for this component's life.
  wanted_ = GameData::Level == 1 && !PlayerPrefsControll::LevelSuccess(1);
  SetShown(false);
}

void FirstRoundHand::OnUpdate() {
  GameControll* controller = GameControll::Current();
  if (wanted_ && controller && controller->LastEaten().serial > 0) wanted_ = false;
  bool covered = coveringPanel && coveringPanel->ActiveInHierarchy();
  bool shown = wanted_ && controller && !GameControll::isGameOver && !GameControll::isPause && !covered &&
               (piece_ || Aim(*controller));
  SetShown(shown);
  if (!shown) return;
  seconds_ += platform::Time::DeltaTime();
  Place();
}

bool FirstRoundHand::Showing() const {
  const platform::Image* picture = hand.Get();
  return picture && picture->GetObject().ActiveInHierarchy();
}

bool FirstRoundHand::Aim(const GameControll& controller) {
  if (!controller.FindGroupOfThree(group_)) return false;
  for (const BoardCell& cell : group_) {
    const platform::Object* member = controller.Keos[cell.row][cell.col].Get();
    if (!member || !Landed(*member)) return false;
  }
  // The hand reaches in from the right: it points at the group's leftmost piece, so that a
  // group by the right edge still has the whole hand on the screen.
  const BoardCell* aimed = &group_[0];
  for (const BoardCell& cell : group_)
    if (cell.col < aimed->col) aimed = &cell;
  piece_ = controller.Keos[aimed->row][aimed->col].Get();
  seconds_ = 0;
  return true;
}

// The fingertip rests a little below and right of the piece's middle and taps toward it.
void FirstRoundHand::Place() {
  platform::Image* picture = hand.Get();
  platform::Object* piece = piece_.Get();
  if (!picture || !piece) return;
  platform::Vec3 world = piece->WorldPosition();
  platform::Vec2 centre = platform::Camera::Main().WorldToScreen({world.x, world.y});
  float tap = kTapPixels * (0.5f + 0.5f * std::cos(seconds_ / kTapSeconds * 2 * std::numbers::pi_v<float>));
  picture->x = centre.x + 4 + tap - fingertip.x;
  picture->y = centre.y + 6 + tap - fingertip.y;
  // A group wholly in the last column: the hand slides left rather than leave the canvas (the
  // fingertip stays on the piece, a little left of its middle).
  picture->x = std::min(picture->x, static_cast<float>(platform::kCanvasWidth) - picture->w);
}

void FirstRoundHand::SetShown(bool shown) {
  if (platform::Image* picture = hand.Get()) picture->GetObject().SetActive(shown);
  if (platform::Object* text = line.Get()) text->SetActive(shown);
}

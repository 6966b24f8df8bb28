// The piece's per-frame movement, and what it leaves when it is eaten.
#include "board/Keo.h"

#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "board/PieceShake.h"
#include "misc/AutoDestroy.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/world/Animator.h"
#include "platform/world/BoxCollider.h"
#include "platform/world/SpriteRenderer.h"
#include "state/GameStatics.h"

using platform::Vec3;

// The collider side times the board's scale, read afresh on each call, so cell positions follow a
// change of KeoScale.
platform::Vec2 Keo::WorldSize() { return {kColliderSide * GameData::KeoScale.x, kColliderSide * GameData::KeoScale.y}; }

// Cell [0, 0] rests on the start point; each further column or row adds one piece size and one
// gap, so column 3 lies three widths and three gaps along.
platform::Vec3 Keo::CellPosition(int32_t row, int32_t column) {
  platform::Vec2 size = WorldSize();
  float x = GameControll::startPointX + static_cast<float>(column) * size.x + GameControll::Spacing * static_cast<float>(column);
  float y = GameControll::startPointY + static_cast<float>(row) * size.y + GameControll::Spacing * static_cast<float>(row);
  return {x, y, 0};
}

// The flags are tested in order of rank: big, isCombo, reset, then scale. A combo piece turned big
// therefore stops flying and grows where it is, and a pending scale waits until the flags above it
// are clear.
void Keo::OnUpdate() {
  platform::Object& object = GetObject();
  float dt = platform::Time::DeltaTime();
  if (big) {
    // Growth compounds at a rate of 2 per second.
    Vec3 s = object.localScale;
    object.localScale = s + (s * 2.0f) * dt;
    return;
  }
  if (isCombo) {
    // A combo piece flies out of the board to the mission display in the top bar.
    if (!flying_) {
      flying_ = true;
      if (auto* sprite = object.GetComponentInChildren<platform::SpriteRenderer>())
        sprite->clipAboveWorldY = platform::SpriteDraw::kNoClip;
    }
    if (platform::Object* target = GameData::TargetCombo.Get()) StepToward(target->WorldPosition());
    return;
  }
  if (reset) {
    StepToward(GameData::vecReset);
    return;
  }
  if (scale) {
    // Cleared first, so one request starts the animation and shake once while the glide below
    // carries on.
    scale = false;
    if (auto* animator = object.GetComponentInChildren<platform::Animator>()) animator->Play("Scale");
    if (auto* shake = object.GetComponentInChildren<PieceShake>()) shake->Begin();
  }
  // The target is worked out each frame, so changing Row or Column is enough to send the piece
  // gliding.
  StepToward(CellPosition(Row, Column));
}

void Keo::StepToward(Vec3 target) {
  platform::Object& object = GetObject();
  // A piece resting on its cell stays exactly there (a piece has no parent to place it
  // through): most pieces on most frames, with no distance to measure.
  if (!object.Parent() && object.localPosition.x == target.x && object.localPosition.y == target.y &&
      object.localPosition.z == target.z)
    return;
  float maxStep = platform::Time::DeltaTime() * static_cast<float>(GameControll::speedCandyFall);
  object.SetWorldPosition(platform::MoveTowards(object.WorldPosition(), target, maxStep));
}

void Keo::OnDestroy() {
  // A piece destroyed without big set leaves neither sound nor explosion.
  if (!big) return;
  if (SoundController* sound = Sound())
    sound->Play(isCombo ? SoundController::CLIP::COMBO : SoundController::CLIP::EAT);
  const platform::Template* effect = GameData::loadEF(type);
  if (!effect) return;
  platform::Object& piece = GetObject();
  platform::Object& explosion = platform::Instantiate(*effect, piece.WorldPosition());
  // The piece has grown by now, and the burst starts from that size.
  explosion.localScale = piece.localScale;
  explosion.AddComponent<AutoDestroy>();
  // Pruning before each addition keeps the list from filling with dead references.
  ForgetGoneExplosions();
  explosions.push_back(&explosion);
}

int Keo::ExplosionsShowing() {
  ForgetGoneExplosions();
  return static_cast<int>(explosions.size());
}

void Keo::ForgetGoneExplosions() {
  std::erase_if(explosions, [](const platform::ObjectRef& explosion) { return !explosion; });
}

// The six candy pieces under "Prefabs/KEO" and the four explosions under "EF/".
#include "board/PieceShake.h"
#include "layouts/Layouts.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/world/Animator.h"
#include "platform/world/BoxCollider.h"
#include "platform/world/SpriteRenderer.h"
#include "state/GameData.h"

namespace layouts {
namespace {

// At the pieces' scale of 0.38 this collider is 0.234 world units across: seven columns with
// their gaps then span the camera's 2.4-unit width with a little margin.
constexpr float kPieceColliderSize = 0.616f;
// The picture is a touch larger than the collider so neighbours nearly touch.
constexpr float kPiecePictureSize = 0.70f;
constexpr float kExplosionSize = 1.3f;

void BuildCandy(platform::Object& piece, const char* kind) {
  piece.AddComponent<platform::BoxCollider>().size = {kPieceColliderSize, kPieceColliderSize};
  // The pulse scales this child, so the collider and the cell pitch keep their size.
  platform::Object& picture = piece.AddChild("Picture");
  auto& sprite = picture.AddComponent<platform::SpriteRenderer>();
  sprite.sprite = platform::Assets::Sprite(kind);
  sprite.size = {kPiecePictureSize, kPiecePictureSize};
  auto& animator = picture.AddComponent<platform::Animator>();
  animator.states.push_back({"Scale", 0.3f, {{0, 1}, {0.1f, 1.28f}, {0.2f, 0.92f}, {0.3f, 1}}, {}});
  picture.AddComponent<PieceShake>();
}

void BuildExplosion(platform::Object& effect, const char* sprite) {
  auto& renderer = effect.AddComponent<platform::SpriteRenderer>();
  renderer.sprite = platform::Assets::Sprite(sprite);
  renderer.size = {kExplosionSize, kExplosionSize};
  renderer.sortingOrder = 5;
  auto& animator = effect.AddComponent<platform::Animator>();
  animator.states.push_back({"Burst", 0.3f, {{0, 0.55f}, {0.12f, 1.35f}, {0.3f, 1.7f}}, {{0, 1}, {0.1f, 1}, {0.3f, 0}}});
  animator.defaultState = "Burst";
}

}  // namespace

platform::Vec2 PieceWorldSize() {
  return {kPieceColliderSize * GameData::KeoScale.x, kPieceColliderSize * GameData::KeoScale.y};
}

void RegisterCandyTemplates() {
  for (const char* kind : {"Dau", "Dua", "Ot", "Tao", "Hanh", "Ngo"})
    platform::Templates::Register(std::string("Prefabs/KEO/") + kind, [kind](platform::Object& o) { BuildCandy(o, kind); });
  for (const char* effect : {"explosionRed", "explosionGreen", "explosionPink", "explosionYellow"})
    platform::Templates::Register(std::string("EF/") + effect, [effect](platform::Object& o) { BuildExplosion(o, effect); });
}

}  // namespace layouts

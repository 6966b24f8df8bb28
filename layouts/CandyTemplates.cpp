// The six candy pieces under "Prefabs/KEO" and the four explosions under "EF/".
#include <set>
#include <string_view>

#include "board/Keo.h"
#include "board/PieceShake.h"
#include "layouts/Layouts.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/world/Animator.h"
#include "platform/world/BoxCollider.h"
#include "platform/world/SpriteRenderer.h"
#include "state/CandyKinds.h"
#include "state/GameData.h"

namespace layouts {
namespace {

// The picture is a touch larger than the collider so neighbours nearly touch.
constexpr float kPiecePictureSize = 0.70f;
constexpr float kExplosionSize = 1.3f;

void BuildCandy(platform::Object& piece, const char* kind) {
  piece.AddComponent<platform::BoxCollider>().size = {Keo::kColliderSide, Keo::kColliderSide};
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

void RegisterCandyTemplates() {
  std::set<std::string_view> explosions;
  for (const CandyKind& kind : kCandyKinds) {
    const char* sprite = kind.sprite;
    platform::Templates::Register(std::string("Prefabs/KEO/") + kind.name, [sprite](platform::Object& o) { BuildCandy(o, sprite); });
    // Kinds share explosion colours: each explosion template is registered once.
    std::string_view path = kind.explosion;
    if (!explosions.insert(path).second) continue;
    const char* picture = kind.explosion + path.find('/') + 1;
    platform::Templates::Register(std::string(path), [picture](platform::Object& o) { BuildExplosion(o, picture); });
  }
}

}  // namespace layouts

// Collider bounds and the point query behind a tap.
#include "platform/world/BoxCollider.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace platform {
namespace {
// Answers point queries with a depth-first walk of the object tree, an object before its children
// and siblings in order, so the first collider reached wins whatever is drawn on top. A destroyed
// or inactive object ends the walk for its whole subtree, while a disabled collider is merely
// passed over.
BoxCollider* FindHit(Object& object, Vec2 point) {
  if (object.Destroyed() || !object.ActiveSelf()) return nullptr;
  for (const auto& component : object.Components())
    if (component->Kind() == KindOf<BoxCollider>())  // final: its exact class is all there is to ask
      if (auto* collider = static_cast<BoxCollider*>(component.get());
          collider->Enabled() && collider->WorldBounds().Contains(point))
        return collider;
  for (const auto& child : object.Children())
    if (BoxCollider* hit = FindHit(*child, point)) return hit;
  return nullptr;
}
}  // namespace

Bounds BoxCollider::WorldBounds() const {
  const Object& object = GetObject();
  Vec3 position = object.WorldPosition();
  Vec3 scale = object.WorldScale();
  // The offset keeps the scale's sign but the size does not: with scale x -2, offset 0.5 and size
  // 1, the box shifts by -1 and is 2 wide.
  return {{position.x + offset.x * scale.x, position.y + offset.y * scale.y},
          {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)}};
}

BoxCollider* BoxCollider::OverlapPoint(Vec2 worldPoint) {
  for (const auto& root : Runtime::Current().Roots())
    if (BoxCollider* hit = FindHit(*root, worldPoint)) return hit;
  return nullptr;
}

}  // namespace platform

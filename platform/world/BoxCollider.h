// A rectangle in the world that taps can hit, sized in the object's local units.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class BoxCollider final : public Component {
 public:
  Vec2 size{1, 1};  // local units; the world size follows the object's world scale
  Vec2 offset{0, 0};

  // The collider's world-space bounding box, read now.
  Bounds WorldBounds() const;

  // The first active collider, in tree order, whose world bounds contain the world point.
  static BoxCollider* OverlapPoint(Vec2 worldPoint);
};

}  // namespace platform

// World sprites into the draw list.
#include "platform/world/SpriteRenderer.h"

#include <cmath>

#include "platform/core/Object.h"

namespace platform {

// Adds one entry to the draw list from the object's current world transform, or none if there is
// no sprite or it is fully transparent.
void SpriteRenderer::Draw(DrawList& list) {
  if (!sprite || color.a <= 0) return;
  const Object& object = GetObject();
  Vec3 position = object.WorldPosition();
  Vec3 scale = object.WorldScale();
  float rotation = 0;
  // Angles add up along the parent chain: 30 degrees here under a parent at 15 draws at 45.
  for (const Object* o = &object; o; o = o->Parent()) rotation += o->localRotationDegrees;
  // The list's length before the push numbers the entries 0, 1, 2, so equal sorting orders can
  // keep the order of drawing.
  list.sprites.push_back({sprite, {position.x, position.y}, {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)},
                          rotation, color, sortingOrder, static_cast<uint32_t>(list.sprites.size()), detail,
                          clipAboveWorldY});
}

}  // namespace platform

// The circling loading item and its trail.
#include "menu/ItemLoading.h"

#include "misc/Bong.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/world/SpriteRenderer.h"

// Moves the item around a fixed centre and leaves a copy of its sprite whenever a countdown runs
// out. The start has to come before the updates, as it sets the centre, the countdown and the
// sprite that the copies use.
void ItemLoading::OnStart() {
  platform::Vec3 position = GetObject().WorldPosition();
  // The centre is 0.2 below the start, which makes the radius 0.2; at 5 degrees a frame a full
  // circle takes 72 frames.
  target = {position.x, position.y - 0.2f, position.z};
  timer = kTrailSeconds;
  if (auto* renderer = GetObject().GetComponent<platform::SpriteRenderer>()) sprite = renderer->sprite;
}

void ItemLoading::OnUpdate() {
  // A fixed step per frame, whatever the frame time; negative turns clockwise on screen.
  GetObject().RotateAround(target, -kDegreesPerFrame);
  if (timer > 0) {
    timer -= platform::Time::DeltaTime();
    return;
  }
  // Restarts from the full time without carrying over the overshoot, so a long frame leaves one
  // copy, not several.
  timer = kTrailSeconds;
  LeaveCopy();
}

void ItemLoading::LeaveCopy() {
  platform::Object& copy = platform::Runtime::Current().CreateObject("ItemLoadingTrail");
  copy.SetWorldPosition(GetObject().WorldPosition());
  auto& renderer = copy.AddComponent<platform::SpriteRenderer>();
  renderer.sprite = sprite;
  if (auto* own = GetObject().GetComponent<platform::SpriteRenderer>()) {
    renderer.size = own->size;
    renderer.sortingOrder = own->sortingOrder - 1;
  }
  copy.AddComponent<Bong>();
  copy.localScale = GetObject().localScale;
}

// A small bright item of the loading panel: it circles clockwise about a point just below where
// it was placed and leaves a trail of fading copies of itself.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class ItemLoading : public platform::Component {
 public:
  static constexpr float kDegreesPerFrame = 5;
  static constexpr float kTrailSeconds = 0.1f;

  void OnStart() override;
  void OnUpdate() override;

 private:
  void LeaveCopy();

  float timer = 0;
  const platform::SpriteAsset* sprite = nullptr;
  platform::Vec3 target;
};

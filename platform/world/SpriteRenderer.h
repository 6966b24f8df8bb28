// Shows a sprite in the world at its object's position, scaled by the object's world scale.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace platform {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer() { draws_ = true; }
  const SpriteAsset* sprite = nullptr;
  Vec2 size{1, 1};       // world units at scale 1
  Color color;           // multiplies the picture; alpha 0 hides it
  int sortingOrder = 0;  // higher draws on top; ties keep tree order
  // Resolution of the rasterised picture relative to its drawn size. Soft full-screen art looks
  // the same at 0.5 and costs a quarter of the time to rasterise before the first frame.
  float detail = 1;
  // World height above which nothing of the sprite shows: pieces falling in from above the
  // board stay inside its tray.
  float clipAboveWorldY = SpriteDraw::kNoClip;

  void Draw(DrawList& list) override;
};

}  // namespace platform

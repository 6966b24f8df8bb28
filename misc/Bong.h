// Fades its sprite out over one second and removes its object after that second.
#pragma once

#include "platform/core/Component.h"
#include "platform/world/SpriteRenderer.h"

class Bong : public platform::Component {
 public:
  void OnStart() override;
  void OnUpdate() override;

 private:
  platform::SpriteRenderer* spriteRenderer = nullptr;
};

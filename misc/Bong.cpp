// The fading trail sprite.
#include "misc/Bong.h"

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

// Takes the frame time off the sprite's alpha at each step, so a sprite that starts at alpha 1
// reaches 0 about when its removal falls due.
void Bong::OnStart() {
  platform::Destroy(&GetObject(), 1.0f);
  spriteRenderer = GetObject().GetComponent<platform::SpriteRenderer>();
}

void Bong::OnUpdate() {
  if (!spriteRenderer) return;
  platform::Color color = spriteRenderer->color;
  color.a -= platform::Time::DeltaTime();
  spriteRenderer->color = color;
}

// Timed removal of short-lived objects such as explosions.
#include "misc/AutoDestroy.h"

#include "platform/core/Runtime.h"

void AutoDestroy::OnStart() {
  float delaySeconds = timeDes == 0 ? 0.3f : timeDes;
  platform::Destroy(&GetObject(), delaySeconds);
}

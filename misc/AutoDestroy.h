// Removes its object a fixed time after it starts: 0.3 s unless timeDes says otherwise.
#pragma once

#include "platform/core/Component.h"

class AutoDestroy : public platform::Component {
 public:
  float timeDes = 0;  // seconds; exactly 0 means the default 0.3 s

  void OnStart() override;
};

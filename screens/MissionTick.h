// The tick on the top bar's mission pill: it shows once the round's mission is met. The round
// still runs to the end of its time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"

class MissionTick final : public platform::Component {
 public:
  platform::ObjectRef tick;

  void OnCreate() override;
  void OnUpdate() override;

  // The mission as the result step would judge it now, on the points banked so far.
  static bool MissionMet();
};

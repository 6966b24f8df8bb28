// The boosts bought for this round, on the top bar: "x2" while points count double and the
// seconds a time boost added ("+10 s").
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class BoostBadges final : public platform::Component {
 public:
  // The base points of a group piece without the doubler.
  static constexpr int32_t kPlainBaseScore = 10;

  platform::ObjectRef x2;
  platform::ObjectRef time;
  platform::Ref<platform::Text> timeText;

  void OnStart() override;

  // Seconds the round has beyond its level's own time (0 without a time boost or a level).
  static int32_t ExtraSeconds();
};

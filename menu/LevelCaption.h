// The shop's heading: which level the boosts are bought for, and that level's goal (a score to
// reach, or the kinds to collect with their counts).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class LevelCaption : public platform::Component {
 public:
  platform::Ref<platform::Text> label;
  platform::Ref<platform::Text> goal;     // a score mission's target
  platform::Ref<platform::Text> collect;  // shown before the kinds of a collection mission
  platform::Ref<platform::Image> kinds[2];  // each with a count label below it

  void OnUpdate() override;

 private:
  void ShowGoal();
  void CentreCollectLine(size_t kindsShown);

  // Widths on the canvas of "Collect" at the line's size, and of a kind's icon with a count of
  // up to two digits beside it; the gap after the word.
  static constexpr float kCollectWidth = 86;
  static constexpr float kKindWidth = 80;
  static constexpr float kGap = 10;

  int32_t shown = -1;  // the level the heading tells of, so that it is written once per choice
};

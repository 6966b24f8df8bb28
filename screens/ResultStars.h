// The result panel's stars: none for a failed round; for a completed one a star for finishing
// and one for each of the level's star scores reached. From the result step they come in one
// by one, each with a chime, and one more joins while banking points reach its score.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class PanelGameOver;

class ResultStars final : public platform::Component {
 public:
  // From the result step to the first star (at the soonest: it also waits for the filling
  // panel to reach the star row), and between two stars.
  static constexpr float kFirstSeconds = 0.3f;
  static constexpr float kBetweenSeconds = 0.4f;

  // The golden star of each slot, left to right; the slots' empty stars are their parents.
  std::array<platform::Ref<platform::Image>, 3> stars;
  platform::Ref<PanelGameOver> panel;

  void OnCreate() override;
  void OnUpdate() override;

  // The stars the round has earned (0 until the result step).
  int32_t Earned() const { return earned_; }
  // The golden stars on screen now.
  int32_t Shown() const { return shown_; }

 private:
  static int32_t EarnedNow(const PanelGameOver& result);
  void SetSlotsShown(bool shown);

  int32_t earned_ = 0;
  int32_t shown_ = 0;
  float waitSeconds_ = kFirstSeconds;
};

// Floating words over the board that answer the player's taps: "+N" where a group was eaten,
// a word of praise for a big group, and "No more moves!" when a board without a group of three
// is swept away. They rise, fade and go; nothing of the round's play depends on them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class TapFeedback final : public platform::Component {
 public:
  static constexpr float kPointsSeconds = 0.9f;
  static constexpr float kWordSeconds = 1.2f;
  // Canvas pixels a popup rises over its life.
  static constexpr float kRisePixels = 46;
  static constexpr int32_t kPraiseSize = 8;
  static constexpr const char* kNoMoreMoves = "No more moves!";

  // A word on screen: its text and its centre in canvas pixels.
  struct Popup {
    std::string text;
    platform::Vec2 centre;
  };

  void OnUpdate() override;

  // The popups showing now, oldest first.
  std::vector<Popup> Showing() const;
  // The word for an eaten group of `size` pieces; nullptr below kPraiseSize.
  static const char* PraiseFor(int32_t size);

 private:
  struct Live {
    platform::ObjectRef object;
    platform::Ref<platform::Text> label;
    platform::Vec2 start;
    float ageSeconds = 0;
    float lifeSeconds = 0;
    platform::Color color;
  };
  void WatchRound();
  void Add(const std::string& text, platform::Vec2 centre, float fontPixels, platform::Color color, float seconds);
  void Age(Live& popup);

  std::vector<Live> live_;
  int32_t seenGroups_ = 0;
  int seenRebuilds_ = 0;
};

// Plays short named animations on its object: a scale curve (relative to the scale the object
// had when the animation began) and an optional opacity curve for the object's sprite.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

struct AnimationKey {
  float seconds;
  float value;
};

struct AnimationState {
  std::string name;
  float durationSeconds = 0;
  std::vector<AnimationKey> scale;    // factor on the base scale; empty: scale untouched
  std::vector<AnimationKey> opacity;  // sprite alpha; empty: alpha untouched
};

class Animator final : public Component {
 public:
  std::vector<AnimationState> states;
  std::string defaultState;  // played from the start step, if set

  void OnStart() override;
  void OnUpdate() override;
  // Plays the state from its beginning; an unknown name logs a line and does nothing.
  void Play(const std::string& stateName);
  bool IsPlaying() const { return playing_ != nullptr; }

 private:
  void Apply(float seconds);
  const AnimationState* playing_ = nullptr;
  float elapsedSeconds_ = 0;
  Vec3 baseScale_{1, 1, 1};
};

}  // namespace platform

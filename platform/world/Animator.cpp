// Keyframed scale and opacity, evaluated once per frame.
#include "platform/world/Animator.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/world/SpriteRenderer.h"

namespace platform {
namespace {
// Plays keyframed curves on an object: Play picks a state and applies its start, OnUpdate advances
// the clock, and Apply samples the curves here. Evaluate holds the first value before the first
// key and the last value after the last, and blends linearly in between: keys of 1 at 0 s and 3 at
// 2 s give 1.5 at 0.5 s. The keys must not be empty and must be in ascending time order. The
// playing state is a pointer into states, so that vector must not be changed during playback.
float Evaluate(const std::vector<AnimationKey>& keys, float seconds) {
  if (seconds <= keys.front().seconds) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (seconds <= keys[i].seconds) {
      const AnimationKey& a = keys[i - 1];
      const AnimationKey& b = keys[i];
      // Two keys at the same time never reach this division, because the earlier one has already
      // caught that moment.
      float t = (seconds - a.seconds) / (b.seconds - a.seconds);
      return a.value + (b.value - a.value) * t;
    }
  }
  return keys.back().value;
}
}  // namespace

void Animator::OnStart() {
  if (!defaultState.empty() && !playing_) Play(defaultState);
}

void Animator::Play(const std::string& stateName) {
  for (const AnimationState& state : states) {
    if (state.name != stateName) continue;
    // A state that interrupts another keeps the first one's base; localScale already carries a
    // factor by then, and taking it again would compound the scaling.
    if (!playing_) baseScale_ = GetObject().localScale;
    playing_ = &state;
    elapsedSeconds_ = 0;
    Apply(0);
    return;
  }
  Log::Write("animator: no state named " + stateName + " on " + GetObject().name);
}

void Animator::OnUpdate() {
  if (!playing_) return;
  elapsedSeconds_ += Time::DeltaTime();
  if (elapsedSeconds_ >= playing_->durationSeconds) {
    // Sampling at the exact duration lets the opacity end on its proper value however far the
    // frame overshot; the scale then goes back to its base.
    Apply(playing_->durationSeconds);
    if (!playing_->scale.empty()) GetObject().localScale = baseScale_;
    playing_ = nullptr;
    return;
  }
  Apply(elapsedSeconds_);
}

void Animator::Apply(float seconds) {
  if (!playing_->scale.empty()) {
    float factor = Evaluate(playing_->scale, seconds);
    GetObject().localScale = baseScale_ * factor;
  }
  if (!playing_->opacity.empty())
    if (auto* sprite = GetObject().GetComponent<SpriteRenderer>()) sprite->color.a = Evaluate(playing_->opacity, seconds);
}

}  // namespace platform

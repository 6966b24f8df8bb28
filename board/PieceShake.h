// A short side-to-side shake of a piece's picture: the answer to a tap on a group too small to
// eat. It moves the picture only, so the piece's cell, collider and pulse are untouched.
#pragma once

#include "platform/core/Component.h"

class PieceShake final : public platform::Component {
 public:
  static constexpr float kSeconds = 0.3f;
  // How far the picture swings to either side at first, in the piece's own units (the picture
  // is 0.7 across).
  static constexpr float kSwing = 0.07f;

  void OnUpdate() override;
  // Starts the shake again from its beginning.
  void Begin();
  bool Shaking() const { return secondsLeft_ > 0; }

 private:
  float secondsLeft_ = 0;
};

// Fixes the game's screen at its portrait 480 x 800 when its screen starts.
#pragma once

#include "platform/core/Component.h"

class FixScreen : public platform::Component {
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 800;

  void OnStart() override;
};

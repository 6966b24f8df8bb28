// Fixes the game's screen at its portrait 480 x 800 when its screen starts.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Device.h"

class FixScreen : public platform::Component {
 public:
  static constexpr int kWidth = platform::kCanvasWidth;
  static constexpr int kHeight = platform::kCanvasHeight;

  void OnStart() override;
};

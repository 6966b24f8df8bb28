// The hint for a player who has stopped: after a while without a tap, while the board takes
// taps, the pieces of a group of three or more swell and settle gently until the next press.
#pragma once

#include <vector>

#include "board/BoardRules.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"

class GameControll;

class IdleHint final : public platform::Component {
 public:
  static constexpr float kIdleSeconds = 5;
  // One swell and settle of the pulse, and how much larger the pictures grow at its height.
  static constexpr float kPulseSeconds = 0.9f;
  static constexpr float kPulseGrowth = 0.14f;

  void OnUpdate() override;
  void OnDestroy() override;

  // The cells pulsing now; empty while no hint shows.
  const std::vector<BoardCell>& Cells() const { return cells_; }

 private:
  static bool TakesTaps(const GameControll* controller);
  void Show(const GameControll& controller);
  void Pulse();
  void Clear();

  float idleSeconds_ = 0;
  float pulseSeconds_ = 0;
  std::vector<BoardCell> cells_;
  std::vector<platform::ObjectRef> pictures_;
};

// The newcomer's hand: in level 1's rounds, until level 1 has been completed once, a hand
// points at a group of three or more with a short line on how groups are made, and goes as
// soon as the first group is eaten.
#pragma once

#include <vector>

#include "board/BoardRules.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class GameControll;

class FirstRoundHand final : public platform::Component {
 public:
  static constexpr const char* kLine = "Tap 3 or more touching \u2014 diagonals count";
  // The hand taps toward its piece and back once in this time, by this many canvas pixels.
  static constexpr float kTapSeconds = 0.8f;
  static constexpr float kTapPixels = 10;

  platform::Ref<platform::Image> hand;
  // The hand's fingertip within its picture, in canvas pixels from the picture's top left.
  platform::Vec2 fingertip{0, 0};
  platform::ObjectRef line;
  // A panel laid over the whole round (the screenshot card): while it shows, the hand and its
  // line wait under it rather than peek out beside it.
  platform::ObjectRef coveringPanel;

  void OnCreate() override;
  void OnUpdate() override;

  // True while the hand and its line are on screen.
  bool Showing() const;

 private:
  // Chooses the piece to point at once the group it belongs to has landed; false until then.
  bool Aim(const GameControll& controller);
  void Place();
  void SetShown(bool shown);

  bool wanted_ = false;
  std::vector<BoardCell> group_;  // kept, so that looking each frame while pieces fall costs no heap
  platform::ObjectRef piece_;
  float seconds_ = 0;
};

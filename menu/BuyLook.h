// What a shop item says before it is tapped: a price the balance cannot pay is muted, a bought
// item wears a tick, and a time item tells the round's time with and without it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class BuyControll;

class BuyLook final : public platform::Component {
 public:
  static constexpr platform::Color kPriceColor{1, 1, 1, 1};
  static constexpr platform::Color kMutedPriceColor{0.2f, 0.46f, 0.24f, 1};

  platform::ObjectRef tick;
  // The time item's line that tells the round's time; empty for the doubler.
  platform::Ref<platform::Text> roundTime;

  void OnCreate() override;  // so that the shop's first picture already says it
  void OnUpdate() override;

  // True when the balance pays the item's price.
  bool Affordable() const;
  // True when this item is the boost bought for the coming round.
  bool Bought() const;

 private:
  BuyControll* Item() const;
  void Refresh();

  int32_t shownTimePlay_ = -1;  // the round time the line was written for
};

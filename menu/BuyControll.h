// One item of the shop: the score doubler or an extra-time boost, its price, its buy button
// and the message line that says when the gold is not enough or the purchase cannot be saved.
#pragma once

#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class BuyControll : public platform::Component {
 public:
  bool isX2 = false;
  int32_t time = 0;  // seconds added to the round by a time item
  platform::Ref<platform::Image> buy;
  const platform::SpriteAsset* buyOn = nullptr;
  const platform::SpriteAsset* buyOff = nullptr;
  int32_t price = 0;
  platform::Ref<platform::Text> txtPrice;
  platform::Ref<platform::Text> info;
  platform::Ref<platform::Button> myBut;

  static constexpr const char* kNotEnoughGold = "You don't enough coin";
  // A purchase whose save failed is not made: the gold would come back at the next start.
  static constexpr const char* kNotSaved = "Cannot save: not bought";
  // kNotSaved with the reason the store gives, "Cannot save (disk full): not bought".
  static std::string NotSavedMessage();

  void OnCreate() override;
  void OnUpdate() override;

  void OnClick();
  // Sold out for this round: bought already, or a time boost is already chosen.
  bool Available() const;

 private:
  void SwitchOff();
  platform::Routine clearInfo();
};

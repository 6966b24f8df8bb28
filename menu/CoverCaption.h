// The "Loading..." caption of the cover that stands from the shop's play button until the round
// screen takes over: below the shop's card while the shop shows, and between the menu's play
// button and its bottom row when a back press has closed the shop during the wait.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class CoverCaption final : public platform::Component {
 public:
  CoverCaption() { draws_ = true; }

  platform::Ref<platform::Text> caption;
  platform::ObjectRef shop;
  float belowShopTop = 716;   // canvas pixels: the caption's top under the shop's card
  float clearOfMenuTop = 560; // and on the main menu, clear of its buttons

  // Step 7, before the caption (a child of the cover) draws.
  void Draw(platform::DrawList& list) override;
};

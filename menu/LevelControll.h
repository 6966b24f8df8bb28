// One level entry of the world map: the level's settings as the level table gives them, and
// the tap that chooses the level for the round (through the one copy every start of a round
// uses) and opens the shop.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "state/LevelTable.h"

class LevelControll : public platform::Component {
 public:
  // Number, mission, target, kinds and time, whole: the entry shows them and the tap hands
  // them on as they are.
  LevelSettings settings;
  platform::ObjectRef panelShop;

  void OnCreate() override;

  void OnClick();
};

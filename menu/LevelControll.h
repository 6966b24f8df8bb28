// One level entry of the world map: the level's settings (number, mission, targets, time), and
// the tap that copies them into the shared state and opens the shop.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "state/GameData.h"

class LevelControll : public platform::Component {
 public:
  int32_t Level = 0;
  MISSIONTYPE MissionType = MISSIONTYPE::COLLECTION;
  int32_t TargetScore = 0;
  GameData::CollectionList Collection;
  platform::ObjectRef panelShop;
  int32_t TimePlay = 0;

  void OnCreate() override;

  void OnClick();
};

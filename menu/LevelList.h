// The map's list of levels: one button per level; a tap enters that level's round. The menu
// music starts half a second after the map opens.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/ObjectRef.h"

class LevelList : public platform::Component {
 public:
  // One button object per level, in the level table's order.
  std::vector<platform::ObjectRef> entries;

  void OnCreate() override;
  void OnStart() override;

  void Enter(int32_t level);

 private:
  static void MarkCompleted(platform::Object& entry);
  platform::Routine StartMenuMusic();
};

// The stars under a completed level's badge on the map: what the best round of that level has
// earned, from its saved high score and the level's star scores.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"
#include "state/LevelTable.h"

class EntryStars final : public platform::Component {
 public:
  LevelSettings level;
  // The golden star of each slot, left to right; the row of slots is their parents' parent.
  std::array<platform::Ref<platform::Image>, 3> stars;

  void OnStart() override;

  // The stars the saved progress gives the level: none while its entry is locked (a level
  // saved as completed without the level before it, from an older or damaged store).
  int32_t Count() const;
};

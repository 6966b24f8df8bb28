// Reading the round's boosts once its screen has prepared them: the intro has used the shop's
// choices up by then, so the doubled base points and the longer time are what tell.
#include "screens/BoostBadges.h"

#include <string>

#include "platform/core/Object.h"
#include "state/GameData.h"
#include "state/LevelTable.h"

void BoostBadges::OnStart() {
  if (platform::Object* badge = x2.Get()) badge->SetActive(GameData::BaseScore > kPlainBaseScore);
  int32_t extra = ExtraSeconds();
  if (platform::Object* badge = time.Get()) badge->SetActive(extra > 0);
  if (platform::Text* label = timeText.Get()) label->text = "+" + std::to_string(extra) + " s";
}

int32_t BoostBadges::ExtraSeconds() {
  const LevelSettings* level = LevelTable::Find(GameData::Level);
  return level ? GameData::TimePlay - level->TimePlay : 0;
}

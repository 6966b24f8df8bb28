// Naming the chosen level and its goal.
#include "menu/LevelCaption.h"

#include <string>

#include "platform/core/Object.h"
#include "state/GameData.h"

void LevelCaption::OnUpdate() {
  if (shown == GameData::Level) return;
  shown = GameData::Level;
  if (platform::Text* text = label.Get()) text->text = "Level " + std::to_string(shown);
  ShowGoal();
}

void LevelCaption::ShowGoal() {
  bool score = GameData::MissionType == MISSIONTYPE::SCORE;
  if (platform::Text* text = goal.Get()) text->text = score ? "Reach " + std::to_string(GameData::TargetScore) + " points" : "";
  if (platform::Text* text = collect.Get()) text->GetObject().SetActive(!score);
  const platform::SpriteAsset* pictures[2] = {GameData::Keo1, GameData::Keo2};
  for (size_t i = 0; i < 2; ++i) {
    platform::Image* icon = kinds[i].Get();
    if (!icon) continue;
    const auto& targets = GameData::KeoCollection;
    bool used = !score && targets && i < targets->size();
    icon->GetObject().SetActive(used);
    if (!used) continue;
    icon->sprite = pictures[i];
    if (auto* count = icon->GetObject().GetComponentInChildren<platform::Text>())
      count->text = std::to_string((*targets)[i].Count);
  }
}

// Naming the chosen level and its goal.
#include "menu/LevelCaption.h"

#include <algorithm>
#include <string>

#include "platform/core/Object.h"
#include "state/GameData.h"

// Rewrites the shop's heading from GameData when the level number differs from the one last shown.
// The goal is refreshed only along with that number, so the mission, targets and pictures have to
// be in GameData by the update that first sees the new level.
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
  const auto& wanted = GameData::KeoCollection;
  // Zero stands for a line that is not in use: a score mission or no list. More than two targets
  // are laid out as two, the number of icons there are.
  CentreCollectLine(score || !wanted ? 0 : std::min<size_t>(wanted->size(), 2));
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

void LevelCaption::CentreCollectLine(size_t kindsShown) {
  // "Collect" and each kind with its count, as wide as the game's font draws them, centred on
  // the line as a whole.
  platform::Text* word = collect.Get();
  if (!word || kindsShown == 0) return;
  const platform::Widget* line = word->GetObject().Parent() ? word->GetObject().Parent()->GetComponent<platform::Widget>() : nullptr;
  float lineWidth = line ? line->w : 0;
  float total = kCollectWidth + kGap + static_cast<float>(kindsShown) * kKindWidth - kGap;
  float start = (lineWidth - total) / 2;
  word->x = start + kCollectWidth - word->w;  // right-aligned in its box
  for (size_t i = 0; i < 2; ++i)
    if (platform::Image* icon = kinds[i].Get()) icon->x = start + kCollectWidth + kGap + static_cast<float>(i) * kKindWidth;
}

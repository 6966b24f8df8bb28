// Counting the round's stars and bringing them in.
#include "screens/ResultStars.h"

#include "audio/SoundController.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "screens/PanelGameOver.h"
#include "state/GameData.h"
#include "state/LevelTable.h"

// Brings in the earned stars one by one after the result panel has decided. Each update recounts
// what the round has earned and, while fewer are shown, runs down a wait before revealing the next
// star with its chime.
void ResultStars::OnCreate() {
  SetSlotsShown(false);
  for (auto& star : stars)
    if (platform::Image* gold = star.Get()) gold->GetObject().SetActive(false);
}

void ResultStars::OnUpdate() {
  const PanelGameOver* result = panel.Get();
  if (!result || !result->Decided()) return;
  SetSlotsShown(true);
  earned_ = EarnedNow(*result);
  if (shown_ >= earned_) return;
  if (waitSeconds_ > 0) waitSeconds_ -= platform::Time::DeltaTime();
  if (waitSeconds_ > 0) return;
  platform::Image* gold = stars[static_cast<size_t>(shown_)].Get();
  // The panel fills from the bottom up and the star row is near its top: a star (and its chime)
  // waits until the fill has reached it, so each chime sounds as its star is seen.
  if (gold && !gold->RevealedByAncestors()) return;
  waitSeconds_ = kBetweenSeconds;
  if (gold) gold->GetObject().SetActive(true);
  ++shown_;
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::SEVENT);
}

int32_t ResultStars::EarnedNow(const PanelGameOver& result) {
  const LevelSettings* level = LevelTable::Find(GameData::Level);
  // Without level settings there are no star scores to compare, so a win is worth one star.
  if (!level) return result.Won() ? 1 : 0;
  return LevelTable::Stars(*level, result.Won(), GameData::Score);
}

void ResultStars::SetSlotsShown(bool shown) {
  for (auto& star : stars)
    if (platform::Image* gold = star.Get())
      if (platform::Object* slot = gold->GetObject().Parent()) slot->SetActive(shown);
}

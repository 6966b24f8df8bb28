// Judging the mission on each frame for the tick.
#include "screens/MissionTick.h"

#include "board/GameControll.h"
#include "platform/core/Object.h"
#include "state/GameData.h"

// Shows the tick while the mission is met and hides it otherwise, judging afresh on each update
// and touching the object only when the answer changes.
void MissionTick::OnCreate() {
  if (platform::Object* mark = tick.Get()) mark->SetActive(false);
}

void MissionTick::OnUpdate() {
  // Without a current controller the tick stays off, whatever the counters hold.
  bool met = GameControll::Current() && MissionMet();
  if (platform::Object* mark = tick.Get(); mark && mark->ActiveSelf() != met) mark->SetActive(met);
}

bool MissionTick::MissionMet() {
  if (GameData::MissionType == MISSIONTYPE::SCORE) return GameData::Score >= GameData::TargetScore;
  const auto& targets = GameData::KeoCollection;
  // A collecting mission with no targets counts as not met, which also protects the indexing
  // below.
  if (!targets || targets->empty()) return false;
  bool first = GameData::NumKeo1 >= (*targets)[0].Count;
  return targets->size() == 1 ? first : first && GameData::NumKeo2 >= (*targets)[1].Count;
}

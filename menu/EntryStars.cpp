// Filling in an entry's stars when its part of the map is first shown.
#include "menu/EntryStars.h"

#include "platform/core/Object.h"
#include "state/GameData.h"
#include "state/PlayerPrefsControll.h"

void EntryStars::OnStart() {
  int32_t count = Count();
  for (size_t i = 0; i < stars.size(); ++i) {
    platform::Image* gold = stars[i].Get();
    if (!gold) continue;
    gold->GetObject().SetActive(static_cast<int32_t>(i) < count);
    // A level never completed shows no row at all.
    if (platform::Object* slot = gold->GetObject().Parent())
      if (platform::Object* row = slot->Parent()) row->SetActive(count > 0);
  }
}

int32_t EntryStars::Count() const {
  bool locked = !GameData::TestGame && !PlayerPrefsControll::LevelSuccess(level.Level - 1);
  return locked ? 0 : LevelTable::StoredStars(level);
}

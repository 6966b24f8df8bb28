// Saved progress over the preferences store; each write saves at once.
#include "state/PlayerPrefsControll.h"

#include "platform/store/Preferences.h"
#include "state/GameData.h"

using platform::Preferences;

// Keeps progress as integers in the preferences store, under a fixed key or a prefix joined to the
// level number, while the running gold balance lives in GameData. TheFirst has to run before
// SpendGold, which starts from GameData's balance and not the stored one.
void PlayerPrefsControll::TheFirst() {
  if (Preferences::HasKey("THE_FIRST")) {
    GameData::Gold = GetGold();
    return;
  }
  // Not saved on its own: the Save inside SaveGold below follows both the marker and the 5 gold.
  Preferences::SetInt("THE_FIRST", 1);
  GameData::Gold = 5;
  SaveGold(GameData::Gold);
}

void PlayerPrefsControll::SaveGold(int32_t gold) {
  Preferences::SetInt(GOLD, gold);
  Preferences::Save();
}

bool PlayerPrefsControll::SpendGold(int32_t price) {
  int32_t before = GameData::Gold;
  // The store goes first and GameData follows only after a good save. With 5 gold and a price of
  // 3, the store gets 2; a failed save puts 5 back.
  Preferences::SetInt(GOLD, before - price);
  if (!Preferences::Save()) {
    Preferences::SetInt(GOLD, before);
    return false;
  }
  GameData::Gold = before - price;
  return true;
}

int32_t PlayerPrefsControll::GetGold() { return Preferences::GetInt(GOLD); }

void PlayerPrefsControll::SaveLevel(int32_t level) {
  Preferences::SetInt(LEVEL + std::to_string(level), level);
  Preferences::Save();
}

bool PlayerPrefsControll::LevelSuccess(int32_t level) {
  // Only the key's presence counts, not the number stored under it.
  return level == 0 || Preferences::HasKey(LEVEL + std::to_string(level));
}

void PlayerPrefsControll::SaveHigh(int32_t level, int32_t score) {
  std::string key = HIGH + std::to_string(level);
  // The HasKey test lets a first score of 0 be recorded too.
  if (!(Preferences::HasKey(key) && Preferences::GetInt(key) >= score)) Preferences::SetInt(key, score);
  Preferences::Save();
}

int32_t PlayerPrefsControll::GetHigh(int32_t level) { return Preferences::GetInt(HIGH + std::to_string(level)); }

void PlayerPrefsControll::SetBest(int32_t best) {
  if (!Preferences::HasKey(BEST) || Preferences::GetInt(BEST) < best) {
    Preferences::SetInt(BEST, best);
    Preferences::Save();
  }
}

int32_t PlayerPrefsControll::GetBest() { return Preferences::HasKey(BEST) ? Preferences::GetInt(BEST) : 0; }

// Kind lookups and the candy template draw.
#include "state/GameData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/Random.h"
#include "state/GameStatics.h"

const char* KindName(KEOCOLLECTION kind) {
  switch (kind) {
    case KEOCOLLECTION::DAU: return "Dau";
    case KEOCOLLECTION::DUA: return "Dua";
    case KEOCOLLECTION::OT: return "Ot";
    case KEOCOLLECTION::TAO: return "Tao";
    case KEOCOLLECTION::HANH: return "Hanh";
    case KEOCOLLECTION::NGO: return "Ngo";
  }
  return "";
}

void GameData::AllLoadData() { getlistIMGKEO(); }

void GameData::getlistIMGKEO() { listIMGKEO = platform::Templates::LoadAll("Prefabs/KEO"); }

const platform::Template* GameData::getBean() {
  int index = platform::Random::Range(0, static_cast<int>(listIMGKEO.size()));
  IMGKEO = listIMGKEO.empty() ? nullptr : listIMGKEO[static_cast<size_t>(index)];
  Name = IMGKEO ? IMGKEO->name : std::string();
  return IMGKEO;
}

KEOCOLLECTION GameData::getKeoCollection(const std::string& name) {
  if (name == "Hanh") return KEOCOLLECTION::HANH;
  if (name == "Ngo") return KEOCOLLECTION::NGO;
  if (name == "Tao") return KEOCOLLECTION::TAO;
  if (name == "Ot") return KEOCOLLECTION::OT;
  if (name == "Dau") return KEOCOLLECTION::DAU;
  return KEOCOLLECTION::DUA;
}

const platform::Template* GameData::loadEF(const std::string& type) {
  const char* path = "EF/explosionRed";
  if (type == "Tao") path = "EF/explosionRed";
  else if (type == "Ot") path = "EF/explosionGreen";
  else if (type == "Dau") path = "EF/explosionPink";
  else if (type == "Ngo") path = "EF/explosionYellow";
  else if (type == "Hanh") path = "EF/explosionYellow";
  else if (type == "Dua") path = "EF/explosionGreen";
  return platform::Templates::Load(path);
}

const bool GameData::startValuesKept =
    GameStatics::Remember(TestGame, FirstStart, Gold, NextLevel, Mute, TimePlay, TimePlus, X2, Level, MissionType,
                          TargetScore, KeoCollection, NumKeo1, NumKeo2, Keo1, Keo2, TypePlay, MaxRow, IMGKEO,
                          TargetCombo, Score, BaseScore, Name, vecReset, KeoScale, ScreenShot, listIMGKEO);

int32_t GameData::TimeWithBoost(int32_t seconds, int32_t boost) {
  int64_t sum = int64_t{seconds} + boost;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Kind lookups and the candy template draw.
#include "state/GameData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/Random.h"
#include "state/GameStatics.h"

// Maps kinds, names and sprite names through the candy table, with a fallback for unknown values,
// and draws random templates from a shared list. AllLoadData has to fill that list before getBean
// is of use.
const char* KindName(KEOCOLLECTION kind) {
  const CandyKind* row = CandyKindOf(kind);
  return row ? row->name : "";
}

void GameData::AllLoadData() { getlistIMGKEO(); }

void GameData::getlistIMGKEO() { listIMGKEO = platform::Templates::LoadAll("Prefabs/KEO"); }

const platform::Template* GameData::getBean() {
  int index = platform::Random::Range(0, static_cast<int>(listIMGKEO.size()));
  // An empty list gives nullptr and clears Name, so no earlier draw lingers in the shared state.
  IMGKEO = listIMGKEO.empty() ? nullptr : listIMGKEO[static_cast<size_t>(index)];
  Name = IMGKEO ? IMGKEO->name : std::string();
  return IMGKEO;
}

KEOCOLLECTION GameData::getKeoCollection(const std::string& name) {
  const CandyKind* row = CandyKindNamed(name);
  return row ? row->kind : KEOCOLLECTION::DUA;
}

const platform::Template* GameData::loadEF(const std::string& type) {
  const CandyKind* row = CandyKindOfSprite(type);
  return platform::Templates::Load(row ? row->explosion : "EF/explosionRed");
}

int32_t GameData::TimeWithBoost(int32_t seconds, int32_t boost) {
  // Added in 64 bits so the sum cannot wrap: 2147483647 + 10 is held at 2147483647.
  int64_t sum = int64_t{seconds} + boost;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

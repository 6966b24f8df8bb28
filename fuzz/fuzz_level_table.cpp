// The level table: any file is read or refused with an asset error, and every level kept can
// be played: a positive number and time, and a target to reach.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "state/LevelTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (platform::Log::SetEcho(false), true);
  (void)quiet;
  platform::Log::Clear();
  const std::string& file = WriteFuzzInput(data, size);
  try {
    LevelTable::Load(file);
  } catch (const platform::AssetError&) {
    return 0;
  }
  for (const LevelSettings& level : LevelTable::Levels()) {
    if (level.Level <= 0 || level.TimePlay <= 0) std::abort();
    if (level.MissionType == MISSIONTYPE::SCORE && level.TargetScore <= 0) std::abort();
    if (level.MissionType == MISSIONTYPE::COLLECTION) {
      if (!level.Collection || level.Collection->empty() || level.Collection->size() > 2) std::abort();
      for (const GameData::Collection& target : *level.Collection)
        if (target.Count <= 0) std::abort();
    }
  }
  return 0;
}

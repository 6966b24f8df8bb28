// The fifty levels: each one's mission, targets and play time, read from the level table file.
#pragma once

#include <filesystem>
#include <vector>

#include "state/GameData.h"

struct LevelSettings {
  int32_t Level = 0;
  MISSIONTYPE MissionType = MISSIONTYPE::COLLECTION;
  int32_t TargetScore = 0;
  GameData::CollectionList Collection;
  int32_t TimePlay = 0;
  // The scores that earn a second and a third star on a completed round (0: not read yet).
  int32_t TwoStarScore = 0;
  int32_t ThreeStarScore = 0;
};

class LevelTable {
 public:
  // Reads the table; a malformed level, one beyond what a round can be (more than an hour, a
  // target or count no round reaches) or a second level of the same number is logged (naming
  // the file and the level) and skipped.
  // Throws AssetError (naming the file) when the file is unreadable, not a <levels> table, or
  // holds no usable level.
  static void Load(const std::filesystem::path& file);
  static const std::vector<LevelSettings>& Levels();
  static const LevelSettings* Find(int32_t level);
  // Stars of a round: none unless completed, one for completing, one more for each star score
  // reached.
  static int32_t Stars(const LevelSettings& level, bool completed, int32_t score);
  // Stars the saved progress holds for a level: completed or not, and its high score.
  static int32_t StoredStars(const LevelSettings& level);
  // Copies a level into GameData as choosing it on the map does, with the kind pictures.
  static void Choose(const LevelSettings& level);
};

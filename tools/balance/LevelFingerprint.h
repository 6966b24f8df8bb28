// A short fingerprint of the level table as the game reads it (comments and layout of the
// file do not count): a recorded measurement names the table it was made from.
#pragma once

#include <string>
#include <vector>

#include "state/LevelTable.h"

class LevelFingerprint {
 public:
  // Sixteen hex digits over every level's number, mission, targets and time, in table order.
  static std::string Of(const std::vector<LevelSettings>& levels);
};

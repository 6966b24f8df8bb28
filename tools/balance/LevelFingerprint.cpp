// FNV-1a over a canonical line per level.
#include "tools/balance/LevelFingerprint.h"

#include <cstdint>
#include <cstdio>

// Writes each level as one line of text, such as "3 score 500 60" for level 3, and reduces all the
// lines to a 64-bit hash. A change to this text form changes the fingerprints even when the table
// stays the same.
std::string LevelFingerprint::Of(const std::vector<LevelSettings>& levels) {
  std::string canonical;
  for (const LevelSettings& level : levels) {
    canonical += std::to_string(level.Level) + (level.MissionType == MISSIONTYPE::SCORE ? " score " : " collection ") +
                 std::to_string(level.TargetScore) + " " + std::to_string(level.TimePlay);
    if (level.Collection)
      for (const GameData::Collection& target : *level.Collection)
        canonical += std::string(" ") + KindName(target.KeoCollection) + ":" + std::to_string(target.Count);
    canonical += '\n';
  }
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : canonical) {
    // FNV-1a mixes the byte in before it multiplies; the product wraps at 64 bits by design.
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

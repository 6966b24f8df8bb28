// Scripted values first, then the seeded generator.
#include "platform/core/ScriptedRandom.h"

namespace platform {

int ScriptedRandom::Range(int minInclusive, int maxExclusive) {
  if (next_ < script_.size()) {
    int value = script_[next_++];
    if (value >= minInclusive && value < maxExclusive) return value;
  }
  return fallback_.Range(minInclusive, maxExclusive);
}

}  // namespace platform

// The random source of a board fixture: the fixture's pieces first, in creation order, then a
// seeded generator, so a level designer's board is followed by the same refills every run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Random.h"

namespace platform {

class ScriptedRandom : public RandomSource {
 public:
  // `script`: values handed out in order (template indexes); `seed` for what comes after.
  ScriptedRandom(std::vector<int> script, uint64_t seed) : script_(std::move(script)), fallback_(seed) {}
  // The next scripted value when it lies in the range; otherwise (and once the script is used
  // up) the seeded generator's. A value out of range is used up all the same.
  int Range(int minInclusive, int maxExclusive) override;
  // A round's seed restarts what follows the script; the script's unused values still come first.
  void Reseed(uint64_t seed) override { fallback_.Reseed(seed); }
  uint32_t NextSeed() override { return fallback_.NextSeed(); }

 private:
  std::vector<int> script_;
  size_t next_ = 0;
  SeededRandom fallback_;
};

}  // namespace platform

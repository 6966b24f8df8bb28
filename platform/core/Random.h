// Sources of random numbers. The game draws through Random::Range; tests and level designers
// replace the source with a seeded or scripted one.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace platform {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  virtual int Range(int minInclusive, int maxExclusive) = 0;
};

// A seeded generator; the same seed gives the same sequence on every machine.
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(uint64_t seed) : engine_(seed) {}
  int Range(int minInclusive, int maxExclusive) override;

 private:
  std::mt19937_64 engine_;
};

class Random {
 public:
  // The game's source; a seeded one from the clock until start-up sets another.
  static int Range(int minInclusive, int maxExclusive) { return Source().Range(minInclusive, maxExclusive); }
  static RandomSource& Source();
  static void SetSource(std::unique_ptr<RandomSource> source);
};

}  // namespace platform

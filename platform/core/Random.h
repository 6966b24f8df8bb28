// Sources of random numbers. The round's pieces draw through Random::Range, from a stream that
// starts again from each round's own seed; effects that change nothing in play draw through
// Random::CosmeticRange, from a stream of their own, so that an effect never changes a board.
// Tests and level designers replace the source with a seeded or scripted one.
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
  // A round starts: from here on Range draws follow from `seed` alone.
  virtual void Reseed(uint64_t seed) = 0;
  // The next round seed from the run's stream of seeds, which Range draws never move.
  virtual uint32_t NextSeed() = 0;
};

// A seeded generator; the same seed gives the same sequence on every machine.
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(uint64_t seed);
  int Range(int minInclusive, int maxExclusive) override;
  void Reseed(uint64_t seed) override;
  uint32_t NextSeed() override;

 private:
  std::mt19937_64 engine_;
  std::mt19937_64 seeds_;
};

class Random {
 public:
  // The round's stream; a seeded source from the clock until start-up sets another.
  static int Range(int minInclusive, int maxExclusive) { return Source().Range(minInclusive, maxExclusive); }
  // The cosmetic stream (effects only): restarted with each round, never moves the round's.
  static int CosmeticRange(int minInclusive, int maxExclusive);
  // At a round's start: its seed, drawn from the run's stream of seeds.
  static uint32_t DrawRoundSeed() { return Source().NextSeed(); }
  // At a round's start: the round's stream and the cosmetic stream start again from `seed`.
  static void StartRound(uint32_t seed);
  static RandomSource& Source();
  static void SetSource(std::unique_ptr<RandomSource> source);
};

}  // namespace platform

// Uniform integers without modulo bias, from generators whose output is fixed by their seed.
#include "platform/core/Random.h"
#include "platform/core/Statics.h"

#include <chrono>

namespace platform {
namespace {
// The run's seed stream and the cosmetic stream are kept apart from the round's stream by
// mixing these into the seed they start from.
constexpr uint64_t kSeedStream = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kCosmeticStream = 0xC2B2AE3D27D4EB4Full;

std::unique_ptr<RandomSource>& source() {
  static std::unique_ptr<RandomSource> held = std::make_unique<SeededRandom>(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return held;
}
SeededRandom& cosmetic() {
  static SeededRandom held(kCosmeticStream);
  return held;
}
// A reset run draws the same numbers every time.
const bool resetRegistered = Statics::OnReset([] {
  Random::SetSource(std::make_unique<SeededRandom>(7));
  cosmetic().Reseed(kCosmeticStream);
});

int Uniform(std::mt19937_64& engine, int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Rejection sampling by hand: std::uniform_int_distribution differs between libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t value;
  do value = engine(); while (value >= limit);
  return minInclusive + static_cast<int>(value % span);
}
}  // namespace

SeededRandom::SeededRandom(uint64_t seed) : engine_(seed), seeds_(seed ^ kSeedStream) {}

int SeededRandom::Range(int minInclusive, int maxExclusive) { return Uniform(engine_, minInclusive, maxExclusive); }

void SeededRandom::Reseed(uint64_t seed) { engine_.seed(seed); }

uint32_t SeededRandom::NextSeed() { return static_cast<uint32_t>(seeds_() >> 32); }

int Random::CosmeticRange(int minInclusive, int maxExclusive) {
  return cosmetic().Range(minInclusive, maxExclusive);
}

void Random::StartRound(uint32_t seed) {
  Source().Reseed(seed);
  cosmetic().Reseed(seed ^ kCosmeticStream);
}

RandomSource& Random::Source() { return *source(); }
void Random::SetSource(std::unique_ptr<RandomSource> newSource) { source() = std::move(newSource); }

}  // namespace platform

// Uniform integers without modulo bias, from a generator whose output is fixed by its seed.
#include "platform/core/Random.h"
#include "platform/core/Statics.h"

#include <chrono>

namespace platform {
namespace {
std::unique_ptr<RandomSource>& source() {
  static std::unique_ptr<RandomSource> held = std::make_unique<SeededRandom>(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return held;
}
// A reset run draws the same numbers every time.
const bool resetRegistered = Statics::OnReset([] { Random::SetSource(std::make_unique<SeededRandom>(7)); });
}  // namespace

int SeededRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Rejection sampling by hand: std::uniform_int_distribution differs between libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t value;
  do value = engine_(); while (value >= limit);
  return minInclusive + static_cast<int>(value % span);
}

RandomSource& Random::Source() { return *source(); }
void Random::SetSource(std::unique_ptr<RandomSource> newSource) { source() = std::move(newSource); }

}  // namespace platform

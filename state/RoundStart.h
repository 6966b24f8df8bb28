// What a round starts from, fixed as its screen is built: the level, the round's own seed, the
// boosts and whether the intro is skipped. With these and the taps by step, a round plays the
// same again (a replay, or the score service checking a score).
#pragma once

#include <cstdint>
#include <optional>

#include "state/GameStatics.h"

struct RoundFacts {
  int32_t level = 0;
  uint32_t seed = 0;
  bool x2 = false;           // the doubler was bought for this round
  int32_t timeBoost = 0;     // seconds the round has over its level's time (0, 10 or 25)
  bool quickStart = false;   // started by a replay button: no intro delay
  int64_t firstFrame = 0;    // the frame number of the round screen's first step
  uint64_t serial = 0;       // rounds begun in this run, from 1
};

class RoundStart {
 public:
  // From outside, any time before the round screen is built (the shop's wait hands over a
  // ranked round's seed issued by the score service): the next round plays from `seed`
  // instead of drawing its own. Used by one round only.
  static void SetPendingSeed(uint32_t seed) { pendingSeed = seed; }
  static std::optional<uint32_t> PendingSeed() { return pendingSeed; }

  // The round screen's layout, before any of its components is created: takes the pending
  // seed or draws one from the run's seed stream, restarts the round's random streams from
  // it, and notes the facts from GameData as the shop and the level left them.
  static void Begin(bool quickStart);
  // The round begun last (serial 0: none yet).
  static const RoundFacts& Current() { return current; }

 private:
  GAME_STATIC(std::optional<uint32_t>, pendingSeed);
  GAME_STATIC(RoundFacts, current);
};

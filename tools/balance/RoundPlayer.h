// One round of a level played by a bot on the headless device, in this process: the round
// screen as the map opens it, taps at a human pace whenever the game accepts them, and the
// result as the result panel decides it.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/balance/Bot.h"

struct LevelSettings;

struct RoundSetup {
  const LevelSettings* level = nullptr;
  BotKind bot = BotKind::Mission;
  // Seeds the game's random source: with the same seed every bot meets the same first board.
  uint64_t seed = 1;
  // Seconds between taps, each wait drawn uniformly from pace x (1 - jitter) to pace x (1 + jitter).
  double paceSeconds = 0.6;
  double jitter = 0.25;
  // Seconds from a piece coming to rest in its cell to the bot seeing it there.
  double reactionSeconds = 0;
  // Tests: template indexes of the first pieces the game makes, before the seeded source.
  std::vector<int> firstKinds;
};

struct RoundOutcome {
  bool won = false;
  int32_t score = 0;
  int32_t collected[2] = {0, 0};  // pieces of the first and second target kind
  int32_t taps = 0;
  int32_t groupsEaten = 0;        // taps the game answered by eating a group
  int64_t frames = 0;
  // Seconds from the board's first frame to the first frame the mission was met; -1: never.
  double metSeconds = -1;
};

class RoundPlayer {
 public:
  // The setup of a round of `bot`: a person's own pace and reaction, or the run's pace.
  static RoundSetup For(BotKind bot, double runPaceSeconds, double jitter);
  // The asset folder is set. Resets every static of the game first, the loaded level table
  // included: `setup.level` must not point into it.
  static RoundOutcome Play(const RoundSetup& setup);
};

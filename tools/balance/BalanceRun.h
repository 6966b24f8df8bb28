// A measuring run: every chosen level played by every chosen bot from the same seeds, the
// rounds shared out over worker processes, each worker playing its rounds in-process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/LevelTable.h"
#include "tools/balance/RoundPlayer.h"

struct BalanceSettings {
  std::vector<int32_t> levels;  // level numbers, in the order to report them
  int seeds = 200;              // rounds per level and bot
  int firstSeed = 0;            // the index of the first round's seed: another set of boards
  std::vector<BotKind> bots = Bot::All();
  double paceSeconds = 0.6;           // the bots' pace; people keep their own
  double jitter = 0.25;
  int workers = 1;              // 1: play every round in this process
};

// The rounds of one level played by one bot, in seed order.
struct LevelBotRounds {
  LevelSettings level;
  BotKind bot = BotKind::Mission;
  std::vector<RoundOutcome> rounds;
};

struct BalanceProgress {
  int64_t roundsDone = 0;
  int64_t roundsTotal = 0;
  double seconds = 0;  // wall-clock time since the run began
};

class BalanceRun {
 public:
  // The seed of round `index` (from 0) of a level: the same for every bot.
  static uint64_t RoundSeed(int32_t level, int index);
  // Plays every round of the chosen levels of `table`; `progress` is called now and then.
  // Throws std::runtime_error for a level the table lacks, or when a worker cannot be started
  // or stops before its end.
  static std::vector<LevelBotRounds> Run(const std::vector<LevelSettings>& table, const BalanceSettings& settings,
                                         const std::function<void(const BalanceProgress&)>& progress);
};

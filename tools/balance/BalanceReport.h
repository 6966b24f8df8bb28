// What a measuring run found, per level and bot: the share of rounds won and the spread of the
// final score and of the collected pieces against the targets. Written as a TSV table whose
// header records the level table it measured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/balance/BalanceRun.h"

struct Spread {
  int32_t p10 = 0, median = 0, p90 = 0;
};

struct LevelBotSummary {
  int32_t level = 0;
  std::string mission;  // "score", "collect" (one kind) or "collect2" (two kinds)
  int32_t timeSeconds = 0;
  std::string targets;  // "870" for a score level, "Ngo 16" or "Hanh 24 + Dau 22"
  std::string bot;
  int rounds = 0;
  int won = 0;
  Spread score;
  Spread collected[2];
  int kinds = 0;        // collection targets: 0, 1 or 2
  double tapsMedian = 0;
  int32_t wonScoreMedian = 0;  // the median score of the rounds won (0: none won)
  int32_t wonScoreP75 = 0;     // and their 75th percentile
  double metMedian = -1;       // the median second of the round the mission was met in, rounds won (-1: none)

  double WinRate() const { return rounds > 0 ? static_cast<double>(won) / rounds : 0; }
};

struct RunDescription {
  std::string levelsFile;
  std::string fingerprint;
  int seeds = 0;
  int firstSeed = 0;
  std::string bots;
  double paceSeconds = 0;
  double jitter = 0;
};

// The star lines of a level as the people's paces set them, each rounded down to ten points: the
// second star at the engaged player's median score on a win, lowered where a casual player
// wins often (a fifth of the rounds or more) to the score a quarter of the casual wins reach;
// the third at the expert's median score on a win.
struct StarLines {
  int32_t level = 0;
  int32_t star2 = 0, star3 = 0;
};

class BalanceReport {
 public:
  // One line per level that the run played with both engaged and expert players winning.
  static std::vector<StarLines> Stars(const std::vector<LevelBotSummary>& rows);
  // The level table's text with each listed level's star2 and star3 set; levels not listed
  // keep theirs. False (text unchanged) when a listed level has no <level> element.
  static bool WriteStars(std::string& levelsXml, const std::vector<StarLines>& stars, std::string& error);
  static std::vector<LevelBotSummary> Summarise(const std::vector<LevelBotRounds>& results);
  // The nearest-rank percentile (0 to 100) of the values; 0 for none.
  static int32_t Percentile(std::vector<int32_t> values, int percent);
  static std::string Tsv(const RunDescription& run, const std::vector<LevelBotSummary>& rows);
  // One line per round: level, bot, seed index, won, score, collected pieces, taps, the second
  // the mission was met in (-1: never).
  static std::string EachRoundTsv(const std::vector<LevelBotRounds>& results, int firstSeed);
  // The fingerprint recorded in a TSV table's header; empty if it has none.
  static std::string RecordedFingerprint(const std::string& tsv);
};

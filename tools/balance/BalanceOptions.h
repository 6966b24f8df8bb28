// The command line of tools/balance.
#pragma once

#include <string>
#include <vector>

#include "tools/balance/BalanceRun.h"

struct BalanceOptions {
  bool help = false;
  bool quiet = false;
  bool writeStars = false;  // set each played level's star lines in the level table file
  std::string levelsFile;  // empty: assets/levels.xml of the source tree
  std::string assets;      // empty: the build's asset folder
  std::string out = "balance";
  std::string eachRound;   // also one line per round into this file, if set
  BalanceSettings settings;  // levels empty: every level of the table; workers 0: one per core

  // On a bad option or value: false, with one line naming it in `error`.
  static bool Parse(int argc, char** argv, BalanceOptions& options, std::string& error);
  static const char* Usage();
  // "1-5,8,10-12" as level numbers; false if malformed.
  static bool ParseLevels(const std::string& text, std::vector<int32_t>& levels);
};

// The picture a level designer reads at a glance: win rate (0 to 100 %) per level, one line per
// bot, with every fifth level (the peaks of the curve) shaded. Written as SVG: text that diffs
// line by line and that browsers and the README show as it is.
#pragma once

#include <string>
#include <vector>

#include "tools/balance/BalanceReport.h"

class DifficultyPlot {
 public:
  // `subtitle` says how the rounds were played; levels run left to right in the rows' order.
  static std::string Svg(const std::vector<LevelBotSummary>& rows, const std::string& subtitle);
};

// The picture a level designer reads at a glance: win rate (0 to 100 %) per level, one line per
// bot, with every fifth level (the peaks of the curve) shaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/balance/BalanceReport.h"

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows from the top, three bytes a pixel
};

class DifficultyPlot {
 public:
  // `subtitle` says how the rounds were played; levels run left to right in the rows' order.
  static RgbImage Render(const std::vector<LevelBotSummary>& rows, const std::string& subtitle);
};

// Today's round: one level and one seed for every player, from midnight UTC to the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scoreboard {

struct TodayRound {
  std::string day;    // "2027-01-02"
  int32_t level = 0;
  uint32_t seed = 0;
  int64_t endsMs = 0;  // the next midnight UTC

  static constexpr int kRankedAttempts = 3;
  // The day that holds `nowMs` (Unix milliseconds), its level drawn from `levels`.
  static TodayRound For(int64_t nowMs, const std::vector<int32_t>& levels);
};

}  // namespace scoreboard

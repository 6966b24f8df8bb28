// The day's level and seed come from a hash of the date: every service process, on any
// machine, gives the same round without asking another.
#include "server/TodayRound.h"

#include <cstdio>
#include <ctime>

#include "server/Secrets.h"

namespace scoreboard {

TodayRound TodayRound::For(int64_t nowMs, const std::vector<int32_t>& levels) {
  constexpr int64_t kDayMs = 86400000;
  TodayRound today;
  int64_t dayStart = nowMs - nowMs % kDayMs;
  today.endsMs = dayStart + kDayMs;
  std::time_t seconds = static_cast<std::time_t>(dayStart / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char day[32];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  today.day = day;
  std::string digest = Secrets::Sha256Hex("candy-harvest today " + today.day);
  uint64_t levelPick = std::stoull(digest.substr(0, 8), nullptr, 16);
  today.seed = static_cast<uint32_t>(std::stoul(digest.substr(8, 8), nullptr, 16));
  today.level = levels.empty() ? 1 : levels[levelPick % levels.size()];
  return today;
}

}  // namespace scoreboard

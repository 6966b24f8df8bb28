// A round as a record that plays it again: the level, the round's seed, the boosts, what the
// player's hand did by logic step, the wall clock's second hand by step, and the result the
// game showed. Read and written as JSON ("candy-round/1"); see README for the format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One input the round screen saw, at logic step `step` (1/60 s each; step 1 is the round
// screen's first). Several may share a step, in the order they happened.
struct RoundInput {
  enum class Kind : uint8_t { Press, Release, Move, Back };
  int64_t step = 1;
  Kind kind = Kind::Press;
  float x = 0, y = 0;  // canvas pixels (480 x 800, origin top left); not used by Back
};

// The local time of day (seconds since midnight) the round read from step `step` on.
struct RoundClockReading {
  int64_t step = 1;
  int32_t secondOfDay = 0;
};

struct RoundResult {
  int32_t score = 0;
  std::vector<int32_t> counts;  // pieces collected for each target of a collection mission
  bool completed = false;
};

class RoundRecord {
 public:
  static constexpr const char* kFormat = "candy-round/1";
  // Larger files are refused unread: a two-hour round of taps fits many times over.
  static constexpr std::uintmax_t kMaxBytes = 4 << 20;
  static constexpr int64_t kMaxSteps = 2 * 3600 * 60;  // two hours of play
  static constexpr int32_t kMaxLevel = 1000;

  int32_t level = 1;
  uint32_t seed = 0;
  bool x2 = false;
  int32_t timeBoost = 0;  // 0, 10 or 25 seconds over the level's time
  bool quickStart = false;
  int64_t steps = 0;      // from the round screen's first step to the result shown
  std::vector<RoundInput> inputs;
  std::vector<RoundClockReading> clock;  // from step 1, each a new reading
  RoundResult result;

  // Reads a record from JSON text. False with `error` saying what is wrong and where
  // ("inputs[3]: step 0 is before step 1") for text that is not a well-formed record.
  static bool Parse(std::string_view text, RoundRecord& record, std::string& error);
  // Reads the file; errors name it.
  static bool Load(const std::filesystem::path& file, RoundRecord& record, std::string& error);
  // One line of JSON, the form Parse reads.
  std::string ToJson() const;
  // Writes the whole record beside `file`, then renames it over the file. False with `error`.
  bool Save(const std::filesystem::path& file, std::string& error) const;
};

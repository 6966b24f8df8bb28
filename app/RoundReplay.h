// Playing a round again from its record, in this process, on the headless device: no window,
// no drawing, no sound. The game's statics are reset before each replay, so replays may follow
// one another in one process (one at a time: the game's state is the process's).
#pragma once

#include <filesystem>
#include <string>

#include "app/files/RoundRecord.h"

struct LevelSettings;
namespace platform {
class Runtime;
}

struct ReplayOutcome {
  // Why the record cannot be played (a level not in the table, a clock no real one gives);
  // empty when it was played.
  std::string error;
  // The result panel had judged the round by the record's last step; `result` is what it
  // showed then.
  bool resultShown = false;
  RoundResult result;
  int64_t steps = 0;         // logic steps played
  double gameSeconds = 0;    // game time they took (1/60 s each)
};

class RoundReplay {
 public:
  // A round's seconds follow the clock's readings, so a record whose clock moves on too seldom
  // would lengthen its round. Steps never run ahead of real time and the second hand moves on
  // at least once a real second: from any reading to any later one (or to the round's end) a
  // record may hold 60 steps for each new reading, and this many more for steps run late in
  // a burst after a slow frame (a round is lengthened by a second at most).
  static constexpr int64_t kClockSlackSteps = 60;

  // Plays `record` with the assets of `assets` (its level table too), feeding its inputs at
  // their steps and its clock readings, for exactly `record.steps` steps. Log lines go where
  // platform::Log sends them (a service may turn the echo off).
  static ReplayOutcome Play(const RoundRecord& record, const std::filesystem::path& assets);
  // The first way the replay differs from the record, in words for people ("replay gives
  // 3,120, not 5,000"); empty when the replay gives the recorded result.
  static std::string FirstDifference(const ReplayOutcome& replay, const RoundRecord& record);
  // The result the round screen's panel shows now into `result`; false before it has judged
  // the round (and off the round screen).
  static bool ShownResult(RoundResult& result);
  // Whether the record's clock is one a real clock gives; false with the reason in `error`.
  static bool ClockPlausible(const RoundRecord& record, std::string& error);
  // The round's screen of `level` as the record's round began it (seed, boosts, intro or
  // none), so that the runtime's frame N is the record's step N.
  static void StartRound(platform::Runtime& runtime, const RoundRecord& record, const LevelSettings& level);
};

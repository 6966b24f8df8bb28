// The client of the score service (candy-board): the anonymous player, the leaderboard's sign-in
// and reports, ranked rounds (a seed asked for while the shop waits, the round's record
// sent afterwards and kept until the service answers) and the board view's opening.
// Main thread only; answers are handled in step 1 of a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/services/HttpTransport.h"

namespace platform {

// A round the service issued: its seed makes the round, its id takes the round's record.
struct RankedRound {
  std::string id;
  uint32_t seed = 0;
  int level = 0;
};

class ScoreService {
 public:
  // Start-up: talk to the service through `transport`, keeping the player and unanswered
  // results in `kept` (both outlive the run's frames). Results kept from an earlier run are
  // sent again now. Without this call the game has no service and nothing here does anything.
  static void Configure(HttpTransport& transport, KeptTexts& kept);
  static bool Configured();

  // Leaderboard sign-in: makes the anonymous player on its first call, or restores the one
  // kept; `done(success)` runs in a later frame. One sign-in at a time.
  static void SignIn(std::function<void(bool)> done);
  // Whether a player is kept (made earlier, or restored at start-up).
  static bool SignedIn();
  // False after the last sign-in found no service at the address (no answer, or a server that
  // has no such calls); true again once the service answers.
  static bool Reachable();
  // Sends a leaderboard report; `done(success)` runs when the service answered or could not be
  // reached. A report the service took opens the board view.
  static void Report(int64_t score, const std::string& board, std::function<void(bool)> done);

  // The shop's play button: asks for a ranked round of `level` (today's round after
  // ChooseToday) when a player is kept; the answer is kept if it comes before TakeRound.
  static void AskRound(int level);
  // The round is about to be loaded: the ranked round issued in time for `level`, or none (the
  // round is then unranked, with a seed of its own). An answer coming later is dropped.
  static std::optional<RankedRound> TakeRound(int level);
  // The round of `level` played from `seed` has shown its result: when it was the ranked round
  // taken last, its record (JSON text) is kept beside the progress and sent; it stays kept
  // until the service answers.
  static void RoundFinished(int level, uint32_t seed, const std::string& record);
  // The board view's "today" button: the next round asked for is today's round.
  static void ChooseToday();

  // Start-up: what the board view's "Play" on today's round does (load today's level's round,
  // asking for its seed as the shop does). PlayToday calls it, from between frames.
  static void SetTodayStarter(std::function<void(int level)> starter);
  static void PlayToday(int level);

  // Step 1: handles the answers that arrived.
  static void DeliverDue();

  // For state dumps and tests: results waiting for an answer.
  static size_t PendingResults();
  // Tests: no service, nothing kept in memory.
  static void Reset();
};

}  // namespace platform

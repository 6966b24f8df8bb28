// The platform's leaderboard: local-user sign-in, the signed-in query and score reports, each
// call logged. With a score service configured they go to it (ScoreService); without one a
// stand-in answers by mode and never touches the network. Answers arrive later, on the main
// thread, in step 1 of a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Leaderboard {
 public:
  // How the stand-in answers when no score service is configured (start-up setting, `--leaderboard`):
  //  Ready  - the player is signed in already; every sign-in succeeds on the next frame.
  //  Slow   - the first sign-in finishes 1 s of game time after it was asked for.
  //  Refuse - every sign-in fails on the next frame; the player is never signed in.
  enum class Mode { Ready, Slow, Refuse };
  static void SetMode(Mode mode);
  static Mode GetMode();
  // "ready", "slow" or "refuse" to a mode; false for anything else.
  static bool ParseMode(const std::string& text, Mode& mode);

  // Signs the local user in; `done(success)` runs in a later frame.
  static void Authenticate(std::function<void(bool)> done);
  // Whether the local user is signed in now.
  static bool IsAuthenticated();
  // Reports `score` to the leaderboard `board`; `done(success)` runs in a later frame. A report
  // while not signed in fails.
  static void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done);

  // Step 1 (runtime): runs the answers that are due, in the order they were asked for.
  static void DeliverDue();

  struct Report {
    int64_t score = 0;
    std::string board;
  };
  // Whether signed in, without logging a call (state dumps).
  static bool SignedIn();
  // The reports received while signed in, oldest first (for state dumps and tests).
  static const std::vector<Report>& Reports();
  // Tests: a fresh service in `Slow` mode, signed out, with nothing pending.
  static void Reset();
};

}  // namespace platform

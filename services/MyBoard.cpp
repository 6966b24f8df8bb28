// Leaderboard sign-in and report.
#include "services/MyBoard.h"

#include "platform/core/Log.h"
#include "platform/services/Leaderboard.h"
#include "state/PlayerPrefsControll.h"

// The identifier the leaderboard has on the platform service; a placeholder until the game is
// registered there (the stand-in service accepts any identifier).
MyBoard::MyBoard() : leaderboard("xxxxxxxxxxxxxx") {}

void MyBoard::UpLeaderBoad() {
  platform::Leaderboard::Authenticate([](bool success) {
    platform::Log::Write(success ? "You've successfully logged in" : "Login failed for some reason");
  });
  // Asked at once, not after the sign-in answers: the press that starts a sign-in reports nothing.
  if (!platform::Leaderboard::IsAuthenticated()) return;
  int64_t best = PlayerPrefsControll::GetBest();
  platform::Leaderboard::ReportScore(best, leaderboard, [](bool) {});
}

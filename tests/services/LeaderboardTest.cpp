// The leaderboard button against the stand-in service: sign-in answers that come later, the
// report of the best completed level, refusals.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Leaderboard.h"
#include "services/MyBoard.h"
#include "state/PlayerPrefsControll.h"
#include "tests/support/GameFixture.h"

namespace {

using Mode = platform::Leaderboard::Mode;
const std::string kSignedIn = "You've successfully logged in";
const std::string kFailed = "Login failed for some reason";

class LeaderboardTest : public GameFixture {
 protected:
  // The mode is set before the component is added, so anything MyBoard does from its creation on
  // already meets that behaviour of the service.
  MyBoard& Board(Mode mode) {
    platform::Leaderboard::SetMode(mode);
    return runtime->CreateObject("Leaderboard").AddComponent<MyBoard>();
  }
  // Presses the button in the per-frame steps of the next frame, as a click would.
  void PressDuringNextFrame(MyBoard& board) {
    // A press is a one-shot component: OnUpdate calls the button once and then disables itself, so
    // later frames do not press again. Each further press therefore needs a new object.
    struct Presser : platform::Component {
      MyBoard* board = nullptr;
      void OnUpdate() override {
        board->UpLeaderBoad();
        SetEnabled(false);
      }
    };
    auto& presser = runtime->CreateObject("Press").AddComponent<Presser>();
    // Must be set before the frame runs, because OnUpdate follows the pointer without a null
    // check.
    presser.board = &board;
    RunFrames(1);
  }
  // Counts whole lines that match exactly; a line that merely contains the text is not counted.
  int Count(const std::string& line) {
    const auto& lines = platform::Log::Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Reports the button asked the service for, received or not: one asked while signed out
  // fails at the service and so never shows among its reports.
  int ReportsAsked() {
    const auto& lines = platform::Log::Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      // With a start position of 0, rfind tries only the beginning of the line, which makes this a
      // prefix test.
      return line.rfind("leaderboard: report ", 0) == 0;
    }));
  }
  std::vector<int64_t> ReportedScores() {
    std::vector<int64_t> scores;
    for (const auto& report : platform::Leaderboard::Reports()) scores.push_back(report.score);
    return scores;
  }
};

TEST_F(LeaderboardTest, SignedInPressReportsTheBestCompletedLevelToThePlaceholderBoard) {
  struct Case {
    int32_t best;  // -1: nothing completed, no key
    int64_t reported;
  };
  // The case without a key has to come first: the loop has no step that removes the best that
  // SetBest(12) stores.
  for (Case c : {Case{-1, 0}, Case{12, 12}}) {
    platform::Leaderboard::Reset();
    if (c.best >= 0) PlayerPrefsControll::SetBest(c.best);
    MyBoard& board = Board(Mode::Ready);
    PressDuringNextFrame(board);
    ASSERT_EQ(platform::Leaderboard::Reports().size(), 1u) << c.best;
    EXPECT_EQ(platform::Leaderboard::Reports()[0].score, c.reported);
    EXPECT_EQ(platform::Leaderboard::Reports()[0].board, "xxxxxxxxxxxxxx");
    EXPECT_EQ(Count(kSignedIn), 0) << "the sign-in answers in a later frame, never inside the press";
    RunFrames(1);
    EXPECT_EQ(Count(kSignedIn), 1);
    // Without this, the first case's sign-in line would still be counted and the second case would
    // fail its check for zero.
    platform::Log::Clear();
  }
}

TEST_F(LeaderboardTest, PressThatStartsASlowSignInReportsNothingUntilTheNextPress) {
  PlayerPrefsControll::SetBest(3);
  MyBoard& board = Board(Mode::Slow);
  PressDuringNextFrame(board);
  EXPECT_EQ(ReportsAsked(), 0) << "signed out at the press: nothing is reported";
  // The two waits bracket the slow answer: still absent after 0.95 s, present after 1.05 s.
  RunSeconds(0.95);
  EXPECT_EQ(Count(kSignedIn), 0);
  RunSeconds(0.1);
  EXPECT_EQ(Count(kSignedIn), 1);
  EXPECT_EQ(ReportsAsked(), 0) << "the answer itself reports nothing";
  PressDuringNextFrame(board);
  EXPECT_EQ(ReportsAsked(), 1);
  EXPECT_EQ(ReportedScores(), std::vector<int64_t>{3});
}

TEST_F(LeaderboardTest, RefusedSignInLogsTheFailureAndNeverReports) {
  MyBoard& board = Board(Mode::Refuse);
  PressDuringNextFrame(board);
  RunFrames(1);
  PressDuringNextFrame(board);
  RunFrames(1);
  EXPECT_EQ(Count(kFailed), 2);
  EXPECT_EQ(Count(kSignedIn), 0);
  // Counting what was asked, not what was received, shows that the button itself held back.
  EXPECT_EQ(ReportsAsked(), 0);
  EXPECT_FALSE(platform::Leaderboard::SignedIn());
}

TEST_F(LeaderboardTest, TwoPressesWhileSignedInReportTheSameValueTwiceAndSignInEachTime) {
  PlayerPrefsControll::SetBest(7);
  MyBoard& board = Board(Mode::Ready);
  PressDuringNextFrame(board);
  // The frame of this second press also brings the first answer; the single frame after it brings
  // the second.
  PressDuringNextFrame(board);
  RunFrames(1);
  EXPECT_EQ(ReportedScores(), (std::vector<int64_t>{7, 7}));
  EXPECT_EQ(Count("leaderboard: sign-in asked"), 2);
  EXPECT_EQ(Count(kSignedIn), 2);
}

}  // namespace

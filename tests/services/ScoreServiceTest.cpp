// The leaderboard and ranked rounds against a fake transport: the player made once and kept,
// reports to the service, seeds that come in time or not, results kept until the service
// answers and sent again after a restart, and a service that is not there.
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/Leaderboard.h"
#include "platform/services/ScoreService.h"
#include "services/MyBoard.h"
#include "state/PlayerPrefsControll.h"
#include "tests/support/GameFixture.h"

namespace {

using Json = nlohmann::json;
// The first test searches the log for this exact text, so it has to be something no ordinary log
// line would contain.
const std::string kSecret = "s3cr3t-0123456789abcdef0123456789abcdef";

// Holds every request until the test answers it.
class FakeTransport : public platform::HttpTransport {
 public:
  struct Sent {
    platform::HttpRequest request;
    // Copied into the answer by Answer(); it is what ties an answer to its request when several
    // are open.
    uint64_t ticket;
  };
  void Send(const platform::HttpRequest& request, uint64_t ticket) override { sent.push_back({request, ticket}); }
  // Appends to `into` without clearing it, then empties `ready` so that an answer is handed over
  // once. Answers wait here until they are collected, which is why the tests run a frame after
  // Answer().
  void TakeAnswers(std::vector<platform::HttpAnswer>& into) override {
    for (auto& answer : ready) into.push_back(answer);
    ready.clear();
  }
  std::string BaseUrl() const override { return "http://127.0.0.1:9"; }
  void OpenBoardView(int level) override { boardViews.push_back(level); }
  std::vector<int> boardViews;
  // Answers the oldest request still open for `path`; false if there is none.
  bool Answer(const std::string& path, int status, const std::string& body) {
    // Send() appends, so the first match from the front is the oldest. Two open requests for one
    // path are therefore answered in the order they were sent.
    auto open = std::find_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.request.path == path; });
    if (open == sent.end()) return false;
    // The ticket is read before the erase below, which invalidates `open`.
    ready.push_back({open->ticket, status, body});
    sent.erase(open);
    return true;
  }
  int Open(const std::string& path) const {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.request.path == path; }));
  }
  // Holds unanswered requests only, as Answer() erases what it answers. Its size is the number
  // still open over all paths, and sent[0] is the oldest of them.
  std::vector<Sent> sent;
  std::vector<platform::HttpAnswer> ready;
};

const std::string kPlayers = "/api/v1/players";
const std::string kReports = "/api/v1/reports";
const std::string kRounds = "/api/v1/rounds";
const std::string kMadePlayer = Json{{"player", "p1"}, {"secret", kSecret}}.dump();

class ScoreServiceTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Start();
  }
  void TearDown() override {
    platform::ScoreService::Reset();  // the fake transport goes with the test
    GameFixture::TearDown();
  }
  // A start of the game: the service configured again over what was kept.
  void Start() {
    // Assigning over the same object drops open requests, waiting answers and recorded board
    // views, while `kept` is left alone. That difference is what makes a second call act as a
    // restart: after MakePlayer() and Start(), nothing is in flight but the player is still
    // stored.
    transport = FakeTransport();
    platform::ScoreService::Configure(transport, kept);
  }
  void Press(MyBoard& board) {
    // Runs the press inside a frame's update instead of straight from the test body. It disables
    // itself after one call, so a later Press(), which adds its own object, presses once and not
    // twice.
    struct Presser : platform::Component {
      MyBoard* board = nullptr;
      void OnUpdate() override {
        board->UpLeaderBoad();
        SetEnabled(false);
      }
    };
    runtime->CreateObject("Press").AddComponent<Presser>().board = &board;
    RunFrames(1);
  }
  // Compares whole lines, not parts of them. A line stays findable until the log is cleared, so
  // tests that repeat a scenario clear it first.
  bool Logged(const std::string& line) {
    const auto& lines = platform::Log::Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void MakePlayer() {
    platform::ScoreService::SignIn(nullptr);
    // A failed ASSERT here leaves only this helper, and the calling test carries on after it.
    ASSERT_TRUE(transport.Answer(kPlayers, 201, kMadePlayer));
    RunFrames(1);
  }
  // A ranked round of `level` played through: asked, issued with `seed`, taken, finished.
  void PlayRankedRound(int level, const std::string& id) {
    platform::ScoreService::AskRound(level);
    // The level sent back has to be the one asked for, or the round is not given out by
    // TakeRound() below. The seed is the same 99 that RoundFinished() is called with.
    ASSERT_TRUE(transport.Answer(kRounds, 201, Json{{"round", id}, {"seed", 99}, {"level", level}}.dump()));
    RunFrames(1);
    ASSERT_TRUE(platform::ScoreService::TakeRound(level));
    // The raw string stops before the number and the last "}" closes the object: level 4 gives
    // {"format":"candy-round/1","level":4}.
    platform::ScoreService::RoundFinished(level, 99, R"({"format":"candy-round/1","level":)" + std::to_string(level) + "}");
  }

  FakeTransport transport;
  platform::MemoryTexts kept;
};

TEST_F(ScoreServiceTest, FirstPressMakesThePlayerTheNextReportsWithItsSecretAndOpensTheBoard) {
  PlayerPrefsControll::SetBest(12);
  MyBoard& board = runtime->CreateObject("Leaderboard").AddComponent<MyBoard>();
  Press(board);
  ASSERT_EQ(transport.Open(kPlayers), 1);
  EXPECT_EQ(transport.Open(kReports), 0) << "the press that starts a sign-in reports nothing";
  EXPECT_TRUE(transport.Answer(kPlayers, 201, kMadePlayer));
  RunFrames(1);
  EXPECT_TRUE(Logged("You've successfully logged in"));
  EXPECT_EQ(transport.Open(kReports), 0) << "the answer itself reports nothing";
  Press(board);
  // The answered sign-in request is gone from `sent`, so a size of one means the second press sent
  // the report and no second sign-in.
  ASSERT_EQ(transport.sent.size(), 1u);
  const platform::HttpRequest& report = transport.sent[0].request;
  EXPECT_EQ(report.path, kReports);
  EXPECT_EQ(report.bearer, kSecret);
  // Parsed before comparing, so key order and spacing in the body do not matter.
  EXPECT_EQ(Json::parse(report.body), (Json{{"board", "best"}, {"score", 12}}));
  EXPECT_TRUE(transport.boardViews.empty()) << "the view opens once the service took the report";
  transport.Answer(kReports, 200, "{}");
  RunFrames(1);
  EXPECT_EQ(transport.boardViews, std::vector<int>{12});
  for (const std::string& line : platform::Log::Lines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

TEST_F(ScoreServiceTest, KeptPlayerIsRestoredAtTheNextStartWithoutAskingTheService) {
  MakePlayer();
  Start();
  EXPECT_TRUE(platform::Leaderboard::SignedIn()) << "restored before any press";
  bool answered = false;
  platform::Leaderboard::Authenticate([&](bool success) { answered = success; });
  EXPECT_FALSE(answered) << "answers come in a later frame";
  RunFrames(1);
  EXPECT_TRUE(answered);
  // Start() emptied the transport, so this counts only sign-in requests made since the restart.
  EXPECT_EQ(transport.Open(kPlayers), 0);
}

TEST_F(ScoreServiceTest, NoServiceAtTheAddressLeavesTheStandInToAnswerAsWithoutOne) {
  // 0 stands for no answer from a service at all; the other two are answers from something that
  // does not offer this one.
  for (int status : {0, 404, 501}) {
    platform::Log::Clear();
    // Without this the reports of earlier passes would add up, and the count of 1 below would hold
    // only for the first status.
    platform::Leaderboard::Reset();
    Start();
    MyBoard& board = runtime->CreateObject("Leaderboard").AddComponent<MyBoard>();
    Press(board);
    transport.Answer(kPlayers, status, "");
    RunSeconds(1.1);
    EXPECT_TRUE(Logged("You've successfully logged in")) << status << ": the stand-in's slow sign-in";
    EXPECT_FALSE(platform::ScoreService::SignedIn());
    Press(board);
    EXPECT_EQ(platform::Leaderboard::Reports().size(), 1u) << status;
    EXPECT_EQ(transport.Open(kReports), 0) << status << ": the stand-in took the report";
  }
  // A service that is there and refuses is a refusal.
  Start();
  platform::Leaderboard::Authenticate([](bool success) {
    platform::Log::Write(success ? "yes" : "no");
  });
  transport.Answer(kPlayers, 400, R"({"error":"bad name"})");
  RunSeconds(1.1);
  EXPECT_TRUE(Logged("no"));
}

TEST_F(ScoreServiceTest, RankedRoundOnlyWhenItsSeedCameBeforeTheShopsWaitEnded) {
  MakePlayer();
  platform::ScoreService::AskRound(7);
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(Json::parse(transport.sent[0].request.body), (Json{{"level", 7}}));
  EXPECT_LE(transport.sent[0].request.timeoutSeconds, 1.4);
  // This seed is above 2147483647, the largest signed 32-bit value, but fits an unsigned one, so
  // it catches a seed squeezed through an int.
  transport.Answer(kRounds, 201, R"({"round":"r7","seed":3735928559,"level":7})");
  RunFrames(1);
  auto ranked = platform::ScoreService::TakeRound(7);
  ASSERT_TRUE(ranked);
  EXPECT_EQ(ranked->id, "r7");
  EXPECT_EQ(ranked->seed, 3735928559u);

  // Too late, refused, for another level, a seed or an id out of bounds: the round is played unranked.
  struct Late {
    int status;
    std::string body;
    bool beforeTake;
  };
  // The first case is a valid answer that fails only by its timing. The last id would, if placed
  // in "/api/v1/rounds/<id>/result", point the request at another path.
  for (const Late& late : {Late{201, R"({"round":"r8","seed":5,"level":7})", false}, Late{503, "", true},
                           Late{201, R"({"round":"r9","seed":5,"level":8})", true}, Late{201, R"({"round":"r9","seed":-5,"level":7})", true},
                           Late{201, R"({"round":"../players","seed":5,"level":7})", true}}) {
    platform::ScoreService::AskRound(7);
    if (late.beforeTake) transport.Answer(kRounds, late.status, late.body);
    RunFrames(1);
    EXPECT_FALSE(platform::ScoreService::TakeRound(7)) << late.body;
    if (!late.beforeTake) transport.Answer(kRounds, late.status, late.body);
    RunFrames(1);
    // The second take shows that a late answer, delivered by the frame just run, is not held back
    // for a later round of this level.
    EXPECT_FALSE(platform::ScoreService::TakeRound(7)) << late.body;
    platform::ScoreService::RoundFinished(7, 5, "{}");
    EXPECT_EQ(platform::ScoreService::PendingResults(), 0u) << "an unranked round sends nothing";
  }
}

TEST_F(ScoreServiceTest, FirstRankedRoundMakesThePlayerOnTheWay) {
  platform::ScoreService::AskRound(3);
  // No player exists yet, so AskRound() has to send the sign-in first; the round request is
  // expected only once this answer is delivered.
  ASSERT_TRUE(transport.Answer(kPlayers, 201, kMadePlayer));
  RunFrames(1);
  ASSERT_EQ(transport.Open(kRounds), 1);
  EXPECT_EQ(transport.sent[0].request.bearer, kSecret);
}

TEST_F(ScoreServiceTest, ResultIsKeptUntilTheServiceAnswersAndSentAgainAtTheNextStart) {
  MakePlayer();
  PlayRankedRound(4, "r4");
  ASSERT_EQ(transport.Open("/api/v1/rounds/r4/result"), 1);
  EXPECT_EQ(transport.sent.back().request.bearer, kSecret);
  EXPECT_NE(kept.Read("score-pending.json").find("r4"), std::string::npos) << "kept before the answer";
  transport.Answer("/api/v1/rounds/r4/result", 0, "");  // the service went away
  RunFrames(1);
  EXPECT_EQ(platform::ScoreService::PendingResults(), 1u);

  // The window is closed and opened again: the result goes out once more, and only an answer
  // of the service settles it.
  struct Answer {
    int status;
    size_t keptAfter;
  };
  // The order matters, as each pass starts from what the last one left: 503 and 429 keep the
  // result for the next start, and 200 removes it, so it comes last.
  for (Answer answer : {Answer{503, 1}, Answer{429, 1}, Answer{200, 0}}) {
    Start();
    // Checked before a frame has run: Start() alone sends the kept result again.
    ASSERT_EQ(transport.Open("/api/v1/rounds/r4/result"), 1) << answer.status;
    transport.Answer("/api/v1/rounds/r4/result", answer.status, R"({"score":100,"completed":true,"rank":1})");
    RunFrames(1);
    EXPECT_EQ(platform::ScoreService::PendingResults(), answer.keptAfter) << answer.status;
  }
  Start();
  EXPECT_EQ(transport.sent.size(), 0u);

  // A refusal settles it too, naming why in the log.
  PlayRankedRound(5, "r5");
  transport.Answer("/api/v1/rounds/r5/result", 422, R"({"error":"replay gives 3,120, not 5,000"})");
  RunFrames(1);
  EXPECT_EQ(platform::ScoreService::PendingResults(), 0u);
  EXPECT_TRUE(Logged("score service: round r5 refused (422): replay gives 3,120, not 5,000"));
}

TEST_F(ScoreServiceTest, SecretTheServiceNoLongerKnowsSignsThePlayerOut) {
  MakePlayer();
  platform::ScoreService::Report(3, "xxxxxxxxxxxxxx", nullptr);
  transport.Answer(kReports, 401, R"({"error":"unknown player"})");
  RunFrames(1);
  EXPECT_FALSE(platform::ScoreService::SignedIn());
  // Starting again over the same `kept` tells a player dropped only from memory, who would be
  // restored here, from one removed from storage as well.
  Start();
  EXPECT_FALSE(platform::ScoreService::SignedIn()) << "forgotten beside the progress too";
}

}  // namespace

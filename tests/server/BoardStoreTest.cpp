// The two stores of the score service held to one behaviour: board order (ties: the earlier
// entry first), pages around a player, only better results kept, a round spent once, expiry,
// renames. Redis runs on a redis-server of the test's own, on a free loopback port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "server/PlayerName.h"
#include "server/RedisStore.h"
#include "server/SqliteStore.h"

extern char** environ;

namespace {

using namespace scoreboard;

// A redis-server for this test process; stopped when the tests end.
class OwnRedis {
 public:
  static OwnRedis& Instance() {
    static OwnRedis redis;
    return redis;
  }
  int port = -1;
  ~OwnRedis() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  OwnRedis() {
    for (int attempt = 0; attempt < 20 && port < 0; ++attempt) {
      int candidate = 20000 + static_cast<int>((getpid() * 7919 + attempt * 104729) % 30000);
      std::string portText = std::to_string(candidate);
      std::vector<std::string> arguments{"redis-server", "--port", portText, "--bind", "127.0.0.1", "--save", "",
                                         "--appendonly", "no", "--dir", std::filesystem::temp_directory_path().string()};
      std::vector<char*> argv;
      for (auto& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      if (posix_spawnp(&pid_, "redis-server", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
      posix_spawn_file_actions_destroy(&actions);
      if (pid_ <= 0) return;
      for (int wait = 0; wait < 100; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(pid_, nullptr, WNOHANG) != 0) break;  // the port was taken: try another
        try {
          RedisCluster probe({{"127.0.0.1", candidate}});
          port = candidate;
          return;
        } catch (const std::exception&) {
        }
      }
      pid_ = -1;
    }
  }
  pid_t pid_ = -1;
};

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<Store>(const std::string& prefix)> make;
};
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

// Redis expires keys by the wall clock: rounds are issued now and last an hour.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class BoardStore : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    prefix_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    prefix_ = prefix_.substr(0, prefix_.find('/')) + std::to_string(getpid());
    store_ = GetParam().make(prefix_);
    if (!store_) GTEST_SKIP() << "redis-server is not installed";
  }
  // Players named A, B, C... each spending a round of their own on `board` with `score`.
  std::string Player(const std::string& name) {
    std::string id = prefix_ + name;
    store_->AddPlayer({id, name}, "hash-" + id);
    return id;
  }
  SaveOutcome Result(const std::string& player, const std::string& board, int64_t score, int64_t atMs,
                     const std::string& roundId = "", std::map<std::string, int64_t>* ranksAfter = nullptr) {
    IssuedRound round{roundId.empty() ? prefix_ + player + std::to_string(atMs) : roundId, player, 1, 7, NowMs(),
                      NowMs() + 3600000, "", false};
    if (roundId.empty()) store_->AddRound(round);
    // Entries are told apart by the second they came in (ties within a second: any order).
    VerifiedResult result{round, player.substr(prefix_.size()), "record of " + player, start_ + atMs * 1000, {{board, score}}};
    std::map<std::string, int64_t> ranks;
    SaveOutcome outcome = store_->SaveResult(result, ranks);
    if (ranksAfter) *ranksAfter = ranks;
    return outcome;
  }
  static std::vector<std::string> Names(const BoardPage& page) {
    std::vector<std::string> names;
    for (const BoardEntry& entry : page.entries) names.push_back(std::to_string(entry.rank) + entry.name);
    return names;
  }

  std::string prefix_;
  std::unique_ptr<Store> store_;
  int64_t start_ = NowMs();
};

TEST_P(BoardStore, OrdersByScoreThenTheEarlierEntryAndKeepsOnlyBetterResults) {
  std::string board = "level-" + prefix_;
  for (auto [name, score, at] : {std::tuple{"A", 500, 10}, {"B", 700, 20}, {"C", 500, 5}, {"D", 900, 30}, {"E", 700, 30}})
    ASSERT_EQ(Result(Player(name), board, score, at), SaveOutcome::Saved);
  Result(prefix_ + "A", board, 400, 40);   // worse: kept out
  Result(prefix_ + "B", board, 700, 50);   // equal, later: kept out (B keeps its place before E)
  EXPECT_EQ(Names(store_->ReadBoard(board, "", 10, false)), (std::vector<std::string>{"1D", "2B", "3E", "4C", "5A"}));
  EXPECT_EQ(store_->Entry(board, prefix_ + "A")->score, 500);
  Result(prefix_ + "A", board, 800, 60);   // better: moves up
  BoardPage page = store_->ReadBoard(board, prefix_ + "A", 2, false);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"1D", "2A"}));
  ASSERT_TRUE(page.me);
  EXPECT_EQ(page.me->rank, 2);
  EXPECT_EQ(page.me->score, 800);
  EXPECT_EQ(store_->RecordAt(board, 2).value_or(""), "record of " + prefix_ + "A");
  EXPECT_FALSE(store_->RecordAt(board, 6));
}

TEST_P(BoardStore, PagesAroundAPlayerAtTheTopTheMiddleAndTheEnd) {
  std::string board = "level-" + prefix_;
  for (int p = 0; p < 9; ++p) Result(Player(std::string(1, static_cast<char>('a' + p))), board, 900 - p * 100, p);
  struct Case {
    char player;
    std::vector<std::string> page;
  };
  for (const Case& test : {Case{'a', {"1a", "2b", "3c", "4d"}}, Case{'e', {"3c", "4d", "5e", "6f"}},
                           Case{'i', {"7g", "8h", "9i"}}}) {
    BoardPage page = store_->ReadBoard(board, prefix_ + test.player, 4, true);
    EXPECT_EQ(Names(page), test.page) << "around " << test.player;
  }
  EXPECT_FALSE(store_->ReadBoard(board, prefix_ + "nobody", 4, true).me);
}

// Boards read once are answered from what was read: every later write must show in the very
// next read, the entries it passed moved down one, and a report that lowers an entry too.
TEST_P(BoardStore, AWriteShowsInTheNextReadWithTheRanksItPassedMovedDown) {
  std::string board = "level-" + prefix_;
  for (int p = 0; p < 6; ++p) Result(Player(std::string(1, static_cast<char>('a' + p))), board, 600 - p * 100, p);
  EXPECT_EQ(Names(store_->ReadBoard(board, prefix_ + "e", 3, true)), (std::vector<std::string>{"4d", "5e", "6f"}));

  std::map<std::string, int64_t> ranks;
  Result(prefix_ + "f", board, 350, 10, "", &ranks);  // from 6th to 4th, ahead of d and e
  EXPECT_EQ(ranks[board], 4);
  BoardPage page = store_->ReadBoard(board, prefix_ + "e", 3, true);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"5d", "6e"}));
  EXPECT_EQ(page.me->rank, 6);
  EXPECT_EQ(Names(store_->ReadBoard(board, "", 4, false)), (std::vector<std::string>{"1a", "2b", "3c", "4f"}));
  Result(Player("g"), board, 350, 20, "", &ranks);  // a tie: behind the earlier f
  EXPECT_EQ(ranks[board], 5);
  EXPECT_EQ(store_->Entry(board, prefix_ + "d")->rank, 6);
  EXPECT_EQ(store_->RecordAt(board, 5).value_or(""), "record of " + prefix_ + "g");

  // A report sets an entry whether better or not: a moves from the top to the end.
  EXPECT_EQ(store_->SetEntryFrom(board, board, prefix_ + "a", "a", 50, start_ + 30000), 7);
  EXPECT_EQ(Names(store_->ReadBoard(board, prefix_ + "a", 3, true)), (std::vector<std::string>{"6e", "7a"}));
  EXPECT_EQ(store_->ReadBoard(board, "", 1, false).entries.at(0).name, "b");
  store_->Rename(prefix_ + "b", "Bea");
  EXPECT_EQ(store_->ReadBoard(board, "", 1, false).entries.at(0).name, "Bea");
}

TEST_P(BoardStore, ARoundIsSpentOnceAndExpires) {
  std::string player = Player("A");
  int64_t now = NowMs();
  IssuedRound round{prefix_ + "round", player, 3, 42, now, now + 60000, "2027-01-02", true};
  store_->AddRound(round);
  auto found = store_->FindRound(round.id, now + 1000);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->seed, 42u);
  EXPECT_EQ(found->day, "2027-01-02");
  EXPECT_TRUE(found->ranksToday);
  EXPECT_FALSE(store_->FindRound(round.id, now + 60000)) << "expired";
  EXPECT_EQ(Result(player, "level-" + prefix_, 10, 1, round.id), SaveOutcome::Saved);
  EXPECT_EQ(Result(player, "level-" + prefix_, 20, 2, round.id), SaveOutcome::RoundTaken);
  EXPECT_EQ(store_->ReadBoard("level-" + prefix_, player, 5, false).me->score, 10) << "the second result changed nothing";
  EXPECT_FALSE(store_->FindRound(round.id, now + 1000)) << "spent";
}

TEST_P(BoardStore, ARenameShowsOnTheBoardsAndSignInFindsThePlayer) {
  std::string player = Player("A");
  Result(player, "level-" + prefix_, 10, 1);
  store_->Rename(player, "Annie");
  EXPECT_EQ(store_->ReadBoard("level-" + prefix_, "", 5, false).entries.at(0).name, "Annie");
  auto signedIn = store_->PlayerBySecret("hash-" + player);
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->name, "Annie");
  EXPECT_FALSE(store_->PlayerBySecret("hash-of-nobody"));
  EXPECT_EQ(store_->CountTodayAttempt(player, "2027-01-02"), 1);
  EXPECT_EQ(store_->CountTodayAttempt(player, "2027-01-02"), 2);
  EXPECT_EQ(store_->TodayAttempts(player, "2027-01-03"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, BoardStore,
    ::testing::Values(StoreKind{"SQLite",
                                [](const std::string& prefix) -> std::unique_ptr<Store> {
                                  auto file = std::filesystem::temp_directory_path() / (prefix + ".sqlite");
                                  std::filesystem::remove(file);
                                  return std::make_unique<SqliteStore>(file, 2);
                                }},
                      StoreKind{"Redis",
                                [](const std::string&) -> std::unique_ptr<Store> {
                                  int port = OwnRedis::Instance().port;
                                  if (port < 0) return nullptr;
                                  return std::make_unique<RedisStore>(std::vector<RedisEndpoint>{{"127.0.0.1", port}});
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The SQLite store keeps its boards in memory as writes change them; opened again, it reads
// them from the file. Both must give the same pages; and no second store shares the file.
TEST(SqliteBoardStore, AStoreOpenedAgainAnswersAsTheOneThatWrote) {
  auto file = std::filesystem::temp_directory_path() / ("reopened" + std::to_string(getpid()) + ".sqlite");
  std::filesystem::remove(file);
  auto pages = [](Store& store) {
    std::vector<std::string> shown;
    for (const char* player : {"", "p3", "p7"})
      for (const BoardEntry& entry : store.ReadBoard("level-1", player, 4, *player != 0).entries)
        shown.push_back(std::to_string(entry.rank) + entry.name + ":" + std::to_string(entry.score));
    return shown;
  };
  std::vector<std::string> written;
  {
    SqliteStore store(file, 2);
    store.ReadBoard("level-1", "", 4, false);  // in memory before the writes
    for (int p = 0; p < 9; ++p) store.AddPlayer({"p" + std::to_string(p), "P" + std::to_string(p)}, "h" + std::to_string(p));
    for (int n = 0; n < 30; ++n) {
      std::string player = "p" + std::to_string((n * 7) % 9);
      IssuedRound round{"r" + std::to_string(n), player, 1, 7, 0, INT64_MAX / 2, "", false};
      store.AddRound(round);
      std::map<std::string, int64_t> ranks;
      store.SaveResult({round, player, "record", 1000 + n, {{"level-1", (n * 37) % 50}}, ""}, ranks);
    }
    store.Rename("p3", "Three");
    written = pages(store);
    EXPECT_THROW(SqliteStore(file, 1), std::runtime_error) << "a second owner of the file would not see these writes";
  }
  SqliteStore reopened(file, 2);
  EXPECT_EQ(pages(reopened), written);
  EXPECT_GE(written.size(), 10u);
  std::filesystem::remove(file);
}

TEST(PlayerName, TakesPrintableNamesOfOneToTwentyFourCharacters) {
  struct Case {
    std::string name;
    bool taken;
  };
  for (const Case& test : {Case{"Ann", true}, Case{"Zoë 2", true}, Case{"東京のプレイヤー", true}, Case{std::string(24, 'x'), true},
                           Case{std::string(25, 'x'), false}, Case{"", false}, Case{"<script>", false}, Case{"a&b", false},
                           Case{"tab\there", false}, Case{"rtl\u202Eevil", false}, Case{" Ann", false}, Case{"Ann ", false},
                           Case{"\xC3\x28", false}, Case{"\xC0\xAF", false}, Case{"\xED\xA0\x80", false}}) {
    EXPECT_EQ(PlayerName::Problem(test.name).empty(), test.taken) << test.name << ": " << PlayerName::Problem(test.name);
  }
}

}  // namespace
